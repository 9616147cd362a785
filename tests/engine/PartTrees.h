#pragma once

#include <optional>
#include <string>

namespace veltrano::engine::testing {

// How a rewritten XML part differs from the one it was made from, read as a reader nobody here
// wrote would read it: every node (whitespace-only text too), every text, comment and processing
// instruction, every attribute's name in order. The only differences allowed are those the page
// mapping makes: a length, size or transform written with other numbers (and no other unit), a
// slide size type, a print orientation, a master page's page layout, the attributes `type` and
// `firstSlideNum` added, a notes size element added, a page layout added as a renamed copy of the
// one before it, the engine's page record added (presentation.xml's extension, ODF settings). Nothing when there is no other difference; otherwise where the first one lies.
std::optional<std::string> treeDifference(const std::string& original, const std::string& rewritten);

// How a part re-oriented and turned back to its page differs from the original: the same tree,
// but every number in an attribute (lengths, sizes, transforms) may be off by the rounding of the
// trips: 2 EMU, 1 hundredth of a point (OOXML sizes "sz", "spc", "kern", "spcPts", ODF "pt"),
// 0.002 cm (ODF lengths in other units). A whole number that went through a page that shrank the
// content by `shrink` below a half lost half a unit there: it may be off by 0.5 / shrink + 0.5.
// The page record may have been added in between.
std::optional<std::string> restoredDifference(const std::string& original, const std::string& restored,
                                              double shrink = 1);

// Expects (with gtest expectations) no restored difference in any XML part of the two decks but
// ODF settings, which hold the page record (in a flat file, the file itself).
void expectRestored(const std::string& originalPath, const std::string& restoredPath, double shrink = 1);

// The two parts with every attribute value taken out: equal when a rewrite changed nothing but values.
std::string withoutAttributeValues(const std::string& bytes);

struct KeptCharacters {
    int partsCompared = 0;        // XML parts whose bytes differ
    int byteIdentical = 0;        // of those, the ones equal outside their attribute values
};

// Expects (with gtest expectations) no tree difference in any XML part of the two decks whose bytes
// differ (in a flat file, the file itself).
KeptCharacters expectEveryCharacterKept(const std::string& originalPath, const std::string& rotatedPath);

}  // namespace veltrano::engine::testing
