#pragma once

#include "common/Failure.h"
#include "engine/Deck.h"

#include <optional>
#include <string>

namespace veltrano::rotate {

enum class Outcome { Reoriented, AlreadyAsAsked, Refused, Failed };

// Refused: a file the engine does not change (not a presentation, a format it cannot change,
// protected, signed, too large). Failed: everything else that went wrong (damaged, missing,
// read-only, a system failure).
Outcome outcomeOf(const Failure& failure);

// The page set-up as the object model reads it; lengths in points, orientations 1 landscape,
// 2 portrait.
struct PageState {
    double slideWidth = 0;
    double slideHeight = 0;
    int slideOrientation = 0;
    int notesOrientation = 0;
    bool operator==(const PageState&) const = default;
};

struct FileResult {
    std::string path;
    Outcome outcome = Outcome::Failed;
    std::optional<Failure> failure;  // for Refused and Failed
    std::optional<PageState> before;  // once the file was opened
    std::optional<PageState> after;   // when it was (or, in a dry run, would be) done
};

// The window's page set-up for one file, at `slideSize` (the window's is 4:3): first slide
// number 1, the slide orientation asked for, portrait notes; saved in place, or with `dryRun`
// only foreseen.
FileResult rotateFile(const std::string& path, const engine::PageSize& slideSize, int slideOrientation, bool dryRun);

}  // namespace veltrano::rotate
