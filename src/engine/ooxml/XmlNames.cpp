#include "engine/ooxml/XmlNames.h"

#include <string>

namespace veltrano::engine::ooxml {

namespace {

std::string_view prefixOf(std::string_view name)
{
    const auto colon = name.find(':');
    return colon == std::string_view::npos ? std::string_view() : name.substr(0, colon);
}

}  // namespace

std::string_view localName(const pugi::xml_node& node)
{
    const std::string_view name = node.name();
    const auto colon = name.find(':');
    return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

std::string_view localName(const pugi::xml_attribute& attribute)
{
    const std::string_view name = attribute.name();
    const auto colon = name.find(':');
    return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

std::string_view namespaceOf(const pugi::xml_node& node)
{
    const std::string_view prefix = prefixOf(node.name());
    std::string declaration = prefix.empty() ? std::string("xmlns") : "xmlns:" + std::string(prefix);
    for (pugi::xml_node scope = node; scope && scope.type() == pugi::node_element; scope = scope.parent()) {
        if (const pugi::xml_attribute bound = scope.attribute(declaration.c_str()))
            return bound.value();
    }
    return {};
}

bool inNamespace(const pugi::xml_node& node, const Namespace& ns)
{
    const std::string_view uri = namespaceOf(node);
    return uri == ns.transitional || uri == ns.strict;
}

bool isElement(const pugi::xml_node& node, const Namespace& ns, std::string_view local)
{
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
        if (name == attribute.name())
            return attribute;
    }
    return {};
}

}  // namespace veltrano::engine::ooxml
