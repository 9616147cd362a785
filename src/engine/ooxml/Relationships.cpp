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

std::string percentDecoded(const std::string& text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size()) {
            const int high = hexValue(text[i + 1]);
            const int low = hexValue(text[i + 2]);
            if (high >= 0 && low >= 0) {
                out += static_cast<char>(high * 16 + low);
                i += 2;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

std::string relationshipsPartOf(const std::string& partName)
{
    const auto slash = partName.rfind('/');
    if (slash == std::string::npos)
        return "_rels/" + partName + ".rels";
    return partName.substr(0, slash + 1) + "_rels/" + partName.substr(slash + 1) + ".rels";
}

}  // namespace

std::string resolveTarget(const std::string& sourcePart, const std::string& target)
{
    std::string path = percentDecoded(target.substr(0, target.find('#')));
    if (path.empty() || path.front() != '/') {
        const auto slash = sourcePart.rfind('/');
        path = (slash == std::string::npos ? std::string() : sourcePart.substr(0, slash + 1)) + path;
    }
    std::vector<std::string> segments;
    std::size_t start = 0;
    while (start <= path.size()) {
        const auto end = std::min(path.find('/', start), path.size());
        const std::string segment = path.substr(start, end - start);
        if (segment == "..") {
            if (!segments.empty())
                segments.pop_back();
        } else if (!segment.empty() && segment != ".") {
            segments.push_back(segment);
        }
        start = end + 1;
    }
    std::string joined;
    for (const std::string& segment : segments)
        joined += (joined.empty() ? "" : "/") + segment;
    return joined;
}

bool isRelationshipKind(std::string_view type, std::string_view kind)
{
    static constexpr std::string_view prefixes[] = {
        "http://schemas.openxmlformats.org/officeDocument/2006/relationships/",
        "http://purl.oclc.org/ooxml/officeDocument/relationships/",
    };
    for (const std::string_view prefix : prefixes) {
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
    const auto document = readXmlPart(package, relsPart);
    std::vector<Relationship> relationships;
    for (pugi::xml_node node = document->document_element().first_child(); node; node = node.next_sibling()) {
        if (node.type() != pugi::node_element || localName(node) != "Relationship")
            continue;
        Relationship relationship;
        relationship.id = plainAttribute(node, "Id").value();
        relationship.type = plainAttribute(node, "Type").value();
        relationship.external = std::string_view(plainAttribute(node, "TargetMode").value()) == "External";
        const std::string target = plainAttribute(node, "Target").value();
        relationship.target = relationship.external ? target : resolveTarget(partName, target);
        relationships.push_back(std::move(relationship));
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
        if (const auto name = package.exactName(relationship.target))
            parts.push_back(*name);
    }
    return parts;
}

}  // namespace veltrano::engine::ooxml
