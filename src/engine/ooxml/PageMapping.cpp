#include "engine/ooxml/PageMapping.h"

#include "engine/ooxml/ExplicitDefaults.h"
#include "engine/ooxml/XmlNames.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <string>

namespace veltrano::engine::ooxml {

namespace {

constexpr std::size_t mostScaledNames = 4;

struct ScaledAttributes {
    std::string_view element;
    std::array<std::string_view, mostScaledNames> attributes;  // the unused ones empty
    double minimum;
    double maximum;
};

constexpr double unbounded = 1e15;

// Sizes in the drawing namespace that follow the page. Font sizes and spacing are in hundredths
// of a point, the rest in EMU.
constexpr ScaledAttributes scaledAttributes[] = {
    {"rPr", {"sz", "spc", "kern"}, -unbounded, unbounded},
    {"defRPr", {"sz", "spc", "kern"}, -unbounded, unbounded},
    {"endParaRPr", {"sz", "spc", "kern"}, -unbounded, unbounded},
    {"ln", {"w"}, 0, 20116800},
    {"bodyPr", {"lIns", "tIns", "rIns", "bIns"}, -unbounded, unbounded},
    {"tcPr", {"marL", "marR", "marT", "marB"}, -unbounded, unbounded},
    {"spcPts", {"val"}, 0, 158400},
    {"gridCol", {"w"}, 0, unbounded},
    {"tr", {"h"}, 0, unbounded},
    {"tab", {"pos"}, -unbounded, unbounded},
    {"pPr", {"marL", "marR", "indent", "defTabSz"}, -unbounded, unbounded},
    {"defPPr", {"marL", "marR", "indent", "defTabSz"}, -unbounded, unbounded},
    {"lvl1pPr", {"marL", "marR", "indent", "defTabSz"}, -unbounded, unbounded},
    {"lvl2pPr", {"marL", "marR", "indent", "defTabSz"}, -unbounded, unbounded},
    {"lvl3pPr", {"marL", "marR", "indent", "defTabSz"}, -unbounded, unbounded},
    {"lvl4pPr", {"marL", "marR", "indent", "defTabSz"}, -unbounded, unbounded},
    {"lvl5pPr", {"marL", "marR", "indent", "defTabSz"}, -unbounded, unbounded},
    {"lvl6pPr", {"marL", "marR", "indent", "defTabSz"}, -unbounded, unbounded},
    {"lvl7pPr", {"marL", "marR", "indent", "defTabSz"}, -unbounded, unbounded},
    {"lvl8pPr", {"marL", "marR", "indent", "defTabSz"}, -unbounded, unbounded},
    {"lvl9pPr", {"marL", "marR", "indent", "defTabSz"}, -unbounded, unbounded},
    {"tc", {}, 0, 0},  // nothing of its own: a cell without properties has them added
};

// The rules by the length of their element's name: a node's name is compared with those of its
// length only, as most names have no rule at all.
constexpr std::size_t longestRuleName = 10;

struct RulesOfLength {
    std::array<std::uint8_t, std::size(scaledAttributes)> rules;
    std::size_t count;
};

constexpr auto rulesByLength = [] {
    std::array<RulesOfLength, longestRuleName + 1> byLength {};
    for (std::size_t rule = 0; rule < std::size(scaledAttributes); ++rule) {
        RulesOfLength& ofLength = byLength.at(scaledAttributes[rule].element.size());
        ofLength.rules[ofLength.count++] = static_cast<std::uint8_t>(rule);
    }
    return byLength;
}();

// Font sizes have their own bounds: 1 pt to 4000 pt.
constexpr double minFontSize = 100;
constexpr double maxFontSize = 400000;

void setNumber(pugi::xml_attribute attribute, std::int64_t value)
{
    char text[24];
    *std::to_chars(text, text + sizeof text - 1, value).ptr = '\0';
    attribute.set_value(text);
}

void scaleAttribute(pugi::xml_attribute attribute, const ScaledAttributes& rule, std::string_view name, double scale)
{
    const std::optional<double> value = parseCoordinate(attribute.value());
    if (!value)
        return;
    double scaled = *value * scale;
    if (name == "sz")
        scaled = std::clamp(scaled, minFontSize, maxFontSize);
    else
        scaled = std::clamp(scaled, rule.minimum, rule.maximum);
    setNumber(attribute, std::llround(scaled));
}

// One pass over the element's attributes for all of the rule's names; of an attribute written
// twice, only the first counts, as with plainAttribute.
void scaleAttributes(const pugi::xml_node& node, const ScaledAttributes& rule, double scale)
{
    const auto& names = rule.attributes;
    std::array<pugi::xml_attribute, mostScaledNames> found;
    std::array<bool, mostScaledNames> seen {};
    for (pugi::xml_attribute attribute = node.first_attribute(); attribute; attribute = attribute.next_attribute()) {
        const std::string_view name = attribute.name();
        for (std::size_t index = 0; index < names.size() && !names[index].empty(); ++index) {
            if (names[index] == name && !seen[index]) {
                found[index] = attribute;
                seen[index] = true;
                break;
            }
        }
    }
    for (std::size_t index = 0; index < names.size(); ++index) {
        if (seen[index])
            scaleAttribute(found[index], rule, names[index], scale);
    }
}

pugi::xml_node transformOf(const pugi::xml_node& shape)
{
    for (pugi::xml_node node = shape.first_child(); node; node = node.next_sibling()) {
        const std::string_view local = localName(node);
        if (local == "spPr" || local == "grpSpPr") {
            for (pugi::xml_node inner = node.first_child(); inner; inner = inner.next_sibling()) {
                if (localName(inner) == "xfrm")
                    return inner;
            }
            return {};
        }
        if (local == "xfrm")
            return node;
    }
    return {};
}

void mapExtent(const pugi::xml_node& node, const PageMapping& mapping)
{
    for (const char* name : {"cx", "cy"}) {
        pugi::xml_attribute attribute = plainAttribute(node, name);
        if (const auto value = parseCoordinate(attribute.value()); attribute && value)
            setNumber(attribute, std::max<std::int64_t>(0, mapping.length(*value)));
    }
}

// How far a box that lay wholly beyond an edge of the old page moves on that axis besides the fit:
// across the band the centring opened on its side, so that it stays outside the new page and
// keeps its place among the others beyond that edge. Nothing for a box that overlaps the page
// on that axis, or without a page (a drawing in a frame).
double bandShift(double position, double extent, double oldLength, double band)
{
    if (oldLength <= 0)
        return 0;
    if (position + extent < 0)
        return -band;
    if (position > oldLength)
        return band;
    return 0;
}

void mapBox(const pugi::xml_node& transform, const PageMapping& mapping)
{
    pugi::xml_node offset, extent;
    for (pugi::xml_node node = transform.first_child(); node; node = node.next_sibling()) {
        const std::string_view local = localName(node);
        if (local == "off")
            offset = node;
        else if (local == "ext")
            extent = node;
    }
    pugi::xml_attribute x = plainAttribute(offset, "x");
    pugi::xml_attribute y = plainAttribute(offset, "y");
    const auto oldX = parseCoordinate(x.value());
    const auto oldY = parseCoordinate(y.value());
    const double width = parseCoordinate(plainAttribute(extent, "cx").value()).value_or(0);
    const double height = parseCoordinate(plainAttribute(extent, "cy").value()).value_or(0);
    if (x && oldX)
        setNumber(x, mapping.x(*oldX) + std::llround(bandShift(*oldX, width, mapping.oldWidth, mapping.offsetX)));
    if (y && oldY)
        setNumber(y, mapping.y(*oldY) + std::llround(bandShift(*oldY, height, mapping.oldHeight, mapping.offsetY)));
    mapExtent(extent, mapping);
}

// `shapes` is the namespace of the tree's shapes: PresentationML on pages, the diagram drawing's
// own in a SmartArt drawing, whose shapes also carry the box of their text (txXfrm).
void mapShape(const pugi::xml_node& shape, const PageMapping& mapping, const Namespace& shapes)
{
    if (isElement(shape, markupCompatibility, "AlternateContent")) {
        for (pugi::xml_node branch = shape.first_child(); branch; branch = branch.next_sibling()) {
            for (pugi::xml_node inner = branch.first_child(); inner; inner = inner.next_sibling())
                mapShape(inner, mapping, shapes);
        }
        return;
    }
    // The tree's own nvGrpSpPr and grpSpPr are not shapes: their transform stays as it is.
    static constexpr std::string_view kinds[] = {"sp", "grpSp", "graphicFrame", "cxnSp", "pic", "contentPart"};
    if (shape.type() != pugi::node_element
        || std::find(std::begin(kinds), std::end(kinds), localName(shape)) == std::end(kinds)
        || !inNamespace(shape, shapes))
        return;
    mapBox(transformOf(shape), mapping);
    mapBox(child(shape, shapes, "txXfrm"), mapping);
}

void mapShapeTree(const pugi::xml_node& tree, const PageMapping& mapping, const Namespace& shapes)
{
    for (pugi::xml_node shape = tree.first_child(); shape; shape = shape.next_sibling())
        mapShape(shape, mapping, shapes);
}

// Marker sizes in charts are whole points, 2 to 72.
void scaleMarkerSizes(const pugi::xml_node& parent, double scale)
{
    const bool marker = isElement(parent, chartMl, "marker");
    for (pugi::xml_node node = parent.first_child(); node; node = node.next_sibling()) {
        if (node.type() != pugi::node_element)
            continue;
        if (marker && localName(node) == "size") {
            pugi::xml_attribute value = plainAttribute(node, "val");
            if (const auto size = parseCoordinate(value.value()); value && size)
                setNumber(value, std::clamp<std::int64_t>(std::llround(*size * scale), 2, 72));
        }
        scaleMarkerSizes(node, scale);
    }
}

// Names are short: byte by byte is cheaper than a call to memcmp.
bool sameName(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i] != b[i])
            return false;
    }
    return true;
}

// Whether a walk adds the defaults shapes rely on (ooxml/ExplicitDefaults), and whether beside
// placeholders, which inherit theirs on slides, layouts and notes pages.
enum class ShapeDefaults { None, Added, AddedBesidePlaceholders };

// pugixml's own walk over every node below a root, scaling the sizes of the rules' elements. Only
// elements whose local name has a rule ask for their namespace.
class SizeScaling : public pugi::xml_tree_walker {
public:
    SizeScaling(const pugi::xml_node& root, double scale, ShapeDefaults defaults)
        : scopes_(root), scale_(scale), defaults_(defaults)
    {
    }

    bool for_each(pugi::xml_node& node) override
    {
        scopes_.enter(node, depth());
        const std::string_view name = node.name();
        const std::string_view local = localName(name);
        if (local.size() > longestRuleName)
            return true;
        const RulesOfLength& candidates = rulesByLength[local.size()];
        for (std::size_t candidate = 0; candidate < candidates.count; ++candidate) {
            const ScaledAttributes& rule = scaledAttributes[candidates.rules[candidate]];
            if (!sameName(rule.element, local))
                continue;
            if (node.type() == pugi::node_element) {
                const std::string_view uri = scopes_.namespaceOfCurrent(prefixOf(name));
                if (uri != drawingMl.transitional && uri != drawingMl.strict)
                    break;
                if (defaults_ != ShapeDefaults::None)
                    addShapeDefaults(node, defaults_ == ShapeDefaults::AddedBesidePlaceholders);
                scaleAttributes(node, rule, scale_);
            }
            break;
        }
        return true;
    }

private:
    NamespaceScopes scopes_;
    double scale_;
    ShapeDefaults defaults_;
};

void scaleSizesBelow(const pugi::xml_node& root, double scale, ShapeDefaults defaults)
{
    SizeScaling scaling(root, scale, defaults);
    pugi::xml_node(root).traverse(scaling);
}

}  // namespace

PageMapping PageMapping::between(const PageSize& from, const PageSize& to)
{
    PageMapping mapping;
    if (from.width <= 0 || from.height <= 0)
        return mapping;
    const double width = static_cast<double>(from.width);
    const double height = static_cast<double>(from.height);
    mapping.scale = std::min(static_cast<double>(to.width) / width, static_cast<double>(to.height) / height);
    mapping.offsetX = (static_cast<double>(to.width) - width * mapping.scale) / 2;
    mapping.offsetY = (static_cast<double>(to.height) - height * mapping.scale) / 2;
    mapping.oldWidth = width;
    mapping.oldHeight = height;
    return mapping;
}

std::int64_t PageMapping::x(double value) const
{
    return std::llround(value * scale + offsetX);
}

std::int64_t PageMapping::y(double value) const
{
    return std::llround(value * scale + offsetY);
}

std::int64_t PageMapping::length(double value) const
{
    return std::llround(value * scale);
}

std::optional<double> parseCoordinate(std::string_view text)
{
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    double number = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (error != std::errc() || !std::isfinite(number) || std::fabs(number) > 1e13)
        return std::nullopt;
    const std::string_view unit(end, static_cast<std::size_t>(text.data() + text.size() - end));
    struct Unit {
        std::string_view name;
        double emu;
    };
    static constexpr Unit units[] = {{"", 1},         {"mm", 36000},   {"cm", 360000},
                                     {"in", 914400},  {"pt", 12700},   {"pc", 152400},
                                     {"pi", 152400}};
    for (const Unit& known : units) {
        if (unit == known.name)
            return number * known.emu;
    }
    return std::nullopt;
}

void scaleSizes(const pugi::xml_node& root, double scale)
{
    if (isElement(root, presentationMl, "defaultTextStyle"))
        addListStyleDefaults(root);
    scaleSizesBelow(root, scale, ShapeDefaults::None);
}

void mapPagePart(const pugi::xml_node& root, const PageMapping& mapping)
{
    mapShapeTree(child(child(root, presentationMl, "cSld"), presentationMl, "spTree"), mapping, presentationMl);
    // Placeholders on slides, layouts and notes pages inherit from a master what they lack.
    const std::string_view kind = localName(root);
    const bool master = kind == "sldMaster" || kind == "notesMaster" || kind == "handoutMaster";
    if (master)
        addMasterTextStyleDefaults(root);
    scaleSizesBelow(root, mapping.scale, master ? ShapeDefaults::Added : ShapeDefaults::AddedBesidePlaceholders);
}

void mapDiagramDrawing(const pugi::xml_node& root, double frameScale, double sizeScale)
{
    PageMapping inFrame;
    inFrame.scale = frameScale;
    mapShapeTree(child(root, diagramDrawing, "spTree"), inFrame, diagramDrawing);
    scaleSizesBelow(root, sizeScale, ShapeDefaults::Added);
}

void scaleChart(const pugi::xml_node& root, double scale)
{
    scaleSizesBelow(root, scale, ShapeDefaults::None);
    scaleMarkerSizes(root, scale);
}

}  // namespace veltrano::engine::ooxml
