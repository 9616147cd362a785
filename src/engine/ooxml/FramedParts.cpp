/*
 * Finds the chart and diagram-drawing parts that a slide's graphic frames point to. partsOn walks
 * the page's shape tree, descending into groups and markup-compatibility wrappers. addFrame reads
 * the frame's first graphicData element and resolves its relationship id against the page's
 * relationships. Relationships per part and diagram drawing ids per data part are cached in the
 * finder, so each is read once.
 */
#include "engine/ooxml/FramedParts.h"

#include "engine/ooxml/XmlNames.h"
#include "engine/ooxml/XmlPart.h"
#include "engine/package/ZipPackage.h"

#include <algorithm>

namespace veltrano::engine::ooxml {

namespace {

// r:id, r:dm: relationship ids are the only prefixed attributes on these elements.
std::string_view relationshipId(const pugi::xml_node& node, std::string_view local)
{
    for (pugi::xml_attribute attribute = node.first_attribute(); attribute; attribute = attribute.next_attribute()) {
        // The prefix check skips an unprefixed attribute with the same local name, such as a plain
        // "id".
        if (localName(attribute) == local && std::string_view(attribute.name()).find(':') != std::string_view::npos)
            return attribute.value();
    }
    return {};
}

// Parts are compared by name, so a part reached through both a Choice and its Fallback is listed
// once, with the kind and group flag of the first frame found.
void addOnce(std::vector<FramedPart>& found, FramedPart part)
{
    const auto same = [&](const FramedPart& known) { return known.part == part.part; };
    if (std::none_of(found.begin(), found.end(), same))
        found.push_back(std::move(part));
}

}  // namespace

const std::vector<Relationship>& FramedPartFinder::relationshipsOf(const std::string& part)
{
    auto known = relationships_.find(part);
    if (known == relationships_.end())
        known = relationships_.emplace(part, readRelationships(package_, part)).first;
    return known->second;
}

std::vector<FramedPart> FramedPartFinder::partsOn(const std::string& pagePart, const pugi::xml_node& root)
{
    std::vector<FramedPart> found;
    walk(child(child(root, presentationMl, "cSld"), presentationMl, "spTree"), pagePart, false, found);
    return found;
}

void FramedPartFinder::walk(const pugi::xml_node& parent, const std::string& pagePart, bool inGroup,
                            std::vector<FramedPart>& found)
{
    for (pugi::xml_node node = parent.first_child(); node; node = node.next_sibling()) {
        // Compatibility wrappers are walked with the flag they came with, so both Choice and
        // Fallback are searched; a group marks every frame below it, however deep.
        if (isElement(node, markupCompatibility, "AlternateContent") || isElement(node, markupCompatibility, "Choice")
            || isElement(node, markupCompatibility, "Fallback"))
            walk(node, pagePart, inGroup, found);
        else if (isElement(node, presentationMl, "grpSp"))
            walk(node, pagePart, true, found);
        else if (isElement(node, presentationMl, "graphicFrame"))
            addFrame(node, pagePart, inGroup, found);
    }
}

void FramedPartFinder::addFrame(const pugi::xml_node& frame, const std::string& pagePart, bool inGroup,
                                std::vector<FramedPart>& found)
{
    const pugi::xml_node data = child(child(frame, drawingMl, "graphic"), drawingMl, "graphicData");
    pugi::xml_node content = data.first_child();
    // Skips whitespace and other non-element nodes before the content element.
    while (content && content.type() != pugi::node_element)
        content = content.next_sibling();
    if (isElement(content, diagramMl, "relIds")) {
        // The diagram's data names its drawing by a relationship of the page.
        if (const auto dataPart = target(pagePart, relationshipId(content, "dm"))) {
            // The drawing id is read from the data part but resolved against the page's
            // relationships.
            if (const auto drawing = target(pagePart, drawingIdOf(*dataPart)))
                addOnce(found, {*drawing, FramedPart::Kind::DiagramDrawing, inGroup});
        }
    } else if (isElement(content, chartMl, "chart") || isElement(content, chartExMl, "chart")) {
        if (const auto chart = target(pagePart, relationshipId(content, "id")))
            addOnce(found, {*chart, FramedPart::Kind::Chart, inGroup});
    }
}

const std::string& FramedPartFinder::drawingIdOf(const std::string& dataPart)
{
    auto known = drawingIds_.find(dataPart);
    if (known != drawingIds_.end())
        return known->second;
    std::string id;
    const auto document = readXmlPart(package_, dataPart).document;
    const pugi::xml_node extensions = child(document->document_element(), diagramMl, "extLst");
    // The first extension whose dataModelExt has a non-empty relId ends the search.
    for (pugi::xml_node extension = extensions.first_child(); extension && id.empty(); extension = extension.next_sibling())
        id = plainAttribute(child(extension, diagramDrawing, "dataModelExt"), "relId").value();
    // A missing id is cached as an empty string, which target turns into no result.
    return drawingIds_.emplace(dataPart, std::move(id)).first->second;
}

std::optional<std::string> FramedPartFinder::target(const std::string& pagePart, std::string_view id)
{
    // An empty id means the frame carries no usable reference.
    if (id.empty())
        return std::nullopt;
    for (const Relationship& relationship : relationshipsOf(pagePart)) {
        // External relationships are passed over, and the target's name goes through the package's
        // exactName before it is returned.
        if (relationship.id == id && !relationship.external)
            return package_.exactName(relationship.target);
    }
    return std::nullopt;
}

}  // namespace veltrano::engine::ooxml
