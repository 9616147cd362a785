/*
 * Writes default sizes into DrawingML and PresentationML elements that leave them unset, so later
 * scaling has a value to scale. The list-style helpers fill each level's defTabSz and its defRPr's
 * sz from the list's defPPr, or from the fixed defaults, and add level 1 where it is missing.
 * addShapeDefaults handles one element of a walk. It adds cell margins, text insets and line
 * widths only where the element lacks them and no theme line or inheriting placeholder supplies
 * them. No existing attribute is ever overwritten.
 */
#include "engine/ooxml/ExplicitDefaults.h"

#include "engine/ooxml/XmlNames.h"

#include <array>
#include <optional>
#include <string>

namespace veltrano::engine::ooxml {

namespace {

constexpr const char* textSize = "1800";     // hundredths of a point
// 914400 EMU make an inch and 12700 make a point, so 91440 is a tenth of an inch, 45720 a
// twentieth, and 9525 is 0.75 of a point.
constexpr const char* tabSize = "914400";    // EMU, as all lengths below
constexpr const char* sideInset = "91440";   // left and right, text boxes and table cells alike
constexpr const char* edgeInset = "45720";   // top and bottom
constexpr const char* lineWidth = "9525";

constexpr std::array<std::string_view, 9> levelNames = {"lvl1pPr", "lvl2pPr", "lvl3pPr", "lvl4pPr", "lvl5pPr",
                                                        "lvl6pPr", "lvl7pPr", "lvl8pPr", "lvl9pPr"};

// Nothing is added when plainAttribute finds the attribute already on the element.
void addAttribute(pugi::xml_node element, const char* name, const char* value)
{
    if (!plainAttribute(element, name))
        element.append_attribute(name).set_value(value);
}

// Matches by local name only, so any prefix or namespace qualifies, and the first matching element
// child wins.
pugi::xml_node childNamed(const pugi::xml_node& parent, std::string_view local)
{
    for (pugi::xml_node node = parent.first_child(); node; node = node.next_sibling()) {
        if (node.type() == pugi::node_element && localName(node) == local)
            return node;
    }
    return {};
}

// The prefix the part binds to DrawingML where `node` stands ("a:"), or nothing when none is in scope.
std::optional<std::string> drawingPrefix(const pugi::xml_node& node)
{
    for (pugi::xml_node scope = node; scope && scope.type() == pugi::node_element; scope = scope.parent()) {
        for (pugi::xml_attribute attribute = scope.first_attribute(); attribute; attribute = attribute.next_attribute()) {
            const std::string_view name = attribute.name();
            const std::string_view uri = attribute.value();
            // Only declarations binding the transitional or strict DrawingML URI count, and the
            // nearest element declaring one decides.
            if ((uri != drawingMl.transitional && uri != drawingMl.strict) || !name.starts_with("xmlns"))
                continue;
            if (name == "xmlns")
                return std::string();
            // Here the name starts with "xmlns" and is not "xmlns" itself, so index 5 exists;
            // "xmlns:a" gives "a:".
            if (name[5] == ':')
                return std::string(name.substr(6)) + ":";
        }
    }
    return std::nullopt;
}

std::string sameNamespaceName(const pugi::xml_node& sibling, std::string_view local)
{
    // Takes the sibling's prefix: "a:lvl1pPr" with "defRPr" gives "a:defRPr", and an unprefixed
    // sibling gives just "defRPr".
    return std::string(prefixOf(sibling.name())) + (prefixOf(sibling.name()).empty() ? "" : ":") + std::string(local);
}

// A new child placed before the first of `parent`'s children that the schema puts after it.
template <typename ComesAfter>
pugi::xml_node insertChild(pugi::xml_node parent, const std::string& name, ComesAfter comesAfter)
{
    for (pugi::xml_node node = parent.first_child(); node; node = node.next_sibling()) {
        // When no child has to follow the new one, it goes last.
        if (node.type() == pugi::node_element && comesAfter(localName(node)))
            return parent.insert_child_before(name.c_str(), node);
    }
    return parent.append_child(name.c_str());
}

bool isPlaceholder(const pugi::xml_node& shape)
{
    for (pugi::xml_node part = shape.first_child(); part; part = part.next_sibling()) {
        // Only the first child whose local name starts with "nv", such as nvSpPr or nvPicPr, is
        // checked for nvPr/ph.
        if (part.type() == pugi::node_element && localName(part).starts_with("nv"))
            return static_cast<bool>(childNamed(childNamed(part, "nvPr"), "ph"));
    }
    return false;
}

// A shape whose style refers to one of the theme's lines takes its width from there.
bool themeGivesLine(const pugi::xml_node& shape)
{
    const pugi::xml_attribute index = plainAttribute(childNamed(childNamed(shape, "style"), "lnRef"), "idx");
    // An lnRef idx of "0" names no theme line, so the shape still relies on the default width.
    return index && std::string_view(index.value()) != "0";
}

bool drawsLine(const pugi::xml_node& line)
{
    // A line with noFill, or with no fill child at all, draws nothing, so no width is added to it.
    return childNamed(line, "solidFill") || childNamed(line, "gradFill") || childNamed(line, "pattFill");
}

void addLevelDefaults(pugi::xml_node level, const char* size, const char* tabs)
{
    addAttribute(level, "defTabSz", tabs);
    pugi::xml_node characters = childNamed(level, "defRPr");
    if (!characters)
        characters = insertChild(level, sameNamespaceName(level, "defRPr"), [](std::string_view name) {
            return name == "extLst";
        });
    addAttribute(characters, "sz", size);
}

}  // namespace

void addListStyleDefaults(const pugi::xml_node& listStyle)
{
    if (!listStyle)
        return;
    const pugi::xml_node general = childNamed(listStyle, "defPPr");
    const pugi::xml_attribute generalSize = plainAttribute(childNamed(general, "defRPr"), "sz");
    const pugi::xml_attribute generalTabs = plainAttribute(general, "defTabSz");
    // The list's own defPPr values, where present, go to every level: a defRPr sz of "2400" in
    // defPPr gives each level that lacks sz a sz of 2400.
    const char* size = generalSize ? generalSize.value() : textSize;
    const char* tabs = generalTabs ? generalTabs.value() : tabSize;
    // Nearly all text is at level 1; a deeper level the list leaves out is left to the reader,
    // as adding it would have the whole part written anew for text few decks have.
    if (!childNamed(listStyle, levelNames[0])) {
        const std::optional<std::string> prefix = drawingPrefix(listStyle);
        // Without a DrawingML prefix in scope the new element's name cannot be formed, and then no
        // level is touched at all.
        if (!prefix)
            return;
        insertChild(listStyle, *prefix + std::string(levelNames[0]), [](std::string_view name) {
            // Placed right after defPPr, ahead of every other child.
            return name != "defPPr";
        });
    }
    for (const std::string_view name : levelNames) {
        if (const pugi::xml_node level = childNamed(listStyle, name))
            addLevelDefaults(level, size, tabs);
    }
}

void addMasterTextStyleDefaults(const pugi::xml_node& pageRoot)
{
    for (const char* name : {"notesStyle", "txStyles"}) {
        const pugi::xml_node styles = child(pageRoot, presentationMl, name);
        // notesStyle is itself a list style, while txStyles holds the three list styles named
        // below.
        if (std::string_view(name) == "notesStyle") {
            addListStyleDefaults(styles);
            continue;
        }
        for (const char* kind : {"titleStyle", "bodyStyle", "otherStyle"})
            addListStyleDefaults(child(styles, presentationMl, kind));
    }
}

void addShapeDefaults(const pugi::xml_node& element, bool placeholdersInherit)
{
    const std::string_view local = localName(element);
    if (local == "tc") {
        if (!childNamed(element, "tcPr"))
            insertChild(element, sameNamespaceName(element, "tcPr"), [](std::string_view name) { return name == "extLst"; });
    } else if (local == "tcPr") {
        addAttribute(element, "marL", sideInset);
        addAttribute(element, "marR", sideInset);
        addAttribute(element, "marT", edgeInset);
        addAttribute(element, "marB", edgeInset);
    } else if (local == "bodyPr") {
        const pugi::xml_node shape = element.parent().parent();
        // bodyPr sits in txBody inside the shape, so the grandparent is the shape, and only sp
        // bodies get insets.
        if (localName(shape) != "sp" || (placeholdersInherit && isPlaceholder(shape)))
            return;
        addAttribute(element, "lIns", sideInset);
        addAttribute(element, "tIns", edgeInset);
        addAttribute(element, "rIns", sideInset);
        addAttribute(element, "bIns", edgeInset);
    } else if (local == "ln") {
        const pugi::xml_node shape = element.parent().parent();
        const std::string_view kind = localName(shape);
        // Only a line in the shape properties of an sp, cxnSp or pic is considered.
        if (localName(element.parent()) != "spPr" || (kind != "sp" && kind != "cxnSp" && kind != "pic"))
            return;
        if (plainAttribute(element, "w") || !drawsLine(element) || themeGivesLine(shape)
            || (placeholdersInherit && isPlaceholder(shape)))
            return;
        addAttribute(element, "w", lineWidth);
    }
}

}  // namespace veltrano::engine::ooxml
