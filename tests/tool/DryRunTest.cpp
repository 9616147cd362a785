// --dry-run and --json: a dry run writes nothing and foresees what the real run then does; the
// JSON a script reads parses and says what happened to each file.
#include "MixedSet.h"
#include "ToolProcess.h"

#include "DeckBuilder.h"
#include "DeckChecks.h"
#include "Scratch.h"

#include <nlohmann/json.hpp>
#include <gtest/gtest.h>

#include <sys/stat.h>

namespace veltrano::rotate::testing {
namespace {

using engine::testing::buildDeck;
using engine::testing::ScratchFolder;
using nlohmann::json;

std::vector<json> objectsOf(const std::string& text)
{
    std::vector<json> objects;
    for (const std::string& line : linesOf(text))
        objects.push_back(json::parse(line));
    return objects;
}

TEST(DryRun, WritesNothingAndForeseesExactlyWhatTheRunDoes)
{
    ScratchFolder scratch;
    const std::string set = scratch.file("set");
    buildMixedSet(set);
    // Read-only: refused only when there is something to write, as Save does.
    buildDeck(scratch.file("set/read-only.pptx"), engine::testing::widescreen());
    ::chmod(scratch.file("set/read-only.pptx").c_str(), 0444);
    const auto before = contentsBelow(set);
    const auto namesBefore = scratch.names();

    const ToolRun dry = runTool({"-r", "-n", "--json", set});
    EXPECT_EQ(contentsBelow(set), before);
    EXPECT_EQ(scratch.names(), namesBefore);
    const ToolRun real = runTool({"-r", "--json", set});
    EXPECT_EQ(dry.exitCode, real.exitCode);
    EXPECT_EQ(real.exitCode, 1);

    auto foreseen = objectsOf(dry.out);
    const auto done = objectsOf(real.out);
    ASSERT_EQ(foreseen.size(), 10u);
    ASSERT_EQ(done.size(), foreseen.size());
    for (std::size_t i = 0; i < done.size(); ++i) {
        EXPECT_EQ(foreseen[i].at("dryRun"), true);
        foreseen[i]["dryRun"] = false;
        EXPECT_EQ(foreseen[i], done[i]);
    }
    EXPECT_EQ(done[4].at("path"), scratch.file("set/read-only.pptx"));
    EXPECT_EQ(done[4].at("failure").at("number"), 70);
    EXPECT_NE(contentsBelow(set), before);
    EXPECT_EQ(real.err, "10 files: 5 re-oriented, 1 already as asked, 2 refused, 2 failed\n");
    EXPECT_EQ(dry.err, "10 files: 5 re-oriented, 1 already as asked, 2 refused, 2 failed (dry run: nothing was written)\n");

    // Done once, the same run foresees nothing left to change for the decks it turned.
    const auto again = objectsOf(runTool({"-r", "-n", "--json", set}).out);
    for (std::size_t i = 0; i < again.size(); ++i) {
        if (done[i].at("result") == "re-oriented") {
            EXPECT_EQ(again[i].at("result"), "already as asked") << again[i];
        }
    }
}

TEST(DryRun, JsonAndTextSayWhatHappenedToEachFile)
{
    ScratchFolder scratch;
    const std::string wide = scratch.file("wide.pptx");
    const std::string broken = scratch.file("broken.pptx");
    const std::string strangeName = scratch.file("caf\xe9.pptx");  // Latin-1, not UTF-8
    buildDeck(wide, engine::testing::widescreen());
    buildDeck(strangeName);
    engine::testing::writeFile(broken, "PK\x03\x04 and nothing more");

    const ToolRun dryText = runTool({"-n", wide, broken});
    EXPECT_EQ(linesOf(dryText.out),
              (std::vector<std::string> {
                  "would re-orient: " + wide
                      + ": 13.33 x 7.5 in landscape, notes portrait -> 7.5 x 10 in portrait, notes portrait",
                  "would fail: " + broken + ": The file \"" + broken
                      + "\" is damaged: its table of contents is missing or broken (the file may be truncated). "
                        "(failure 31004)",
                  "2 files: 1 re-oriented, 0 already as asked, 0 refused, 1 failed (dry run: nothing was written)"}));

    const ToolRun run = runTool({"--json", "--landscape", wide, broken, strangeName});
    const auto objects = objectsOf(run.out);
    ASSERT_EQ(objects.size(), 3u);
    EXPECT_EQ(objects[0], json::parse(R"({"path": ")" + wide + R"(", "result": "re-oriented", "dryRun": false,
        "before": {"slideWidth": 960.0, "slideHeight": 540.0, "slideOrientation": "landscape", "notesOrientation": "portrait"},
        "after": {"slideWidth": 720.0, "slideHeight": 540.0, "slideOrientation": "landscape", "notesOrientation": "portrait"}})"));
    EXPECT_EQ(objects[1].at("result"), "failed");
    EXPECT_EQ(objects[1].at("failure").at("number"), 31004);
    EXPECT_FALSE(objects[1].contains("before"));
    // A name JSON cannot hold shows the replacement character where its odd byte was.
    EXPECT_EQ(objects[2].at("path"), scratch.file("caf\xef\xbf\xbd.pptx"));
    EXPECT_EQ(objects[2].at("result"), "already as asked");
}

// --size: the dry run shows the page the run then writes; a deck already at it is as asked.
TEST(DryRun, TheSizeAskedForIsThePageWritten)
{
    ScratchFolder scratch;
    const std::string wide = scratch.file("wide.pptx");
    buildDeck(wide, engine::testing::widescreen());

    // The deck has the page already, but not its name (type="screen16x9"): only that is written.
    EXPECT_EQ(linesOf(runTool({"--size", "16:9", "--landscape", wide}).out).front(), "re-oriented: " + wide);
    EXPECT_EQ(linesOf(runTool({"-n", "--size", "16:9", "--landscape", wide}).out).front(), "already as asked: " + wide + ": 13.33 x 7.5 in landscape, notes portrait");
    const ToolRun dry = runTool({"-n", "--size", "a4", wide});
    EXPECT_EQ(linesOf(dry.out).front(), "would re-orient: " + wide
                                            + ": 13.33 x 7.5 in landscape, notes portrait -> 8.27 x 11.69 in portrait, notes portrait");
    const auto done = objectsOf(runTool({"--json", "--size", "960x540pt", "-p", wide}).out);
    ASSERT_EQ(done.size(), 1u);
    EXPECT_EQ(done[0].at("after"), json::parse(R"({"slideWidth": 540.0, "slideHeight": 960.0,
        "slideOrientation": "portrait", "notesOrientation": "portrait"})"));
    EXPECT_EQ(engine::testing::pageSizesOnDisk(wide).slideWidth, 6858000);
}

}  // namespace
}  // namespace veltrano::rotate::testing
