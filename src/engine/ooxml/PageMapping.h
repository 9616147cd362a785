#pragma once

#include "engine/Deck.h"

#include <pugixml.hpp>

#include <cstdint>
#include <optional>
#include <string_view>

namespace veltrano::engine::ooxml {

// Maps content from one page size to another: one factor for both axes, so nothing distorts,
// and the result centred on the new page, so nothing falls off it.
struct PageMapping {
    double scale = 1;
    double offsetX = 0;
    double offsetY = 0;
    double oldWidth = 0;  // the page mapped from; none for a drawing inside a frame
    double oldHeight = 0;

    static PageMapping between(const PageSize& from, const PageSize& to);
    std::int64_t x(double value) const;
    std::int64_t y(double value) const;
    std::int64_t length(double value) const;
};

// Maps a slide, layout, master, notes page, notes master or handout master in place: the
// offset and extent of every shape on the page (a group's own, not its children's, which are
// in the group's coordinates), and the sizes that should shrink or grow with the page: font
// sizes, character and point spacing, line widths, text insets and indents, table columns and
// rows, and the defaults the page relies on for them (ooxml/ExplicitDefaults). A shape that lay
// wholly outside the old page stays outside the new one.
void mapPagePart(const pugi::xml_node& root, const PageMapping& mapping);

// Maps the drawing part of a SmartArt diagram (its shapes are in the coordinates of their
// frame): the shapes' offsets and extents and their text boxes by `frameScale`, the frame's own
// change, and the sizes above by `sizeScale`, the page's factor.
void mapDiagramDrawing(const pugi::xml_node& root, double frameScale, double sizeScale);

// Scales the sizes in points a chart part holds (text sizes, line widths, marker sizes) by the
// factor of its frame. Positions in a chart are fractions of the chart area and stay.
void scaleChart(const pugi::xml_node& root, double scale);

// Scales only those sizes, everywhere below `root` (the presentation's default text style, whose
// defaults are written first).
void scaleSizes(const pugi::xml_node& root, double scale);

// A coordinate as OOXML writes it: EMU, or in strict files also a number with a unit
// ("2.5in", "12.7mm"). Returns EMU.
std::optional<double> parseCoordinate(std::string_view text);

}  // namespace veltrano::engine::ooxml
