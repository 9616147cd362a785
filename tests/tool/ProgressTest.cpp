// The progress line: on a terminal only, counting, throttled, and gone when the run ends.
#include "Progress.h"
#include "ToolProcess.h"

#include "DeckBuilder.h"
#include "Scratch.h"

#include <gtest/gtest.h>

#include <sstream>

namespace veltrano::rotate::testing {
namespace {

using engine::testing::ScratchFolder;
using namespace std::chrono_literals;

// 250 of 4000 files done with one failure: at 100 s that is 2.5 files/s and 3750 / 2.5 = 1500 s,
// 25:00 left; at 10 s, 25.0 files/s and 150 s, 2:30 left; at 1000 s, 0.25 files/s, shown as 0.2,
// and 15000 s, 4:10:00 left.
TEST(Progress, ShowsFilesFailuresRateAndTimeLeft)
{
    std::ostringstream terminal;
    Progress progress(terminal, 4000);
    // With nothing done yet there is no rate, so neither a rate nor a time left is shown.
    EXPECT_EQ(progress.line(0s), "0/4000 files, 0 failures");
    for (int i = 0; i < 250; ++i)
        progress.fileDone(i == 7);
    EXPECT_EQ(progress.line(100s), "250/4000 files, 1 failure, 2.5 files/s, 25:00 left");
    EXPECT_EQ(progress.line(10s), "250/4000 files, 1 failure, 25.0 files/s, 2:30 left");
    EXPECT_EQ(progress.line(1000s), "250/4000 files, 1 failure, 0.2 files/s, 4:10:00 left");
}

TEST(Progress, RedrawsInPlaceAtMostFourTimesASecond)
{
    std::ostringstream terminal;
    Progress progress(terminal, 1000);
    // This first drawing is forced; only the drawIfDue calls are throttled.
    progress.draw();
    for (int i = 0; i < 1000; ++i) {
        progress.fileDone(false);
        progress.drawIfDue();
    }
    progress.erase();
    const std::string drawn = terminal.str();
    // The first drawing and, unless this machine stalled for a quarter second, no other.
    EXPECT_EQ(drawn.rfind("\r\x1b[K0/1000 files, 0 failures", 0), 0u) << drawn;
    // One carriage return for the first drawing, one for the erase and one to spare for a stalled
    // machine.
    EXPECT_LE(std::count(drawn.begin(), drawn.end(), '\r'), 3);
    EXPECT_TRUE(drawn.ends_with("\r\x1b[K")) << drawn;  // erased at the end
}

// The same three decks are run twice: first with standard error on a pseudo-terminal, then with it
// redirected.
TEST(Progress, AppearsOnATerminalAndNowhereElse)
{
    ScratchFolder scratch;
    std::vector<std::string> decks;
    for (const char* name : {"a.pptx", "b.pptx", "c.pptx"}) {
        decks.push_back(scratch.file(name));
        engine::testing::buildDeck(decks.back());
    }
    const std::string summary = "3 files: 3 re-oriented, 0 already as asked, 0 refused, 0 failed";

    const ToolRun onTerminal = runTool({"-r", scratch.path().string()}, {.errorsOnTerminal = true});
    EXPECT_EQ(onTerminal.exitCode, 0);
    EXPECT_EQ(onTerminal.err.rfind("\r\x1b[K0/3 files, 0 failures", 0), 0u) << onTerminal.err;
    EXPECT_TRUE(onTerminal.err.ends_with("\r\x1b[K")) << onTerminal.err;
    // The progress line goes to standard error only, so standard output holds exactly the file
    // lines and the summary.
    EXPECT_EQ(linesOf(onTerminal.out), (std::vector<std::string> {"re-oriented: " + decks[0], "re-oriented: " + decks[1],
                                                                  "re-oriented: " + decks[2], summary}));

    // The first run already made these decks portrait, so all three now come out as already as
    // asked.
    const ToolRun redirected = runTool({"-r", scratch.path().string()});
    EXPECT_EQ(redirected.err, "");
    EXPECT_EQ(linesOf(redirected.out).back(),
              "3 files: 0 re-oriented, 3 already as asked, 0 refused, 0 failed");
}

}  // namespace
}  // namespace veltrano::rotate::testing
