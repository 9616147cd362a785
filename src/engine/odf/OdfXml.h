#pragma once

#include <pugixml.hpp>

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

namespace veltrano::engine::odf {

// The namespaces the engine reads. Files may bind them to any prefix, so names are matched by
// namespace URI and local name, never by prefix.
namespace ns {
inline constexpr std::string_view office = "urn:oasis:names:tc:opendocument:xmlns:office:1.0";
inline constexpr std::string_view style = "urn:oasis:names:tc:opendocument:xmlns:style:1.0";
inline constexpr std::string_view text = "urn:oasis:names:tc:opendocument:xmlns:text:1.0";
inline constexpr std::string_view draw = "urn:oasis:names:tc:opendocument:xmlns:drawing:1.0";
inline constexpr std::string_view presentation = "urn:oasis:names:tc:opendocument:xmlns:presentation:1.0";
inline constexpr std::string_view fo = "urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0";
inline constexpr std::string_view svg = "urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0";
inline constexpr std::string_view manifest = "urn:oasis:names:tc:opendocument:xmlns:manifest:1.0";
inline constexpr std::string_view xlink = "http://www.w3.org/1999/xlink";
}  // namespace ns

// The namespace declarations in force inside one element. Members that take an element expect the
// scope inside that element (its own declarations count for its name and attributes).
class Scope {
public:
    // The scope inside `element`, from the declarations on it and on its ancestors.
    static Scope at(const pugi::xml_node& element);
    // The scope inside `child`, an element child of the element this scope belongs to.
    Scope inside(const pugi::xml_node& child) const;

    bool is(const pugi::xml_node& element, std::string_view uri, std::string_view local) const;
    bool names(const pugi::xml_attribute& attribute, std::string_view uri, std::string_view local) const;
    pugi::xml_attribute attribute(const pugi::xml_node& element, std::string_view uri, std::string_view local) const;
    // The first element child of `parent` (this scope's element) with that name, or an empty node.
    pugi::xml_node child(const pugi::xml_node& parent, std::string_view uri, std::string_view local) const;

private:
    using Prefixes = std::unordered_map<std::string_view, std::string_view>;
    explicit Scope(std::shared_ptr<const Prefixes> prefixes) : prefixes_(std::move(prefixes)) {}
    std::string_view uriOf(std::string_view prefix) const;

    std::shared_ptr<const Prefixes> prefixes_;
};

std::string_view localName(std::string_view qualifiedName);

// Parses a whole XML document as the engine keeps it (comments, processing instructions and
// whitespace stay, so a rewrite changes only what the engine changed). Throws "is damaged",
// naming `path` and `what` ("its part \"content.xml\"", "it"), when it is not well-formed.
std::unique_ptr<pugi::xml_document> parseDocument(const std::string& bytes, const std::string& path,
                                                  const std::string& what);

// Walks of the engine recurse into groups and styles; deeper nesting only serves to exhaust the
// stack, so it counts as damage.
inline constexpr int maxNesting = 256;
[[noreturn]] void nestsTooDeeply(const std::string& path);

}  // namespace veltrano::engine::odf
