#pragma once

#include <chrono>
#include <cstddef>
#include <ostream>
#include <string>

namespace veltrano::rotate {

// The progress line on a terminal: files done of the total, failures so far, the rate and the
// time left, redrawn in place at most four times a second. Not thread-safe: the caller holds
// its own lock around every call.
class Progress {
public:
    using Clock = std::chrono::steady_clock;

    Progress(std::ostream& terminal, std::size_t total);

    void fileDone(bool failure);
    // Draws when the last drawing is old enough.
    void drawIfDue();
    void draw();
    // Erases the line, so that other output can take its place; `draw` brings it back.
    void erase();

    // The line as drawn after `elapsed`, without the terminal's control characters.
    std::string line(Clock::duration elapsed) const;

private:
    std::ostream& terminal_;
    std::size_t total_;
    std::size_t done_ = 0;
    std::size_t failures_ = 0;
    Clock::time_point start_ = Clock::now();
    Clock::time_point lastDrawn_ {};
    bool drawn_ = false;
};

}  // namespace veltrano::rotate
