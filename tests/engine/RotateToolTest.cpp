// veltrano-rotate as a user runs it: one line per file, exit status 0 only when all were done.
// Folders, jobs, dry run and JSON are tested in tests/tool.
#include "DeckBuilder.h"
#include "DeckChecks.h"
#include "Process.h"
#include "Scratch.h"
#include "ppt/PptDeckBuilder.h"

#include <gtest/gtest.h>

namespace veltrano::engine {
namespace {

using testing::runProgram;

// The refused .ppt sits second in the argument list, so the expected output shows that one refusal
// is reported in its place and the files after it are still re-oriented.
TEST(RotateTool, ReorientsEachFileAndReportsEveryFailure)
{
    testing::ScratchFolder scratch;
    const std::string wide = scratch.file("wide.pptx");
    const std::string classic = scratch.file("classic deck.pptx");
    const std::string legacy = scratch.file("old.ppt");
    const std::string binary = scratch.file("binary.ppt");
    testing::buildDeck(wide, testing::widescreen());
    testing::buildDeck(classic);
    testing::PptRecipe powerPoint95;
    // This flaw makes the builder write a .ppt that the tool refuses as PowerPoint 95 or older, as
    // the expected output below spells out.
    powerPoint95.flaw = testing::PptFlaw::NoCurrentUser;
    testing::buildPptDeck(legacy, powerPoint95);
    testing::buildPptDeck(binary);

    const auto result = runProgram({VELTRANO_ROTATE_PATH, wide, legacy, classic, binary});
    // One refused file makes the whole run exit with 1 even though the other three succeeded.
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.output, "re-oriented: " + wide + "\nrefused: " + legacy + ": The file \"" + legacy
                                 + "\" is in the format of PowerPoint 95 or older, which Veltrano cannot change. "
                                   "Save it as .pptx first. (failure 31002)\nre-oriented: "
                                 + classic + "\nre-oriented: " + binary
                                 + "\n4 files: 3 re-oriented, 0 already as asked, 1 refused, 0 failed\n");
    // Both .pptx decks, the widescreen one and the classic one, end up 6858000 x 9144000 EMU, that
    // is 7.5 x 10 in.
    for (const std::string& deck : {wide, classic}) {
        const auto sizes = testing::pageSizesOnDisk(deck);
        EXPECT_EQ(sizes.slideWidth, 6858000);
        EXPECT_EQ(sizes.slideHeight, 9144000);
    }

    // Running again with --landscape turns the two portrait decks back, and exit status 0 shows
    // that every file was done.
    const auto back = runProgram({VELTRANO_ROTATE_PATH, "--landscape", wide, classic});
    EXPECT_EQ(back.exitCode, 0) << back.output;
    EXPECT_EQ(testing::pageSizesOnDisk(wide).slideWidth, 9144000);
    // Notes stay portrait, as the window's run leaves them.
    EXPECT_EQ(testing::pageSizesOnDisk(wide).notesWidth, 6858000);
}

TEST(RotateTool, RefusesToRunWithoutFilesOrWithUnknownOptions)
{
    // Both a run with no files and one with an unknown option must exit with 2 and print the usage
    // text.
    for (const auto& arguments : {std::vector<std::string> {VELTRANO_ROTATE_PATH},
                                  std::vector<std::string> {VELTRANO_ROTATE_PATH, "--sideways", "x.pptx"}}) {
        const auto result = runProgram(arguments);
        EXPECT_EQ(result.exitCode, 2);
        EXPECT_NE(result.output.find("Usage: veltrano-rotate"), std::string::npos);
    }
}

}  // namespace
}  // namespace veltrano::engine
