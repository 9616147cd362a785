#pragma once

#include "engine/Deck.h"
#include "engine/PageFit.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

namespace veltrano::engine {

// What the engine leaves in a deck whose page it changed: the page the deck had before its first
// change and the page written last. While the deck still has the written page, a later change
// maps from the page before, so that turning a deck back restores it instead of shrinking it
// again. The formats keep it where other programs ignore it (docs/engine.md, "The way back").
struct PageRecord {
    PageSize slideBefore;
    PageSize notesBefore;
    PageSize slideWritten;
    PageSize notesWritten;
    bool operator==(const PageRecord&) const = default;
};

// Our own namespace, for the element (OOXML) or the name of the settings (ODF) that hold it.
inline constexpr std::string_view pageRecordNamespace = "https://veltrano.example/2025/page-record";

// The record's numbers (EMU) by the names both formats store them under, and back: nothing when
// one is missing or is not a whole number.
std::array<std::pair<std::string_view, std::int64_t>, 8> pageRecordFields(const PageRecord& record);
std::optional<PageRecord> pageRecordFrom(const std::function<std::string_view(std::string_view name)>& valueOf);

// How one save maps the pages of each kind, and the record it leaves.
struct SaveMapping {
    PageFit slides;
    PageFit notes;
    std::optional<PageRecord> record;  // nothing when the page mapped from is no page to record
};

// `found` counts only while the deck still has the page it names as written and every page in it
// has positive sides of at most 56 in (it is outside input): then each kind maps as the page before
// would map to `wanted`, by way of undoing the mapping that wrote the current page. Otherwise it
// is stale, and each kind maps from `current` to `wanted` and the new record starts at `current`.
SaveMapping mappingForSave(const std::optional<PageRecord>& found, const PageLayout& current,
                           const PageLayout& wanted);

}  // namespace veltrano::engine
