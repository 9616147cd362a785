#pragma once

#include "engine/Deck.h"

#include <array>
#include <cstdint>
#include <string_view>

namespace veltrano::engine {

// The page sizes the engine names, long side by short side, with the SlideSize value that stands
// for exactly that size: the OOXML slide size type and the .ppt size code written with it.
struct NamedSlideSize {
    std::string_view name;
    PageSize size;
    int kind;
};

inline constexpr std::array<NamedSlideSize, 5> namedSlideSizes {{
    {"4:3", {9144000, 6858000}, 1},     // on-screen show, 10 x 7.5 in
    {"16:9", {12192000, 6858000}, 15},  // widescreen, 13.333 x 7.5 in
    {"16:10", {10972800, 6858000}, 16}, // 12 x 7.5 in
    {"a4", {10692000, 7560000}, 3},     // 297 x 210 mm
    {"letter", {10058400, 7772400}, 2}, // 11 x 8.5 in
}};

// PowerPoint takes pages from 1 in to 56 in on a side.
inline constexpr std::int64_t smallestPageSide = 914400;
inline constexpr std::int64_t largestPageSide = 56 * 914400;

// The SlideSize value of a page of this size either way round: the named size's, else 7 (custom).
int kindOfSlideSize(const PageSize& size);

// A size as the user writes it: a name above (any case), or WIDTHxHEIGHT with a unit in, cm, mm
// or pt ("25.4x19.05cm", "960x540pt"). Throws failure 5 saying what is wrong, also for a side
// that is not from 1 in to 56 in.
PageSize parseSlideSize(std::string_view text);

}  // namespace veltrano::engine
