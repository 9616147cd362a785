// veltrano-rotate: re-orients presentation files in place, many at a time, through the same
// object-model calls and page set-up as the window's run.
#include "FileCollection.h"
#include "Options.h"
#include "Progress.h"
#include "Run.h"
#include "engine/ProcessSetup.h"

#include <unistd.h>

#include <iostream>
#include <optional>

using namespace veltrano::rotate;

int main(int argc, char** argv)
{
    veltrano::engine::prepareProcessForEngine();

    const auto commandLine = parseCommandLine(argc, argv);
    if (const auto* answer = std::get_if<ImmediateAnswer>(&commandLine)) {
        (answer->exitCode == exitAllDone ? std::cout : std::cerr) << answer->text;
        return answer->exitCode;
    }
    const Options& options = std::get<Options>(commandLine);

    const std::vector<Entry> entries = collectEntries(options.paths, {options.recursive, options.followLinks});
    std::optional<Progress> progress;
    if (::isatty(STDERR_FILENO))
        progress.emplace(std::cerr, entries.size());
    const Tally tally = runEntries(entries, options,
                                   {std::cout, progress ? &*progress : nullptr, ::isatty(STDOUT_FILENO) == 1});
    std::cout.flush();
    // With --json standard output holds nothing but the files' objects.
    (options.json ? std::cerr : std::cout) << summaryLine(tally, options.dryRun) << std::endl;
    return tally.allDone() ? exitAllDone : exitSomeNotDone;
}
