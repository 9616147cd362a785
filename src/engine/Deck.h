#pragma once

#include "common/Failure.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace veltrano::engine {

// Lengths are in EMU (914400 to the inch, 12700 to the point) whatever the format stores.
struct PageSize {
    std::int64_t width = 0;
    std::int64_t height = 0;
    bool operator==(const PageSize&) const = default;
};

// The page set-up of a deck as its file holds it.
struct PageLayout {
    PageSize slide;
    PageSize notes;
    int firstSlideNumber = 1;
    int slideSizeKind = 7;  // the SlideSize value: 1 on-screen 4:3, 7 custom, ...
    bool operator==(const PageLayout&) const = default;
};

// One opened deck in one file format: what each format contributes to the engine. The object
// model (Presentation, PageSetup) holds the rules of the page set-up; a Deck reads the layout
// from its file and writes a new one, mapping the content to the new page.
class Deck {
public:
    virtual ~Deck() = default;

    virtual PageLayout layout() const = 0;

    // `wanted` as `layout()` would read it once saved: sizes rounded to what the file's fields
    // hold, the size kind to one the format can name. Saves are asked for layouts made so.
    virtual PageLayout asStored(const PageLayout& wanted) const { return wanted; }

    // The failure Save reports when this deck must not be changed (protected by a password,
    // signed), or nothing.
    virtual std::optional<Failure> whyUnchangeable() const = 0;

    // Writes `wanted` (which differs from `layout()`) into the file in place, atomically.
    // Afterwards the Deck is spent: the caller opens the file again to go on.
    virtual void save(const PageLayout& wanted) = 0;
};

// Opens the deck in `path`, recognising its format by content; throws a Failure that says why
// when it is no deck the engine can change.
std::unique_ptr<Deck> openDeck(const std::string& path);

}  // namespace veltrano::engine
