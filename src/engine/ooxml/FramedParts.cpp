#include "engine/ooxml/FramedParts.h"

#include "engine/ooxml/Relationships.h"
#include "engine/ooxml/XmlNames.h"
#include "engine/ooxml/XmlPart.h"
#include "engine/package/ZipPackage.h"

#include <algorithm>
#include <optional>

namespace veltrano::engine::ooxml {

namespace {

// r:id, r:dm: relationship ids are the only prefixed attributes on these elements.
std::string_view relationshipId(const pugi::xml_node& node, std::string_view local)
{
    for (pugi::xml_attribute attribute = node.first_attribute(); attribute; attribute = attribute.next_attribute()) {
        if (localName(attribute) == local && std::string_view(attribute.name()).find(':') != std::string_view::npos)
            return attribute.value();
    }
    return {};
}

class Finder {
public:
    Finder(const ZipPackage& package, const std::string& pagePart) : package_(package), pagePart_(pagePart) {}

    void walk(const pugi::xml_node& parent, bool inGroup)
    {
        for (pugi::xml_node node = parent.first_child(); node; node = node.next_sibling()) {
            if (isElement(node, markupCompatibility, "AlternateContent") || isElement(node, markupCompatibility, "Choice")
                || isElement(node, markupCompatibility, "Fallback"))
                walk(node, inGroup);
            else if (isElement(node, presentationMl, "grpSp"))
                walk(node, true);
            else if (isElement(node, presentationMl, "graphicFrame"))
                frame(node, inGroup);
        }
    }

    std::vector<FramedPart> found;

private:
    void frame(const pugi::xml_node& frame, bool inGroup)
    {
        const pugi::xml_node data = child(child(frame, drawingMl, "graphic"), drawingMl, "graphicData");
        pugi::xml_node content = data.first_child();
        while (content && content.type() != pugi::node_element)
            content = content.next_sibling();
        if (isElement(content, diagramMl, "relIds")) {
            if (const auto dataPart = target(relationshipId(content, "dm"))) {
                if (const auto drawing = drawingOf(*dataPart))
                    add({*drawing, FramedPart::Kind::DiagramDrawing, inGroup});
            }
        } else if (isElement(content, chartMl, "chart") || isElement(content, chartExMl, "chart")) {
            if (const auto chart = target(relationshipId(content, "id")))
                add({*chart, FramedPart::Kind::Chart, inGroup});
        }
    }

    // The diagram's data names its drawing by a relationship of the page.
    std::optional<std::string> drawingOf(const std::string& dataPart)
    {
        const auto document = readXmlPart(package_, dataPart);
        const pugi::xml_node extensions = child(document->document_element(), diagramMl, "extLst");
        for (pugi::xml_node extension = extensions.first_child(); extension; extension = extension.next_sibling()) {
            const pugi::xml_node drawing = child(extension, diagramDrawing, "dataModelExt");
            if (drawing)
                return target(plainAttribute(drawing, "relId").value());
        }
        return std::nullopt;
    }

    std::optional<std::string> target(std::string_view id)
    {
        if (id.empty())
            return std::nullopt;
        if (!relationships_)
            relationships_ = readRelationships(package_, pagePart_);
        for (const Relationship& relationship : *relationships_) {
            if (relationship.id == id && !relationship.external)
                return package_.exactName(relationship.target);
        }
        return std::nullopt;
    }

    void add(FramedPart part)
    {
        const auto same = [&](const FramedPart& known) { return known.part == part.part; };
        if (std::none_of(found.begin(), found.end(), same))
            found.push_back(std::move(part));
    }

    const ZipPackage& package_;
    const std::string& pagePart_;
    std::optional<std::vector<Relationship>> relationships_;
};

}  // namespace

std::vector<FramedPart> framedParts(const ZipPackage& package, const std::string& pagePart, const pugi::xml_node& root)
{
    Finder finder(package, pagePart);
    finder.walk(child(child(root, presentationMl, "cSld"), presentationMl, "spTree"), false);
    return std::move(finder.found);
}

}  // namespace veltrano::engine::ooxml
