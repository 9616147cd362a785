#pragma once

#include "FileRotation.h"

#include <cstddef>
#include <string>

namespace veltrano::rotate {

// How many files ended how.
struct Tally {
    std::size_t reoriented = 0;
    std::size_t alreadyAsAsked = 0;
    std::size_t refused = 0;
    std::size_t failed = 0;

    void add(Outcome outcome);
    std::size_t total() const { return reoriented + alreadyAsAsked + refused + failed; }
    bool allDone() const { return refused == 0 && failed == 0; }
};

// One file's line of text, without the line end: "re-oriented: FILE", "failed: FILE: REASON
// (failure N)", ...; a dry run says "would ..." and shows the page before and after.
std::string textLine(const FileResult& result, bool dryRun);

// One file as a JSON object on one line: path, result, dryRun, failure {number, description}
// when there is one, before and after {slideWidth, slideHeight (points), slideOrientation,
// notesOrientation ("landscape" or "portrait")} when known.
std::string jsonLine(const FileResult& result, bool dryRun);

// "N files: D re-oriented, U already as asked, R refused, F failed".
std::string summaryLine(const Tally& tally, bool dryRun);

}  // namespace veltrano::rotate
