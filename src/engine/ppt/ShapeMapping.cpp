/*
 * Moves and scales the shapes of one page record when its size changes. mapPage finds the page's
 * Drawing, walks each OfficeArtDgContainer, and hands groups to mapGroup and lone shapes to
 * mapShape. mapShape maps client anchors by scale and offset, and scales the listed property
 * lengths by scale alone. Each result is rounded and must fit the field it came from, or WouldGrow
 * is thrown, so the stream changes only inside fixed-size fields.
 */
#include "engine/ppt/ShapeMapping.h"

#include "engine/PageFit.h"
#include "engine/ppt/Damage.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace veltrano::engine::ppt {

namespace {

// Shape properties ([MS-ODRAW] OfficeArtFOPT) that are lengths in EMU and follow the page.
constexpr std::uint16_t scaledProperties[] = {
    0x0081,  // dxTextLeft
    0x0082,  // dyTextTop
    0x0083,  // dxTextRight
    0x0084,  // dyTextBottom
    0x01CB,  // lineWidth
};
// The low 14 bits of a property id name the property; entries with the top bit set are skipped.
constexpr std::uint16_t propertyIdMask = 0x3FFF;
constexpr std::uint16_t complexFlag = 0x8000;
// Each property entry is a 2-byte id followed by a 4-byte value.
constexpr std::size_t propertySize = 6;

template <typename Field>
Field fitted(double value, const char* what)
{
    // Example: 1234.5 rounds to 1235, since halfway cases go away from zero; 40000 for an int16
    // field throws WouldGrow.
    const double rounded = std::round(value);
    if (rounded < std::numeric_limits<Field>::min() || rounded > std::numeric_limits<Field>::max())
        throw WouldGrow {std::string("a shape's ") + what + " would not fit its field."};
    return static_cast<Field>(rounded);
}

// An anchor ([MS-PPT] SmallRectStruct or RectStruct): top, left, right, bottom.
template <typename Field>
void mapAnchor(std::string& stream, std::size_t at, const PageMapping& mapping)
{
    constexpr std::size_t size = sizeof(Field);
    const double scale = mapping.scale;
    // Top and bottom take the vertical offset, left and right the horizontal one, matching the
    // field order. Example: with scale 0.5 and offsetX 100, a left of 1000 becomes 600.
    const double offsets[] = {mapping.offsetY, mapping.offsetX, mapping.offsetX, mapping.offsetY};
    for (std::size_t i = 0; i < 4; ++i) {
        const std::size_t field = at + i * size;
        // Old values are read as signed, so negative positions map correctly.
        const double old = size == 2 ? static_cast<std::int16_t>(readU16(stream, field))
                                     : static_cast<std::int32_t>(readU32(stream, field));
        const Field value = fitted<Field>(old * scale + offsets[i], "position");
        if constexpr (size == 2)
            writeU16(stream, field, static_cast<std::uint16_t>(value));
        else
            writeU32(stream, field, static_cast<std::uint32_t>(value));
    }
}

void mapAnchorRecord(std::string& stream, const Record& anchor, const PageMapping& mapping)
{
    // An 8-byte anchor holds four 16-bit values and a 16-byte one holds four 32-bit values.
    if (anchor.length == 8)
        mapAnchor<std::int16_t>(stream, anchor.body(), mapping);
    else if (anchor.length == 16)
        mapAnchor<std::int32_t>(stream, anchor.body(), mapping);
    else
        throw Damage {"a shape's anchor has an unknown size."};
}

void scaleProperties(std::string& stream, const Record& table, double scale)
{
    // The entry count is the record's instance. A count larger than the body can hold is damage,
    // so every entry read lies inside the record.
    const std::size_t count = table.versionAndInstance >> 4;
    if (count > table.length / propertySize)
        throw Damage {"a shape's property table is cut short."};
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t at = table.body() + i * propertySize;
        const std::uint16_t id = readU16(stream, at);
        if (id & complexFlag)
            continue;
        if (std::find(std::begin(scaledProperties), std::end(scaledProperties), id & propertyIdMask)
            == std::end(scaledProperties))
            continue;
        // These are lengths, not positions, so they take the scale but no offset. Example: at
        // scale 0.75, a line width of 12700 becomes 9525.
        const double old = static_cast<std::int32_t>(readU32(stream, at + 2));
        writeU32(stream, at + 2, static_cast<std::uint32_t>(fitted<std::int32_t>(old * scale, "line or inset")));
    }
}

void mapShape(std::string& stream, const Record& shape, const PageMapping& mapping, bool onPage)
{
    for (const Record& part : childrenOf(stream, shape)) {
        // Anchors move only when onPage is set, but property lengths are scaled for every shape.
        if (part.type == rt::OfficeArtClientAnchor && onPage)
            mapAnchorRecord(stream, part, mapping);
        else if (part.type == rt::OfficeArtFOPT || part.type == rt::OfficeArtTertiaryFOPT)
            scaleProperties(stream, part, mapping.scale);
    }
}

// The shapes of a group: the group's own shape comes first and is on the page when the group
// is; its members lie in the group's coordinates.
void mapGroup(std::string& stream, const Record& group, const PageMapping& mapping, bool onPage, int depth)
{
    // Nesting depth is capped at 64 so that the recursion stays bounded.
    if (depth > 64)
        throw Damage {"its groups are nested too deeply."};
    bool first = true;
    for (const Record& member : childrenOf(stream, group)) {
        // At depth 0 every member shape is on the page. In a nested group only the first member,
        // the group's own shape, is on the page, and groups nested inside it are passed as not on
        // the page.
        if (member.type == rt::OfficeArtSpContainer)
            mapShape(stream, member, mapping, onPage && (depth == 0 || first));
        else if (member.type == rt::OfficeArtSpgrContainer)
            mapGroup(stream, member, mapping, onPage && depth == 0, depth + 1);
        first = false;
    }
}

}  // namespace

PageMapping PageMapping::between(std::int64_t fromWidth, std::int64_t fromHeight, std::int64_t toWidth,
                                 std::int64_t toHeight)
{
    // PageFit supplies the scale and offsets, and they are kept as they are.
    const PageFit fit = PageFit::between({fromWidth, fromHeight}, {toWidth, toHeight});
    return {fit.scale, fit.offsetX, fit.offsetY};
}

void mapPage(std::string& stream, const Record& page, const PageMapping& mapping)
{
    const std::vector<Record> parts = childrenOf(stream, page);
    const Record* drawing = findChild(parts, rt::Drawing);
    // A page without a Drawing has nothing to map.
    if (!drawing)
        return;
    for (const Record& container : childrenOf(stream, *drawing)) {
        if (container.type != rt::OfficeArtDgContainer)
            continue;
        for (const Record& part : childrenOf(stream, container)) {
            // Only group and shape containers are mapped; other drawing records keep their bytes.
            if (part.type == rt::OfficeArtSpgrContainer)
                mapGroup(stream, part, mapping, true, 0);
            else if (part.type == rt::OfficeArtSpContainer)
                mapShape(stream, part, mapping, false);  // the background fills the page
        }
    }
}

}  // namespace veltrano::engine::ppt
