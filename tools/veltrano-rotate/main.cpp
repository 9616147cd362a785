// veltrano-rotate: re-orients presentation files in place, many at a time, through the same
// object-model calls and page set-up as the window's run.
#include "FileCollection.h"
#include "Options.h"
#include "Progress.h"
#include "Run.h"

#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <iostream>
#include <optional>

using namespace veltrano::rotate;

int main(int argc, char** argv)
{
    // Over a file size limit a write must fail and be reported, not kill the process.
    std::signal(SIGXFSZ, SIG_IGN);
    // libzip turns every entry's time into a time_t with mktime. With TZ unset glibc looks at
    // /etc/localtime again on every call, holding a lock all workers share; naming that same zone
    // lets the calls pass straight through.
    ::setenv("TZ", ":/etc/localtime", 0);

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
