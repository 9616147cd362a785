/*
 * Runs every entry through the worker pool and passes each result to one OrderedPrinter, whose
 * mutex serializes printing, tallying and the progress line. A result waits in its entry's slot
 * until every earlier one has arrived.
 */
#include "Run.h"

#include "WorkerPool.h"

#include <mutex>
#include <optional>

namespace veltrano::rotate {

namespace {

// Takes results in any order from the workers and prints them in entry order.
class OrderedPrinter {
public:
    OrderedPrinter(std::size_t count, const Options& options, const RunDisplay& display)
        : results_(count), options_(options), display_(display)
    {
    }

    void deliver(std::size_t index, FileResult result)
    {
        const std::lock_guard lock(mutex_);
        const bool failure = result.failure.has_value();
        results_[index] = std::move(result);
        // Only the result at next_ can release lines. If results arrive as 2, 0, 1, then 2 waits,
        // 0 prints alone, and 1 prints together with 2.
        const bool lineDue = index == next_;
        // A progress line on the same screen is erased first so that result lines do not land
        // after it.
        if (lineDue && display_.progress && display_.progressSharesScreen)
            display_.progress->erase();
        for (; next_ < results_.size() && results_[next_]; ++next_) {
            const FileResult& ready = *results_[next_];
            tally_.add(ready.outcome);
            display_.out << (options_.json ? jsonLine(ready, options_.dryRun) : textLine(ready, options_.dryRun))
                         << '\n';
            results_[next_].reset();  // the line is out; keep no more than the ones waiting
        }
        if (lineDue)
            display_.out.flush();
        if (display_.progress) {
            display_.progress->fileDone(failure);
            // A line that was erased is drawn again at once; otherwise redraws stay limited by
            // drawIfDue.
            if (lineDue && display_.progressSharesScreen)
                display_.progress->draw();
            else
                display_.progress->drawIfDue();
        }
    }

    Tally tally() const { return tally_; }

private:
    std::mutex mutex_;
    std::vector<std::optional<FileResult>> results_;
    std::size_t next_ = 0;
    Tally tally_;
    const Options& options_;
    const RunDisplay& display_;
};

}  // namespace

Tally runEntries(const std::vector<Entry>& entries, const Options& options, const RunDisplay& display)
{
    OrderedPrinter printer(entries.size(), options, display);
    if (display.progress)
        display.progress->draw();
    forEachIndex(entries.size(), options.jobs, [&](std::size_t i) {
        const Entry& entry = entries[i];
        // An entry that already has a problem is never opened: its outcome comes from the problem,
        // which also becomes its failure.
        if (entry.problem) {
            FileResult result;
            result.path = entry.path;
            result.outcome = outcomeOf(*entry.problem);
            result.failure = entry.problem;
            printer.deliver(i, std::move(result));
        } else {
            printer.deliver(i, rotateFile(entry.path, options.slideSize, options.slideOrientation, options.dryRun));
        }
    });
    if (display.progress)
        display.progress->erase();
    // Read only after forEachIndex has returned, when no worker is still delivering.
    return printer.tally();
}

}  // namespace veltrano::rotate
