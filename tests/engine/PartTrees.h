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
// one before it, and the defaults a deck relied on: text and tab sizes of text levels, text
// insets, table cell margins and line widths added to the elements that hold them, and where
// such an element was missing, the element with those alone. Nothing when there is no other difference; otherwise where the first one lies.
std::optional<std::string> treeDifference(const std::string& original, const std::string& rewritten);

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
