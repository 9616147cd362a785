/*
 * Counts finished files and failures, and redraws the progress line in place. Each drawing erases
 * the old line and then writes the text from line. fileDone only counts; drawing happens only when
 * the caller asks for it.
 */
#include "Progress.h"

#include <cstdio>

namespace veltrano::rotate {

namespace {

constexpr auto redrawInterval = std::chrono::milliseconds(250);

// Carriage return, then erase to the end of the line.
constexpr const char* eraseLine = "\r\x1b[K";

std::string clockTime(long long seconds)
{
    char text[32];
    // Hours appear only from one hour on: 3725 seconds give "1:02:05", and 125 give "2:05".
    if (seconds >= 3600)
        std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", seconds / 3600, seconds / 60 % 60, seconds % 60);
    else
        std::snprintf(text, sizeof text, "%lld:%02lld", seconds / 60, seconds % 60);
    return text;
}

}  // namespace

Progress::Progress(std::ostream& terminal, std::size_t total) : terminal_(terminal), total_(total) {}

void Progress::fileDone(bool failure)
{
    ++done_;
    if (failure)
        ++failures_;
}

void Progress::drawIfDue()
{
    if (Clock::now() - lastDrawn_ >= redrawInterval)
        draw();
}

void Progress::erase()
{
    // Writes nothing when the line is not on screen, so erasing twice in a row leaves the terminal
    // as it was.
    if (drawn_)
        terminal_ << eraseLine << std::flush;
    drawn_ = false;
}

void Progress::draw()
{
    const auto now = Clock::now();
    terminal_ << eraseLine << line(now - start_) << std::flush;
    lastDrawn_ = now;
    drawn_ = true;
}

std::string Progress::line(Clock::duration elapsed) const
{
    std::string text = std::to_string(done_) + "/" + std::to_string(total_) + " files, "
                     + std::to_string(failures_) + (failures_ == 1 ? " failure" : " failures");
    const double seconds = std::chrono::duration<double>(elapsed).count();
    // Rate and time left need at least one file done and some time passed, which keeps both
    // divisions away from zero. For example, 10 of 30 files in 4 s give 2.5 files/s and 20 / 2.5 =
    // 8 s left, shown as "0:08".
    if (done_ > 0 && seconds > 0) {
        const double rate = static_cast<double>(done_) / seconds;
        char figure[32];
        std::snprintf(figure, sizeof figure, "%.1f", rate);
        text += std::string(", ") + figure + " files/s, "
              + clockTime(static_cast<long long>(static_cast<double>(total_ - done_) / rate + 0.5)) + " left";
    }
    return text;
}

}  // namespace veltrano::rotate
