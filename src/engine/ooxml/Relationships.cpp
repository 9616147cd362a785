/*
 * Reads a part's .rels part into Relationship values whose internal targets are already resolved
 * to package part names. Targets are made absolute by dropping the fragment, percent-decoding,
 * joining to the source part's folder and collapsing "." and ".." segments. relatedParts then
 * filters by relationship kind, in either the transitional or the strict spelling, and keeps only
 * targets the package actually holds.
 */
#include "engine/ooxml/Relationships.h"

#include "engine/ooxml/XmlNames.h"
#include "engine/ooxml/XmlPart.h"
#include "engine/package/ZipPackage.h"

#include <algorithm>

namespace veltrano::engine::ooxml {

namespace {

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// "%41" becomes 'A'; a '%' without two hex digits after it, as in "50%" or "%zz", is copied as a
// literal '%' and scanning resumes at the next character.
void appendPercentDecoded(std::string& out, std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size()) {
        // Most targets hold no escape at all: the text up to the next '%' goes over in one piece.
        const auto percent = std::min(text.find('%', i), text.size());
        out.append(text.substr(i, percent - i));
        i = percent;
        if (i == text.size())
            break;
        // Both digits must lie inside the text: for "a%20" i is 1 and 3 < 4 holds.
        if (i + 2 < text.size()) {
            const int high = hexValue(text[i + 1]);
            const int low = hexValue(text[i + 2]);
            if (high >= 0 && low >= 0) {
                out += static_cast<char>(high * 16 + low);
                i += 3;
                continue;
            }
        }
        out += '%';
        ++i;
    }
}

std::string relationshipsPartOf(const std::string& partName)
{
    // "ppt/slides/slide1.xml" gives "ppt/slides/_rels/slide1.xml.rels"; the empty name gives
    // "_rels/.rels", the package's own.
    const auto slash = partName.rfind('/');
    if (slash == std::string::npos)
        return "_rels/" + partName + ".rels";
    return partName.substr(0, slash + 1) + "_rels/" + partName.substr(slash + 1) + ".rels";
}

struct RelationshipAttributes {
    std::string_view id;
    std::string_view type;
    std::string_view target;
    std::string_view targetMode;
};

// One pass over a Relationship's attributes; of one written twice, the first counts.
RelationshipAttributes attributesOf(const pugi::xml_node& node)
{
    RelationshipAttributes found;
    // Unknown attributes are ignored and missing ones stay empty views into nothing; the views
    // point into the node, so they must be copied before the document goes.
    bool seen[4] = {};
    for (pugi::xml_attribute attribute = node.first_attribute(); attribute; attribute = attribute.next_attribute()) {
        const std::string_view name = attribute.name();
        const auto take = [&](std::string_view& value, bool& taken) {
            if (!taken)
                value = attribute.value();
            taken = true;
        };
        if (name == "Id")
            take(found.id, seen[0]);
        else if (name == "Type")
            take(found.type, seen[1]);
        else if (name == "Target")
            take(found.target, seen[2]);
        else if (name == "TargetMode")
            take(found.targetMode, seen[3]);
    }
    return found;
}

}  // namespace

std::string resolveTarget(const std::string& sourcePart, std::string_view target)
{
    // Source "ppt/slides/slide1.xml" with target "../media/a.png" becomes
    // "ppt/slides/../media/a.png", which the loop below reduces to "ppt/media/a.png". A leading
    // '/' skips the join, and the empty segment it makes is dropped, so the result never starts
    // with '/'.
    const std::string_view reference = target.substr(0, target.find('#'));
    std::string path;
    appendPercentDecoded(path, reference);
    if (path.empty() || path.front() != '/') {
        const auto slash = sourcePart.rfind('/');
        if (slash != std::string::npos)
            path.insert(0, sourcePart, 0, slash + 1);
    }
    // The segments joined by '/', without empty ones and ".", each ".." taking away the one before.
    std::string joined;
    joined.reserve(path.size());
    std::size_t start = 0;
    // Using <= lets the segment after the last '/' be handled; a trailing '/' only adds an empty
    // segment, which is skipped.
    while (start <= path.size()) {
        const auto end = std::min(path.find('/', start), path.size());
        const std::string_view segment = std::string_view(path).substr(start, end - start);
        if (segment == "..") {
            // A ".." with no '/' left clears everything, so surplus ".." segments stop at the
            // package root instead of failing.
            const auto last = joined.rfind('/');
            joined.erase(last == std::string::npos ? 0 : last);
        } else if (!segment.empty() && segment != ".") {
            if (!joined.empty())
                joined += '/';
            joined += segment;
        }
        start = end + 1;
    }
    return joined;
}

bool isRelationshipKind(std::string_view type, std::string_view kind)
{
    static constexpr std::string_view prefixes[] = {
        "http://schemas.openxmlformats.org/officeDocument/2006/relationships/",
        "http://purl.oclc.org/ooxml/officeDocument/relationships/",
    };
    for (const std::string_view prefix : prefixes) {
        // The length test makes the match exact: kind "slide" does not match a type ending in
        // "slideLayout".
        if (type.size() == prefix.size() + kind.size() && type.substr(0, prefix.size()) == prefix
            && type.substr(prefix.size()) == kind)
            return true;
    }
    return false;
}

std::vector<Relationship> readRelationships(const ZipPackage& package, const std::string& partName)
{
    const std::string relsPart = relationshipsPartOf(partName);
    if (!package.contains(relsPart))
        return {};
    // A .rels part that is not well-formed XML throws from readXmlPart instead of yielding no
    // relationships.
    const auto document = readXmlPart(package, relsPart).document;
    std::vector<Relationship> relationships;
    for (pugi::xml_node node = document->document_element().first_child(); node; node = node.next_sibling()) {
        // Only the local name is compared, so Relationship elements match whatever prefix or
        // namespace they carry.
        if (node.type() != pugi::node_element || localName(node) != "Relationship")
            continue;
        const RelationshipAttributes attributes = attributesOf(node);
        Relationship& relationship = relationships.emplace_back();
        relationship.id = attributes.id;
        relationship.type = attributes.type;
        relationship.external = attributes.targetMode == "External";
        // External targets are kept verbatim, since they are URIs rather than part names.
        relationship.target =
            relationship.external ? std::string(attributes.target) : resolveTarget(partName, attributes.target);
    }
    return relationships;
}

std::vector<std::string> relatedParts(const ZipPackage& package, const std::vector<Relationship>& relationships,
                                      std::string_view kind)
{
    std::vector<std::string> parts;
    for (const Relationship& relationship : relationships) {
        if (relationship.external || !isRelationshipKind(relationship.type, kind))
            continue;
        // The name exactName returns is what goes into the list, not the target as resolved.
        if (const auto name = package.exactName(relationship.target))
            parts.push_back(*name);
    }
    return parts;
}

}  // namespace veltrano::engine::ooxml
