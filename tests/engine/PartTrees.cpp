#include "PartTrees.h"

#include "Scratch.h"
#include "ZipFixture.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <regex>
#include <set>

namespace veltrano::engine::testing {

namespace {

std::string_view localName(const char* name)
{
    const std::string_view text = name;
    const auto colon = text.find(':');
    return colon == std::string_view::npos ? text : text.substr(colon + 1);
}

// A number with an optional unit, or a list of transforms.
bool isMeasure(const std::string& value)
{
    static const std::regex number(R"(\s*[-+]?(\d+(\.\d*)?|\.\d+)([eE][-+]?\d+)?(cm|mm|in|inch|pt|pc|px|%)?\s*)");
    static const std::regex transforms(R"(\s*((rotate|translate|scale|skewX|skewY|matrix)\s*\([^()]*\)\s*)+)");
    return std::regex_match(value, number) || std::regex_match(value, transforms);
}

std::string unitOf(const std::string& value)
{
    std::string unit;
    for (const char c : value) {
        if (std::isalpha(static_cast<unsigned char>(c)) || c == '%')
            unit += c;
    }
    return unit == "e" || unit == "E" ? "" : unit;
}

bool allowedValueChange(std::string_view attribute, const std::string& before, const std::string& after)
{
    static const std::set<std::string_view> named = {"type", "print-orientation", "page-layout-name", "encoding"};
    if (named.count(attribute))
        return true;
    return isMeasure(before) && isMeasure(after) && unitOf(before) == unitOf(after);
}

bool isTextLevel(std::string_view element)
{
    return element.size() == 7 && element.starts_with("lvl") && element.ends_with("pPr") && element[3] >= '1'
        && element[3] <= '9';
}

// The defaults the mapping writes where a deck relied on them, each on the element that holds it.
bool addedDefault(std::string_view element, std::string_view attribute)
{
    if (element == "defRPr")
        return attribute == "sz";
    if (isTextLevel(element))
        return attribute == "defTabSz";
    if (element == "bodyPr")
        return attribute == "lIns" || attribute == "tIns" || attribute == "rIns" || attribute == "bIns";
    if (element == "tcPr")
        return attribute == "marL" || attribute == "marR" || attribute == "marT" || attribute == "marB";
    return element == "ln" && attribute == "w";
}

bool allowedAddedAttribute(std::string_view element, std::string_view attribute)
{
    return attribute == "type" || attribute == "firstSlideNum" || addedDefault(element, attribute);
}

// An element the mapping adds to hold defaults: a text level, its character defaults, a table
// cell's properties; with those defaults alone, and within it only such elements.
bool addedDefaultElement(const pugi::xml_node& node)
{
    const std::string_view name = localName(node.name());
    if (!isTextLevel(name) && name != "defRPr" && name != "tcPr")
        return false;
    for (pugi::xml_attribute attribute : node.attributes()) {
        if (!addedDefault(name, localName(attribute.name())))
            return false;
    }
    for (pugi::xml_node inner : node.children()) {
        if (!addedDefaultElement(inner))
            return false;
    }
    return true;
}

// Readers see a line end in an instruction as a line feed, however it is written.
std::string asRead(const char* value)
{
    std::string text = value;
    for (auto at = text.find('\r'); at != std::string::npos; at = text.find('\r', at)) {
        if (at + 1 < text.size() && text[at + 1] == '\n')
            text.erase(at, 1);
        else
            text[at] = '\n';
    }
    return text;
}

std::string where(const pugi::xml_node& node)
{
    std::string path;
    for (pugi::xml_node at = node; at && at.type() != pugi::node_document; at = at.parent())
        path = "/" + std::string(at.type() == pugi::node_element ? at.name() : "#text") + path;
    return path;
}

class TreeComparison {
public:
    std::optional<std::string> difference;

    void nodes(const pugi::xml_node& before, const pugi::xml_node& after)
    {
        if (difference)
            return;
        if (before.type() != after.type())
            return differ(after, "a node of another kind");
        switch (before.type()) {
        case pugi::node_element:
            if (std::string_view(before.name()) != after.name())
                return differ(after, std::string("the element ") + before.name() + " became " + after.name());
            attributes(before, after, false);
            children(before, after);
            return;
        case pugi::node_document:
            return children(before, after);
        case pugi::node_declaration:
            return attributes(before, after, false);
        case pugi::node_pi:
            if (std::string_view(before.name()) != after.name() || asRead(before.value()) != asRead(after.value()))
                return differ(after, "an instruction changed");
            return;
        default:
            if (std::string_view(before.value()) != after.value())
                return differ(after, "\"" + std::string(before.value()) + "\" became \"" + after.value() + "\"");
        }
    }

private:
    void differ(const pugi::xml_node& at, const std::string& what)
    {
        if (!difference)
            difference = where(at) + ": " + what;
    }

    void attributes(const pugi::xml_node& before, const pugi::xml_node& after, bool copy)
    {
        pugi::xml_attribute b = before.first_attribute();
        pugi::xml_attribute a = after.first_attribute();
        for (; b && a; b = b.next_attribute(), a = a.next_attribute()) {
            if (std::string_view(b.name()) != a.name())
                return differ(after, std::string("the attribute ") + b.name() + " became " + a.name());
            const std::string was = b.value(), is = a.value();
            const bool renamedCopy = copy && localName(a.name()) == "name";
            if (was != is && !renamedCopy && !allowedValueChange(localName(a.name()), was, is))
                return differ(after, std::string(a.name()) + "=\"" + was + "\" became \"" + is + "\"");
        }
        if (b)
            return differ(after, std::string("the attribute ") + b.name() + " was lost");
        for (; a; a = a.next_attribute()) {
            if (!allowedAddedAttribute(localName(after.name()), localName(a.name())))
                return differ(after, std::string("the attribute ") + a.name() + " was added");
        }
    }

    // The children in order; an element the mapping may add is passed over.
    void children(const pugi::xml_node& before, const pugi::xml_node& after)
    {
        pugi::xml_node b = before.first_child();
        pugi::xml_node a = after.first_child();
        pugi::xml_node previousElement;
        while (b && a && !difference) {
            if (addedByMapping(a, previousElement) && !matches(b, a)) {
                a = a.next_sibling();
                continue;
            }
            nodes(b, a);
            if (a.type() == pugi::node_element)
                previousElement = a;
            b = b.next_sibling();
            a = a.next_sibling();
        }
        while (a && !difference && addedByMapping(a, previousElement))
            a = a.next_sibling();
        if (b)
            differ(b, "lost");
        else if (a)
            differ(a, "added");
    }

    static bool matches(const pugi::xml_node& before, const pugi::xml_node& after)
    {
        TreeComparison comparison;
        comparison.nodes(before, after);
        return !comparison.difference;
    }

    bool addedByMapping(const pugi::xml_node& node, const pugi::xml_node& previousElement)
    {
        if (node.type() != pugi::node_element)
            return false;
        const std::string_view name = localName(node.name());
        if (name == "notesSz" || addedDefaultElement(node))
            return true;
        if (name != "page-layout" || !previousElement || std::string_view(previousElement.name()) != node.name())
            return false;
        TreeComparison copy;
        copy.attributes(previousElement, node, true);
        copy.children(previousElement, node);
        return !copy.difference;
    }
};

bool parses(pugi::xml_document& document, const std::string& bytes)
{
    const unsigned everything = pugi::parse_full | pugi::parse_ws_pcdata;
    return static_cast<bool>(document.load_buffer(bytes.data(), bytes.size(), everything));
}

bool isXmlName(std::string name)
{
    for (char& c : name)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return name.ends_with(".xml") || name.ends_with(".rels");
}

}  // namespace

std::optional<std::string> treeDifference(const std::string& original, const std::string& rewritten)
{
    pugi::xml_document before, after;
    if (!parses(before, original))
        return "the original does not parse";
    if (!parses(after, rewritten))
        return "the rewritten part does not parse";
    TreeComparison comparison;
    comparison.nodes(before, after);
    return comparison.difference;
}

std::string withoutAttributeValues(const std::string& bytes)
{
    static const std::regex value(R"(=\s*("[^"]*"|'[^']*'))");
    return std::regex_replace(bytes, value, "=");
}

KeptCharacters expectEveryCharacterKept(const std::string& originalPath, const std::string& rotatedPath)
{
    KeptCharacters kept;
    const auto compare = [&](const std::string& name, const std::string& before, const std::string& after) {
        if (before == after)
            return;
        ++kept.partsCompared;
        kept.byteIdentical += withoutAttributeValues(before) == withoutAttributeValues(after);
        const auto difference = treeDifference(before, after);
        EXPECT_FALSE(difference) << name << ": " << *difference;
    };
    const std::string original = readFile(originalPath);
    if (original.starts_with("\xD0\xCF\x11\xE0"))
        return kept;  // a .ppt: no XML
    if (!original.starts_with("PK")) {
        compare("the file", original, readFile(rotatedPath));
        return kept;
    }
    std::set<std::string> rotatedNames;
    for (const RawEntry& entry : rawEntries(rotatedPath))
        rotatedNames.insert(entry.name);
    for (const RawEntry& entry : rawEntries(originalPath)) {
        if (isXmlName(entry.name) && rotatedNames.count(entry.name))
            compare(entry.name, entryBytes(originalPath, entry.name), entryBytes(rotatedPath, entry.name));
    }
    return kept;
}

}  // namespace veltrano::engine::testing
