/*
 * Compares two XML parts node by node, as pugixml reads them with every node kind and
 * whitespace-only text kept, and reports the path and nature of the first difference the page
 * mapping could not have made. TreeComparison walks both trees in step: nodes dispatches on node
 * kind, attributes pairs attributes by position, and children pairs siblings while skipping
 * elements the mapping may add. Its restoring flag switches from the rotation rules (named
 * attributes, measures with the same unit, a few added attributes and elements) to the restore
 * rules (numbers equal within a rounding bound that grows with shrink, page records ignored on
 * either side). treeDifference and restoredDifference parse both texts and run one comparison.
 * expectRestored and expectEveryCharacterKept apply them as gtest expectations to each XML part of
 * two packages, or to a flat file as a whole.
 */
#include "PartTrees.h"

#include "DeckChecks.h"
#include "Scratch.h"
#include "ZipFixture.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <cmath>
#include <regex>
#include <set>

namespace veltrano::engine::testing {

namespace {

// A number with an optional unit, or a list of transforms.
bool isMeasure(const std::string& value)
{
    // Accepts an optionally signed decimal with an optional exponent and at most one unit from the
    // list, with spaces around it, e.g. " 12.5pt", "-.5", "1e3" or "40%"; "12 pt" does not match,
    // since no space may stand before the unit.
    static const std::regex number(R"(\s*[-+]?(\d+(\.\d*)?|\.\d+)([eE][-+]?\d+)?(cm|mm|in|inch|pt|pc|px|%)?\s*)");
    // One or more transform calls, each a known function name and an argument list without nested
    // parentheses, e.g. "rotate(90) translate(1, 2)".
    static const std::regex transforms(R"(\s*((rotate|translate|scale|skewX|skewY|matrix)\s*\([^()]*\)\s*)+)");
    // A value must be wholly one kind; a number followed by a transform matches neither pattern.
    return std::regex_match(value, number) || std::regex_match(value, transforms);
}

// Collects every letter and percent sign in order, so "12.5pt" gives "pt" and "rotate(90)
// scale(2)" gives "rotatescale"; two transform lists therefore compare equal here only when they
// call the same functions in the same order.
std::string unitOf(const std::string& value)
{
    std::string unit;
    for (const char c : value) {
        if (std::isalpha(static_cast<unsigned char>(c)) || c == '%')
            unit += c;
    }
    // A lone exponent letter, as in "1e5", is no unit.
    return unit == "e" || unit == "E" ? "" : unit;
}

// Decides whether a changed value is one a rotation may write: the four named attributes may take
// any value; any other must be a measure before and after with the same unit letters, so "10pt" to
// "7.5pt" passes while "10pt" to "10cm" or to "auto" does not.
bool allowedValueChange(std::string_view attribute, const std::string& before, const std::string& after)
{
    static const std::set<std::string_view> named = {"type", "print-orientation", "page-layout-name", "encoding"};
    if (named.count(attribute))
        return true;
    return isMeasure(before) && isMeasure(after) && unitOf(before) == unitOf(after);
}

// The only attributes a rotation may add, matched by local name so any prefix passes.
bool allowedAddedAttribute(std::string_view attribute)
{
    return attribute == "type" || attribute == "firstSlideNum";
}

// Readers see a line end in an instruction as a line feed, however it is written.
std::string asRead(const char* value)
{
    // Example: "a\r\nb\rc" reads as "a\nb\nc": a CR LF pair loses its carriage return and a lone
    // carriage return becomes a line feed.
    std::string text = value;
    // The search resumes at the same index, which now holds a line feed, so each carriage return
    // is handled once.
    for (auto at = text.find('\r'); at != std::string::npos; at = text.find('\r', at)) {
        if (at + 1 < text.size() && text[at + 1] == '\n')
            text.erase(at, 1);
        else
            text[at] = '\n';
    }
    return text;
}

// Builds a slash path from the node up to, but not including, the document, e.g.
// "/p:sld/p:cSld/#text"; every non-element node, comments and instructions included, is named
// "#text".
std::string where(const pugi::xml_node& node)
{
    std::string path;
    for (pugi::xml_node at = node; at && at.type() != pugi::node_document; at = at.parent())
        path = "/" + std::string(at.type() == pugi::node_element ? at.name() : "#text") + path;
    return path;
}

// The engine's page record: an extension of its own in presentation.xml (with the extension list
// around it where there was none), or a set of its own in ODF settings (with office:settings
// around it where there were none), and nothing else inside.
bool isPageRecord(const pugi::xml_node& node)
{
    const std::string_view name = localName(node.name());
    // True only when the parent has at least one element child and every element child is itself a
    // page record; text children are passed over, so indentation around the records does not
    // count.
    const auto onlyRecords = [](const pugi::xml_node& parent) {
        bool any = false;
        for (pugi::xml_node child = parent.first_child(); child; child = child.next_sibling()) {
            if (child.type() == pugi::node_element && !isPageRecord(child))
                return false;
            any = any || child.type() == pugi::node_element;
        }
        return any;
    };
    // An extension counts only with the uri named here and exactly one child, a pageRecord element
    // carrying the namespace declaration named here; because whitespace text is kept by the parse,
    // an indented record has a second child and fails.
    if (name == "ext") {
        const pugi::xml_node record = node.first_child();
        return std::string_view(node.attribute("uri").value()) == "{489C72DC-BB09-4A06-8625-CF69AF8F715C}"
            && !node.first_child().next_sibling() && localName(record.name()) == "pageRecord"
            && std::string_view(record.attribute("xmlns:vr").value()) == "https://veltrano.example/2025/page-record";
    }
    // A settings set counts when its config:name matches and exactly eight of its children are
    // config-item elements of type long.
    if (name == "config-item-set") {
        if (std::string_view(node.attribute("config:name").value()) != "veltrano:page-record")
            return false;
        int items = 0;
        for (pugi::xml_node item = node.first_child(); item; item = item.next_sibling())
            items += localName(item.name()) == "config-item" && std::string_view(item.attribute("config:type").value()) == "long";
        return items == 8;
    }
    // Wrappers qualify only when they hold nothing but records, so an extLst or settings element
    // with any other entry is compared normally.
    return (name == "extLst" || name == "settings") && onlyRecords(node);
}

// Within how much a number written in `unit` (in attribute `attribute` of `element`) comes back.
double roundingOf(std::string_view element, std::string_view attribute, std::string_view unit)
{
    if (unit == "pt")
        return 0.01;
    if (unit == "cm")
        return 0.002;
    if (unit == "mm")
        return 0.02;
    if (unit == "in")
        return 0.002 / 2.54;
    // Units such as pc, px or % must come back exactly.
    if (!unit.empty())
        return 0;
    // DrawingML stores these sizes in hundredths of a point, so they get the tighter bound of one.
    const bool hundredths = attribute == "sz" || attribute == "spc" || attribute == "kern" || element == "spcPts";
    return hundredths ? 1 : 2;
}

// Whether two values are the same text with numbers that differ by no more than rounding. A whole
// number written at `shrink` of its size (below a half) lost up to half a unit there, which comes
// back as 0.5 / shrink.
bool sameWithinRounding(std::string_view element, std::string_view attribute, const std::string& before,
                        const std::string& after, double shrink)
{
    // Group 1 is the number and group 4 its unit; numbers are found anywhere in the value,
    // including digits inside names.
    static const std::regex number(R"(([-+]?(\d+\.?\d*|\.\d+)([eE][-+]?\d+)?)(cm|mm|in|pt|pc|px|%)?)");
    std::sregex_iterator b(before.begin(), before.end(), number), a(after.begin(), after.end(), number), end;
    // bAt and aAt mark where the text after the previous number starts in each value.
    std::size_t bAt = 0, aAt = 0;
    for (; b != end && a != end; ++b, ++a) {
        // The text between numbers and each number's unit must be identical; only the digits may
        // move.
        if (before.substr(bAt, b->position() - bAt) != after.substr(aAt, a->position() - aAt) || (*b)[4] != (*a)[4])
            return false;
        double tolerance = roundingOf(element, attribute, (*b)[4].str());
        // For a unitless number that went through a shrink below one half the bound grows to 0.5 /
        // shrink + 0.5: at 0.25 that gives 2.5; at 0.4 it gives 1.75, which raises the sz bound of
        // 1 but not the plain bound of 2.
        if ((*b)[4].str().empty() && shrink < 0.5)
            tolerance = std::max(tolerance, 0.5 / shrink + 0.5);
        // Example: sz "1350" against "1351" passes with tolerance 1, while "12.00pt" against
        // "12.02pt" fails since 0.02 exceeds 0.01; the 1e-9 absorbs floating-point error in the
        // subtraction.
        if (std::abs(std::strtod((*b)[1].str().c_str(), nullptr) - std::strtod((*a)[1].str().c_str(), nullptr)) > tolerance + 1e-9)
            return false;
        bAt = b->position() + b->length();
        aAt = a->position() + a->length();
    }
    // Both values must run out of numbers together and end with the same text, so an extra number
    // on either side is a difference.
    return b == end && a == end && before.substr(bAt) == after.substr(aAt);
}

// Holds the first difference found; once it is set every further step returns without looking, so
// the report names the earliest difference in document order. restoring and shrink must be set
// before nodes is called.
class TreeComparison {
public:
    // Empty until a difference is found; then a where() path, a colon and what changed.
    std::optional<std::string> difference;
    bool restoring = false;  // numbers may differ by rounding, the page record may have been added
    double shrink = 1;       // the smallest factor the content went through on the way

    // Entry point: compares two nodes of any kind, recursing through the children of elements and
    // documents.
    void nodes(const pugi::xml_node& before, const pugi::xml_node& after)
    {
        if (difference)
            return;
        // Kinds must match, so text that became CDATA, or a comment that became text, is a
        // difference.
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
            // The XML declaration's pseudo-attributes are paired and judged like element
            // attributes, under the same mode.
            return attributes(before, after, false);
        case pugi::node_pi:
            // Instruction bodies are compared after line-end normalisation, so a body rewritten
            // with LF instead of CR LF still matches.
            if (std::string_view(before.name()) != after.name() || asRead(before.value()) != asRead(after.value()))
                return differ(after, "an instruction changed");
            return;
        // Text, CDATA, comments and the doctype must keep their exact values; whitespace-only text
        // is among them because of the parse options.
        default:
            if (std::string_view(before.value()) != after.value())
                return differ(after, "\"" + std::string(before.value()) + "\" became \"" + after.value() + "\"");
        }
    }

private:
    // Records only the first difference; later calls from tail checks leave it alone.
    void differ(const pugi::xml_node& at, const std::string& what)
    {
        if (!difference)
            difference = where(at) + ": " + what;
    }

    // Pairs attributes by position, so a reordering shows as a renamed attribute. With copy set,
    // an attribute whose local name is name may change freely, which lets a copied page layout
    // carry a new name.
    void attributes(const pugi::xml_node& before, const pugi::xml_node& after, bool copy)
    {
        pugi::xml_attribute b = before.first_attribute();
        pugi::xml_attribute a = after.first_attribute();
        for (; b && a; b = b.next_attribute(), a = a.next_attribute()) {
            if (std::string_view(b.name()) != a.name())
                return differ(after, std::string("the attribute ") + b.name() + " became " + a.name());
            const std::string was = b.value(), is = a.value();
            const bool renamedCopy = copy && localName(a.name()) == "name";
            // The slide size type names the page; it is no geometry to restore.
            const bool allowed = restoring ? localName(a.name()) == "type"
                                                 || sameWithinRounding(localName(after.name()), localName(a.name()), was, is, shrink)
                                           : allowedValueChange(localName(a.name()), was, is);
            // An unchanged value always passes; a changed one must be a renamed copy's name or
            // allowed by the current mode's rule.
            if (was != is && !renamedCopy && !allowed)
                return differ(after, std::string(a.name()) + "=\"" + was + "\" became \"" + is + "\"");
        }
        // Attributes left over on the original side were dropped by the rewrite.
        if (b)
            return differ(after, std::string("the attribute ") + b.name() + " was lost");
        // Extra attributes on the rewritten side may only be type when restoring, or type and
        // firstSlideNum when rotating.
        for (; a; a = a.next_attribute()) {
            if (restoring ? localName(a.name()) != "type" : !allowedAddedAttribute(localName(a.name())))
                return differ(after, std::string("the attribute ") + a.name() + " was added");
        }
    }

    // The children in order; an element the mapping may add is passed over.
    void children(const pugi::xml_node& before, const pugi::xml_node& after)
    {
        // Walks both sibling lists in step; previousElement is the last rewritten element that was
        // paired, the one a page-layout copy is checked against.
        pugi::xml_node b = before.first_child();
        pugi::xml_node a = after.first_child();
        pugi::xml_node previousElement;
        while (b && a && !difference) {
            // When restoring, a page record in the original has no counterpart and is stepped
            // over.
            if (restoring && isPageRecord(b)) {
                b = b.next_sibling();
                continue;
            }
            // A rewritten element the mapping may add is skipped only when it does not itself
            // match the original node here, so one the original already had is paired instead of
            // passed over.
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
        // Elements the mapping may add after the last pair are accepted.
        while (a && !difference && addedByMapping(a, previousElement))
            a = a.next_sibling();
        // Likewise page records left at the end of the original when restoring.
        while (b && restoring && isPageRecord(b))
            b = b.next_sibling();
        // Whatever remains is reported once, the original side checked first.
        if (b)
            differ(b, "lost");
        else if (a)
            differ(a, "added");
    }

    // Trial comparison on a fresh object with the same mode and shrink, so a mismatch found while
    // looking ahead never becomes this comparison's difference.
    bool matches(const pugi::xml_node& before, const pugi::xml_node& after) const
    {
        TreeComparison comparison;
        comparison.restoring = restoring;
        comparison.shrink = shrink;
        comparison.nodes(before, after);
        return !comparison.difference;
    }

    // Non-elements are never skipped. Page records may be skipped in both modes; restoring allows
    // nothing else, while rotating also allows notesSz and a page-layout that repeats the element
    // just before it.
    bool addedByMapping(const pugi::xml_node& node, const pugi::xml_node& previousElement)
    {
        if (node.type() != pugi::node_element)
            return false;
        const std::string_view name = localName(node.name());
        if (isPageRecord(node))
            return true;
        if (restoring)
            return false;
        if (name == "notesSz")
            return true;
        // The copy must follow an element with the same qualified name and equal it in attributes
        // and children but for a name attribute; the check runs on a fresh comparison in rotation
        // mode.
        if (name != "page-layout" || !previousElement || std::string_view(previousElement.name()) != node.name())
            return false;
        TreeComparison copy;
        copy.attributes(previousElement, node, true);
        copy.children(previousElement, node);
        return !copy.difference;
    }
};

// parse_full keeps declarations, instructions, comments and the doctype, and parse_ws_pcdata keeps
// whitespace-only text, so the layout between elements is compared too.
bool parses(pugi::xml_document& document, const std::string& bytes)
{
    const unsigned everything = pugi::parse_full | pugi::parse_ws_pcdata;
    return static_cast<bool>(document.load_buffer(bytes.data(), bytes.size(), everything));
}

// Case-insensitive: "Slide1.XML" and "_rels/.rels" both count.
bool isXmlName(std::string name)
{
    for (char& c : name)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return name.ends_with(".xml") || name.ends_with(".rels");
}

}  // namespace

// A parse failure is reported before any comparison, the original's first; otherwise the result is
// the first difference in rotation mode, or nothing.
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

// As treeDifference, but in restoring mode with the given shrink.
std::optional<std::string> restoredDifference(const std::string& original, const std::string& restored, double shrink)
{
    pugi::xml_document before, after;
    if (!parses(before, original))
        return "the original does not parse";
    if (!parses(after, restored))
        return "the restored part does not parse";
    TreeComparison comparison;
    comparison.restoring = true;
    comparison.shrink = shrink;
    comparison.nodes(before, after);
    return comparison.difference;
}

void expectRestored(const std::string& originalPath, const std::string& restoredPath, double shrink)
{
    // Packages are recognised by their leading "PK"; any other file is compared as a single XML
    // document.
    if (!readFile(originalPath).starts_with("PK")) {
        const auto difference = restoredDifference(readFile(originalPath), readFile(restoredPath), shrink);
        EXPECT_FALSE(difference) << *difference;
        return;
    }
    int compared = 0;
    for (const RawEntry& entry : rawEntries(originalPath)) {
        // settings.xml is left out, along with every entry that is not XML.
        if (!isXmlName(entry.name) || entry.name == "settings.xml")
            continue;
        SCOPED_TRACE(entry.name);
        const std::string before = entryBytes(originalPath, entry.name);
        const std::string after = entryBytes(restoredPath, entry.name);
        // Counted before the equality check, so parts that came back byte for byte still satisfy
        // the final expectation that at least one XML part was compared.
        ++compared;
        if (before == after)
            continue;
        const auto difference = restoredDifference(before, after, shrink);
        EXPECT_FALSE(difference) << *difference;
    }
    EXPECT_GT(compared, 0);
}

// Replaces each quoted value after an equals sign with the sign alone, keeping the spaces before
// it: x = '914400' y="1" becomes x = y=. The pattern does not know markup, so quoted text after an
// equals sign in the declaration or in element text goes too.
std::string withoutAttributeValues(const std::string& bytes)
{
    static const std::regex value(R"(=\s*("[^"]*"|'[^']*'))");
    return std::regex_replace(bytes, value, "=");
}

KeptCharacters expectEveryCharacterKept(const std::string& originalPath, const std::string& rotatedPath)
{
    KeptCharacters kept;
    // Byte-equal parts are not counted; a differing part counts once, also counts as byteIdentical
    // when it matches outside attribute values, and must show no tree difference.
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
    // Only XML entries present in both packages are compared; an entry the rotated deck lacks is
    // not reported here.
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
