/*
 * Rewrites the geometry of draw shapes in place under a PageMapping. mapShapes walks a page's
 * element children, recursing through draw:g and draw:a with a depth count and skipping
 * presentation:notes. Every other element goes to mapShape, which maps its draw:transform through
 * mapTransform and then its svg geometry attributes. Frames also add their draw:object children to
 * the caller's list, with the mapping's scale. mapPlaceholders maps a page layout's placeholders
 * the same way, always as page positions.
 */
#include "engine/odf/ShapeMapping.h"

#include <array>

namespace veltrano::engine::odf {

namespace {

enum class Axis { X, Y, Extent };

struct GeometryAttribute {
    std::string_view name;
    Axis axis;
};

// Attributes not listed here, and those in namespaces other than svg, are never touched.
constexpr std::array<GeometryAttribute, 8> geometry = {{{"x", Axis::X},
                                                       {"y", Axis::Y},
                                                       {"x1", Axis::X},
                                                       {"y1", Axis::Y},
                                                       {"x2", Axis::X},
                                                       {"y2", Axis::Y},
                                                       {"width", Axis::Extent},
                                                       {"height", Axis::Extent}}};

// With a transform, positions are in the shape's frame before it: they scale, and the transform
// takes the offset. Without one they move as page positions.
bool mapGeometry(const pugi::xml_node& element, const Scope& scope, const PageMapping& mapping, bool asPositions)
{
    bool changed = false;
    for (pugi::xml_attribute attribute = element.first_attribute(); attribute; attribute = attribute.next_attribute()) {
        for (const GeometryAttribute& known : geometry) {
            if (!scope.names(attribute, ns::svg, known.name))
                continue;
            const auto value = Length::parse(attribute.value());
            // A value Length::parse rejects is left unchanged and ends the search for that
            // attribute.
            if (!value)
                break;
            Length mapped = mapping.length(*value);
            // Extents always go through mapping.length; x and y coordinates go through mapping.x
            // or mapping.y only when they are treated as page positions.
            if (asPositions && known.axis == Axis::X)
                mapped = mapping.x(*value);
            else if (asPositions && known.axis == Axis::Y)
                mapped = mapping.y(*value);
            attribute.set_value(mapped.text().c_str());
            changed = true;
            break;
        }
    }
    return changed;
}

bool mapShape(const pugi::xml_node& shape, const Scope& scope, const PageMapping& mapping)
{
    bool changed = false;
    bool transformed = false;
    if (pugi::xml_attribute transform = scope.attribute(shape, ns::draw, "transform")) {
        if (const auto mapped = mapTransform(transform.value(), mapping)) {
            transform.set_value(mapped->c_str());
            transformed = changed = true;
        }
    }
    // mapGeometry sits left of the || so it runs even when the transform already changed the
    // shape; when mapTransform gives nothing, the geometry is mapped as page positions.
    return mapGeometry(shape, scope, mapping, !transformed) || changed;
}

void addObjects(const pugi::xml_node& frame, const Scope& scope, double scale, std::vector<FramedObject>& objects)
{
    for (pugi::xml_node child = frame.first_child(); child; child = child.next_sibling()) {
        const Scope inner = scope.inside(child);
        if (inner.is(child, ns::draw, "object"))
            objects.push_back({child, inner, scale});
    }
}

bool mapChildren(const pugi::xml_node& parent, const Scope& scope, const PageMapping& mapping, const std::string& path,
                 int depth, std::vector<FramedObject>& objects)
{
    // The depth counts nested groups and links; past maxNesting the walk calls nestsTooDeeply with
    // the path.
    if (depth > maxNesting)
        nestsTooDeeply(path);
    bool changed = false;
    for (pugi::xml_node child = parent.first_child(); child; child = child.next_sibling()) {
        if (child.type() != pugi::node_element)
            continue;
        const Scope inner = scope.inside(child);
        if (inner.is(child, ns::presentation, "notes"))
            continue;
        // The recursive call comes first in the || so no subtree is skipped once something has
        // changed.
        if (inner.is(child, ns::draw, "g") || inner.is(child, ns::draw, "a"))
            changed = mapChildren(child, inner, mapping, path, depth + 1, objects) || changed;
        else
            changed = mapShape(child, inner, mapping) || changed;
        // A frame's own geometry was mapped just above through mapShape; its embedded objects are
        // only collected here.
        if (inner.is(child, ns::draw, "frame"))
            addObjects(child, inner, mapping.scale, objects);
    }
    return changed;
}

}  // namespace

bool mapShapes(const pugi::xml_node& page, const Scope& scope, const PageMapping& mapping, const std::string& path,
               std::vector<FramedObject>& objects)
{
    // An identity mapping returns before the walk, so in that case no objects are collected
    // either.
    if (mapping.identity())
        return false;
    return mapChildren(page, scope, mapping, path, 0, objects);
}

bool mapPlaceholders(const pugi::xml_node& pageLayout, const Scope& scope, const PageMapping& mapping)
{
    if (mapping.identity())
        return false;
    bool changed = false;
    for (pugi::xml_node child = pageLayout.first_child(); child; child = child.next_sibling()) {
        const Scope inner = scope.inside(child);
        // Only direct children of the layout are looked at.
        if (inner.is(child, ns::presentation, "placeholder"))
            changed = mapGeometry(child, inner, mapping, true) || changed;
    }
    return changed;
}

}  // namespace veltrano::engine::odf
