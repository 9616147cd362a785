#pragma once

#include "engine/PageSetup.h"
#include "engine/SlideSizes.h"

#include <string>
#include <variant>
#include <vector>

namespace veltrano::rotate {

inline constexpr int exitAllDone = 0;
inline constexpr int exitSomeNotDone = 1;
inline constexpr int exitBadUsage = 2;

// What a run is asked to do.
struct Options {
    int slideOrientation = engine::PageSetup::msoOrientationVertical;
    engine::PageSize slideSize = engine::namedSlideSizes[0].size;  // 4:3
    bool recursive = false;
    bool followLinks = false;
    unsigned jobs = 1;
    bool dryRun = false;
    bool json = false;
    std::vector<std::string> paths;
};

// A command line answered without running: help, version or a usage error. Exit code 0 prints
// the text on standard output, any other on standard error.
struct ImmediateAnswer {
    int exitCode = exitAllDone;
    std::string text;
};

std::variant<Options, ImmediateAnswer> parseCommandLine(int argc, char** argv);

// The number of processors this process may run on: the default for --jobs.
unsigned availableProcessors();

}  // namespace veltrano::rotate
