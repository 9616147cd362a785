#pragma once

#include "FileCollection.h"
#include "Options.h"
#include "Output.h"
#include "Progress.h"

#include <ostream>
#include <vector>

namespace veltrano::rotate {

// Where a run shows itself: result lines on `out`; the progress line, when there is one, on a
// terminal. When that terminal also shows `out` the progress line makes way for each result.
struct RunDisplay {
    std::ostream& out;
    Progress* progress = nullptr;
    bool progressSharesScreen = false;
};

// Works on every entry, `options.jobs` at a time, and writes each result as soon as it and all
// before it are done, so the lines come in entry order whatever the number of workers.
Tally runEntries(const std::vector<Entry>& entries, const Options& options, const RunDisplay& display);

}  // namespace veltrano::rotate
