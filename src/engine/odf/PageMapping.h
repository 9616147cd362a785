#pragma once

#include "engine/Deck.h"
#include "engine/odf/Length.h"

#include <optional>
#include <string>
#include <string_view>

namespace veltrano::engine::odf {

// Maps content from one page size to another: one factor for both axes, so nothing distorts,
// and the result centred on the new page, so nothing falls off it. Lengths keep their unit.
struct PageMapping {
    double scale = 1;
    double offsetX = 0;  // EMU
    double offsetY = 0;  // EMU
    std::string_view unit = "cm";  // for lengths the mapping has to add

    static PageMapping between(const PageSize& from, const PageSize& to, std::string_view unit);
    bool identity() const { return scale == 1 && offsetX == 0 && offsetY == 0; }

    Length x(const Length& value) const { return moved(value, offsetX); }
    Length y(const Length& value) const { return moved(value, offsetY); }
    Length length(const Length& value) const { return value.scaled(scale); }

private:
    Length moved(const Length& value, double offset) const;
};

// Maps a draw:transform value ("rotate (0.5) translate (3cm 4cm)"). The shape's own box scales
// about the page origin, so every translation scales; the offset that centres the content joins
// the last step. Rotations, skews and scalings stay as written. Nothing when the value cannot be
// read.
std::optional<std::string> mapTransform(std::string_view transform, const PageMapping& mapping);

}  // namespace veltrano::engine::odf
