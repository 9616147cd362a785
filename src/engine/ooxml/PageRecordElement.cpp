/*
 * Reads and writes the engine's page record as attributes of one element inside a p:ext of the
 * presentation's p:extLst. Lookups match by namespace and local name, so the record is found
 * whatever prefixes the part binds. Writing reuses the element, extension and extension list when
 * they exist and appends only what is missing.
 */
#include "engine/ooxml/PageRecordElement.h"

#include "engine/ooxml/XmlNames.h"

#include <string>

namespace veltrano::engine::ooxml {

namespace {

constexpr std::string_view extensionUri = "{489C72DC-BB09-4A06-8625-CF69AF8F715C}";
constexpr Namespace recordNamespace {pageRecordNamespace, pageRecordNamespace};
constexpr std::string_view recordName = "pageRecord";

// The first p:ext child whose unprefixed uri attribute equals extensionUri; other extensions in
// the list are left alone.
pugi::xml_node ourExtension(const pugi::xml_node& extensions)
{
    for (pugi::xml_node node = extensions.first_child(); node; node = node.next_sibling()) {
        if (isElement(node, presentationMl, "ext") && std::string_view(plainAttribute(node, "uri").value()) == extensionUri)
            return node;
    }
    return {};
}

pugi::xml_node recordElement(const pugi::xml_node& presentation)
{
    // child on an empty pugixml node yields an empty node, so a missing extLst or ext falls
    // through to an empty result without separate checks.
    return child(ourExtension(child(presentation, presentationMl, "extLst")), recordNamespace, recordName);
}

// A child named with the prefix the presentation element has, so that it lies in its namespace.
pugi::xml_node appendLike(const pugi::xml_node& presentation, pugi::xml_node parent, std::string_view local)
{
    // For "p:presentation" the new child is "p:extLst"; for an unprefixed root it is plain
    // "extLst" and takes the default namespace in scope.
    const std::string_view prefix = prefixOf(presentation.name());
    return parent.append_child((prefix.empty() ? std::string(local) : std::string(prefix) + ":" + std::string(local)).c_str());
}

}  // namespace

std::optional<PageRecord> readPageRecord(const pugi::xml_node& presentation)
{
    const pugi::xml_node element = recordElement(presentation);
    if (!element)
        return std::nullopt;
    return pageRecordFrom([&](std::string_view name) { return std::string_view(plainAttribute(element, name).value()); });
}

void writePageRecord(const pugi::xml_node& presentation, const PageRecord& record)
{
    pugi::xml_node element = recordElement(presentation);
    if (!element) {
        pugi::xml_node extensions = child(presentation, presentationMl, "extLst");
        if (!extensions)
            extensions = appendLike(presentation, presentation, "extLst");
        pugi::xml_node extension = ourExtension(extensions);
        if (!extension) {
            extension = appendLike(presentation, extensions, "ext");
            extension.append_attribute("uri").set_value(std::string(extensionUri).c_str());
        }
        // The element always gets the "vr" prefix and declares it on itself, so it never depends
        // on bindings elsewhere in the part.
        element = extension.append_child(("vr:" + std::string(recordName)).c_str());
        element.append_attribute("xmlns:vr").set_value(std::string(pageRecordNamespace).c_str());
    }
    // Fields already present are overwritten in place and missing ones appended; attributes that
    // pageRecordFields does not name stay as they were.
    for (const auto& [name, value] : pageRecordFields(record)) {
        const std::string key(name);
        pugi::xml_attribute attribute = plainAttribute(element, key);
        if (!attribute)
            attribute = element.append_attribute(key.c_str());
        attribute.set_value(std::to_string(value).c_str());
    }
}

}  // namespace veltrano::engine::ooxml
