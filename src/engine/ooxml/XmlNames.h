#pragma once

#include <pugixml.hpp>

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace veltrano::engine::ooxml {

// Namespaces come in a transitional and a strict spelling; prefixes are whatever the file
// binds, so elements are matched by namespace URI and local name, never by prefix.
struct Namespace {
    std::string_view transitional;
    std::string_view strict;
};

inline constexpr Namespace presentationMl {"http://schemas.openxmlformats.org/presentationml/2006/main",
                                           "http://purl.oclc.org/ooxml/presentationml/main"};
inline constexpr Namespace drawingMl {"http://schemas.openxmlformats.org/drawingml/2006/main",
                                      "http://purl.oclc.org/ooxml/drawingml/main"};
inline constexpr Namespace chartMl {"http://schemas.openxmlformats.org/drawingml/2006/chart",
                                    "http://purl.oclc.org/ooxml/drawingml/chart"};
inline constexpr Namespace chartExMl {"http://schemas.microsoft.com/office/drawing/2014/chartex",
                                      "http://schemas.microsoft.com/office/drawing/2014/chartex"};
inline constexpr Namespace diagramMl {"http://schemas.openxmlformats.org/drawingml/2006/diagram",
                                      "http://purl.oclc.org/ooxml/drawingml/diagram"};
// The drawing of a SmartArt diagram as last laid out, an Office extension with one spelling.
inline constexpr Namespace diagramDrawing {"http://schemas.microsoft.com/office/drawing/2008/diagram",
                                           "http://schemas.microsoft.com/office/drawing/2008/diagram"};
inline constexpr Namespace markupCompatibility {"http://schemas.openxmlformats.org/markup-compatibility/2006",
                                                "http://schemas.openxmlformats.org/markup-compatibility/2006"};

// The parts of a qualified name: "a:rPr" is "a" and "rPr"; a name without prefix has an empty one.
// Inline: the mapping asks for the name of every node it walks.
inline std::string_view prefixOf(std::string_view qualifiedName)
{
    const auto colon = qualifiedName.find(':');
    return colon == std::string_view::npos ? std::string_view() : qualifiedName.substr(0, colon);
}

inline std::string_view localName(std::string_view qualifiedName)
{
    const auto colon = qualifiedName.find(':');
    return colon == std::string_view::npos ? qualifiedName : qualifiedName.substr(colon + 1);
}

std::string_view localName(const pugi::xml_node& node);
std::string_view localName(const pugi::xml_attribute& attribute);

// The namespace URI of an element's name, resolved through the xmlns declarations in scope.
std::string_view namespaceOf(const pugi::xml_node& node);

bool inNamespace(const pugi::xml_node& node, const Namespace& ns);

// The namespaces of the elements a walk below `root` reaches (pugixml's traverse: root's
// children at depth 0), resolved as namespaceOf does. Each element on the way reads its
// attributes at most once, when a name below it first needs them: a lookup then costs little
// more than the elements that declare something, instead of every element up to the root.
class NamespaceScopes {
public:
    explicit NamespaceScopes(const pugi::xml_node& root) : root_(root) {}

    // The walk has reached `node` at `depth`.
    void enter(const pugi::xml_node& node, int depth)
    {
        current_ = static_cast<std::size_t>(depth);
        if (chain_.size() <= current_)
            chain_.resize(current_ + 1);
        chain_[current_] = {node, Declarations::Unread};
    }

    // The namespace URI of the element entered last, whose prefix is `prefix`.
    std::string_view namespaceOfCurrent(std::string_view prefix);

private:
    enum class Declarations { Unread, None, Some };
    struct Scope {
        pugi::xml_node element;
        Declarations declarations;
    };

    pugi::xml_attribute declaration(const pugi::xml_node& element, std::string_view prefix);

    pugi::xml_node root_;
    std::vector<Scope> chain_;  // the element entered last and its ancestors below root, by depth
    std::size_t current_ = 0;
    std::string name_;  // "xmlns:prefix", kept to spare an allocation per lookup
    std::string rootPrefix_;
    std::string_view rootUri_;
    bool rootResolved_ = false;
};

bool isElement(const pugi::xml_node& node, const Namespace& ns, std::string_view local);

// The first child element with that namespace and local name, or an empty node.
pugi::xml_node child(const pugi::xml_node& parent, const Namespace& ns, std::string_view local);

// An attribute without prefix (as OOXML writes almost all of its attributes).
pugi::xml_attribute plainAttribute(const pugi::xml_node& node, std::string_view name);

}  // namespace veltrano::engine::ooxml
