#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace veltrano::engine::testing {

struct Box {
    double x = 0, y = 0, cx = 0, cy = 0;
};

struct PageSizes {
    double slideWidth = 0, slideHeight = 0, notesWidth = 0, notesHeight = 0;
};

// A qualified XML name without its prefix.
std::string_view localName(const char* name);

// What lies on disk, read without the engine.
std::string mainPartName(const std::string& deckPath);
PageSizes pageSizesOnDisk(const std::string& deckPath);
// The offset and extent of the top-level shapes of one page part, by shape name.
std::map<std::string, Box> topLevelBoxes(const std::string& deckPath, const std::string& partName);

// Checks (with gtest expectations) what a re-orientation must leave on disk: the same entries in
// the same order, every entry whose content did not change copied byte for byte (compressed
// bytes included), nothing rewritten but the presentation, pages, diagram drawings and charts,
// every top-level shape of every page mapped by one factor and centred, so it keeps its
// proportions and stays inside the new page when it was inside the old one; the shapes of every
// diagram drawing scaled with their frame and inside it when they were before; the text sizes,
// line widths and marker sizes of diagram drawings and charts scaled by their page's factor.
void expectFaithfulRotation(const std::string& originalPath, const std::string& rotatedPath);

}  // namespace veltrano::engine::testing
