/*
 * Resolves element namespaces from the xmlns declarations in scope, so OOXML elements can be
 * matched by URI and local name in either the transitional or the strict spelling. namespaceOf
 * walks the ancestors on every call, whereas NamespaceScopes follows a tree walk and caches what
 * it has learned about each element. child, isElement and plainAttribute build on these lookups.
 */
#include "engine/ooxml/XmlNames.h"

#include <cstring>
#include <string>

namespace veltrano::engine::ooxml {

std::string_view localName(const pugi::xml_node& node)
{
    return localName(std::string_view(node.name()));
}

std::string_view localName(const pugi::xml_attribute& attribute)
{
    return localName(std::string_view(attribute.name()));
}

std::string_view namespaceOf(const pugi::xml_node& node)
{
    const std::string_view prefix = prefixOf(node.name());
    // An unprefixed name looks for the default declaration "xmlns", a prefixed one for
    // "xmlns:prefix".
    std::string declaration = prefix.empty() ? std::string("xmlns") : "xmlns:" + std::string(prefix);
    // The walk stops at the document node; an unbound prefix yields an empty view, which matches
    // neither spelling in inNamespace.
    for (pugi::xml_node scope = node; scope && scope.type() == pugi::node_element; scope = scope.parent()) {
        if (const pugi::xml_attribute bound = scope.attribute(declaration.c_str()))
            return bound.value();
    }
    return {};
}

pugi::xml_attribute NamespaceScopes::declaration(const pugi::xml_node& element, std::string_view prefix)
{
    name_ = "xmlns";
    if (!prefix.empty())
        name_.append(":").append(prefix);
    return element.attribute(name_.c_str());
}

std::string_view NamespaceScopes::namespaceOfCurrent(std::string_view prefix)
{
    // Visits depths current_ down to 0; entries above current_ belong to a branch already left and
    // are never read.
    for (std::size_t depth = current_ + 1; depth-- > 0;) {
        Scope& scope = chain_[depth];
        if (scope.declarations == Declarations::Unread) {
            scope.declarations = Declarations::None;
            for (pugi::xml_attribute attribute = scope.element.first_attribute(); attribute;
                 attribute = attribute.next_attribute()) {
                // One scan per element records whether it declares anything at all, so later
                // lookups skip elements that declare nothing without reading their attributes.
                if (std::strncmp(attribute.name(), "xmlns", 5) == 0) {
                    scope.declarations = Declarations::Some;
                    break;
                }
            }
        }
        if (scope.declarations == Declarations::Some) {
            if (const pugi::xml_attribute bound = declaration(scope.element, prefix))
                return bound.value();
        }
    }
    // Above the walk, the answer for a prefix stays the same throughout.
    if (!rootResolved_ || rootPrefix_ != prefix) {
        // Only the last prefix is cached: a walk asking for "a" again and again resolves it once,
        // while alternating "a" and "p" walks from root_ each time.
        rootUri_ = {};
        for (pugi::xml_node scope = root_; scope && scope.type() == pugi::node_element; scope = scope.parent()) {
            if (const pugi::xml_attribute bound = declaration(scope, prefix)) {
                rootUri_ = bound.value();
                break;
            }
        }
        rootPrefix_ = prefix;
        rootResolved_ = true;
    }
    return rootUri_;
}

bool inNamespace(const pugi::xml_node& node, const Namespace& ns)
{
    const std::string_view uri = namespaceOf(node);
    return uri == ns.transitional || uri == ns.strict;
}

bool isElement(const pugi::xml_node& node, const Namespace& ns, std::string_view local)
{
    // The type check comes first so text and other non-element nodes never reach the costlier
    // namespace lookup.
    return node.type() == pugi::node_element && localName(node) == local && inNamespace(node, ns);
}

pugi::xml_node child(const pugi::xml_node& parent, const Namespace& ns, std::string_view local)
{
    for (pugi::xml_node node = parent.first_child(); node; node = node.next_sibling()) {
        if (isElement(node, ns, local))
            return node;
    }
    return {};
}

pugi::xml_attribute plainAttribute(const pugi::xml_node& node, std::string_view name)
{
    for (pugi::xml_attribute attribute = node.first_attribute(); attribute; attribute = attribute.next_attribute()) {
        // The comparison uses the full qualified name, so asking for "id" does not find "r:id".
        if (name == attribute.name())
            return attribute;
    }
    return {};
}

}  // namespace veltrano::engine::ooxml
