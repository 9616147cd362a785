/*
 * Resolves XML namespace prefixes so that elements and attributes can be matched by namespace URI
 * and local name. It also parses whole documents and reports damage. A Scope shares one
 * prefix-to-URI map among many scopes. `at` builds that map from scratch, and `inside` extends it
 * by one child element at a time. Each query resolves a name's prefix through the map, so a caller
 * must pass the scope that belongs to the element being asked about.
 */
#include "engine/odf/OdfXml.h"

#include "engine/EngineFailure.h"
#include "engine/ooxml/XmlPart.h"

#include <vector>

namespace veltrano::engine::odf {

namespace {

// The prefix "xml" is bound to this URI without any declaration, so uriOf answers it directly.
constexpr std::string_view xmlNamespace = "http://www.w3.org/XML/1998/namespace";

std::string_view prefixOf(std::string_view qualifiedName)
{
    const auto colon = qualifiedName.find(':');
    return colon == std::string_view::npos ? std::string_view() : qualifiedName.substr(0, colon);
}

// The prefix an xmlns attribute declares ("" for the default namespace), or nothing.
bool declaredPrefix(const pugi::xml_attribute& attribute, std::string_view& prefix)
{
    const std::string_view name = attribute.name();
    if (name == "xmlns") {
        prefix = {};
        return true;
    }
    // "xmlns:draw" gives "draw"; a name such as "xmlnsfoo" is not a declaration.
    if (name.substr(0, 6) == "xmlns:") {
        prefix = name.substr(6);
        return true;
    }
    return false;
}

bool declaresNamespaces(const pugi::xml_node& element)
{
    std::string_view prefix;
    for (pugi::xml_attribute attribute = element.first_attribute(); attribute; attribute = attribute.next_attribute()) {
        if (declaredPrefix(attribute, prefix))
            return true;
    }
    return false;
}

}  // namespace

Scope Scope::at(const pugi::xml_node& element)
{
    std::vector<pugi::xml_node> chain;
    // Ancestors are collected upward until the document node, then replayed outermost first, so an
    // inner declaration overrides an outer one for the same prefix.
    for (pugi::xml_node node = element; node && node.type() == pugi::node_element; node = node.parent())
        chain.push_back(node);
    Scope scope(std::make_shared<const Prefixes>());
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        scope = scope.inside(*it);
    return scope;
}

Scope Scope::inside(const pugi::xml_node& child) const
{
    if (!declaresNamespaces(child))
        return *this;
    // Scopes of elements that declare nothing share their parent's map, so a copy is made here and
    // the parent's map stays untouched. The keys and values are views of this element's attribute
    // names and values.
    auto prefixes = std::make_shared<Prefixes>(*prefixes_);
    std::string_view prefix;
    for (pugi::xml_attribute attribute = child.first_attribute(); attribute; attribute = attribute.next_attribute()) {
        if (declaredPrefix(attribute, prefix))
            (*prefixes)[prefix] = attribute.value();
    }
    return Scope(std::move(prefixes));
}

std::string_view Scope::uriOf(std::string_view prefix) const
{
    if (prefix == "xml")
        return xmlNamespace;
    // An undeclared prefix yields an empty view, which matches none of the ns URIs.
    const auto found = prefixes_->find(prefix);
    return found == prefixes_->end() ? std::string_view() : found->second;
}

bool Scope::is(const pugi::xml_node& element, std::string_view uri, std::string_view local) const
{
    if (element.type() != pugi::node_element)
        return false;
    const std::string_view name = element.name();
    // An unprefixed element name looks up the key "" that an xmlns declaration stores, so it gets
    // the default namespace. Example: "d:page" with xmlns:d bound to ns::draw matches (ns::draw,
    // "page").
    return localName(name) == local && uriOf(prefixOf(name)) == uri;
}

bool Scope::names(const pugi::xml_attribute& attribute, std::string_view uri, std::string_view local) const
{
    const std::string_view name = attribute.name();
    const std::string_view prefix = prefixOf(name);
    // An attribute without a prefix is in no namespace, whatever the default namespace is.
    return !prefix.empty() && localName(name) == local && uriOf(prefix) == uri;
}

pugi::xml_attribute Scope::attribute(const pugi::xml_node& element, std::string_view uri, std::string_view local) const
{
    for (pugi::xml_attribute attribute = element.first_attribute(); attribute; attribute = attribute.next_attribute()) {
        if (names(attribute, uri, local))
            return attribute;
    }
    return {};
}

pugi::xml_node Scope::child(const pugi::xml_node& parent, std::string_view uri, std::string_view local) const
{
    for (pugi::xml_node node = parent.first_child(); node; node = node.next_sibling()) {
        // The cheap local-name test runs first. Only then is the child's own scope built, because
        // a declaration on the child itself can bind its prefix.
        if (node.type() == pugi::node_element && localName(node.name()) == local && inside(node).is(node, uri, local))
            return node;
    }
    return {};
}

std::string_view localName(std::string_view qualifiedName)
{
    const auto colon = qualifiedName.find(':');
    return colon == std::string_view::npos ? qualifiedName : qualifiedName.substr(colon + 1);
}

std::unique_ptr<pugi::xml_document> parseDocument(const std::string& bytes, const std::string& path,
                                                  const std::string& what)
{
    auto document = std::make_unique<pugi::xml_document>();
    const pugi::xml_parse_result result = document->load_buffer(bytes.data(), bytes.size(), ooxml::keepEverything);
    // A parse that reports success but has no root element still counts as damage and is reported
    // as "no root element". Otherwise pugixml's own description of the error is quoted.
    if (!result || !document->document_element())
        throw Failure(failure::Damaged, "The file " + quoted(path) + " is damaged: " + what
                                            + " is not well-formed XML ("
                                            + (result ? "no root element" : result.description()) + ").");
    return document;
}

void nestsTooDeeply(const std::string& path)
{
    throw Failure(failure::Damaged, "The file " + quoted(path) + " is damaged: its elements nest too deeply.");
}

}  // namespace veltrano::engine::odf
