// veltrano-rotate as a user runs it: one line per file, exit status 0 only when all were done.
#include "ToolProcess.h"

#include "DeckBuilder.h"
#include "DeckChecks.h"
#include "Scratch.h"
#include "ppt/PptDeckBuilder.h"

#include <gtest/gtest.h>

namespace veltrano::rotate::testing {
namespace {

using engine::testing::buildDeck;
using engine::testing::buildPptDeck;
using engine::testing::pageSizesOnDisk;
using engine::testing::PptFlaw;
using engine::testing::PptRecipe;
using engine::testing::ScratchFolder;
using engine::testing::widescreen;

// Lines follow the order in which the files are named, not their sorted names, and a single
// refusal is enough to make the exit status 1.
TEST(Run, ReorientsEachFileAndReportsEveryFailure)
{
    ScratchFolder scratch;
    const std::string wide = scratch.file("wide.pptx");
    const std::string classic = scratch.file("classic deck.pptx");
    const std::string legacy = scratch.file("old.ppt");
    const std::string binary = scratch.file("binary.ppt");
    buildDeck(wide, widescreen());
    buildDeck(classic);
    PptRecipe powerPoint95;
    // This flaw makes the file read as PowerPoint 95 or older, which is refused; the other .ppt
    // deck is re-oriented.
    powerPoint95.flaw = PptFlaw::NoCurrentUser;
    buildPptDeck(legacy, powerPoint95);
    buildPptDeck(binary);

    // No options are given, so the run uses portrait slides, the default.
    const ToolRun result = runTool({wide, legacy, classic, binary});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.out, "re-oriented: " + wide + "\nrefused: " + legacy + ": The file \"" + legacy
                              + "\" is in the format of PowerPoint 95 or older, which Veltrano cannot change. "
                                "Save it as .pptx first. (failure 31002)\nre-oriented: "
                              + classic + "\nre-oriented: " + binary
                              + "\n4 files: 3 re-oriented, 0 already as asked, 1 refused, 0 failed\n");
    // Both OOXML decks end up 7.5 x 10 in in EMU, portrait 4:3.
    for (const std::string& deck : {wide, classic}) {
        const auto sizes = pageSizesOnDisk(deck);
        EXPECT_EQ(sizes.slideWidth, 6858000);
        EXPECT_EQ(sizes.slideHeight, 9144000);
    }

    // Running with --landscape turns the slides back, and with every file done the exit status is
    // 0.
    const ToolRun back = runTool({"--landscape", wide, classic});
    EXPECT_EQ(back.exitCode, 0) << back.out << back.err;
    EXPECT_EQ(pageSizesOnDisk(wide).slideWidth, 9144000);
    // Notes stay portrait, as the window's run leaves them.
    EXPECT_EQ(pageSizesOnDisk(wide).notesWidth, 6858000);
}

}  // namespace
}  // namespace veltrano::rotate::testing
