#pragma once

#include "engine/Deck.h"

namespace veltrano::engine {

// How content moves from one page to another: one factor for both axes, so nothing distorts, and
// offsets (EMU) that centre it on the new page, so nothing falls off it. new = old * scale + offset.
struct PageFit {
    double scale = 1;
    double offsetX = 0;
    double offsetY = 0;

    static PageFit between(const PageSize& from, const PageSize& to);
    // The fit that undoes this one.
    PageFit inverse() const;
    // This fit applied to what `first` gave: again one factor and one offset per axis.
    PageFit after(const PageFit& first) const;
};

}  // namespace veltrano::engine
