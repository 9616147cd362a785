// Several files at once: the same results, lines and files on disk as one at a time. CI also
// runs this suite under ThreadSanitizer.
#include "FileCollection.h"
#include "MixedSet.h"
#include "Options.h"
#include "Run.h"
#include "ToolProcess.h"

#include "DeckChecks.h"
#include "Scratch.h"

#include <nlohmann/json.hpp>
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

namespace veltrano::rotate::testing {
namespace {

using engine::testing::ScratchFolder;

// The text with every occurrence of `from` replaced by `to`.
std::string replaced(std::string text, const std::string& from, const std::string& to)
{
    // The search resumes past the inserted text, so a `to` that itself contains `from` is not
    // replaced again and the loop ends; for example, replacing "two" with "twofold" in "two/two"
    // gives "twofold/twofold".
    for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// Three copies of the mixed set are collected in one recursive walk and run four at a time; each
// set gives five re-oriented decks, one already as asked, two refused and one failed, so the
// tallies are 15, 3, 6 and 3 and 27 lines are expected.
TEST(ParallelRun, FourWorkersGiveEveryFileItsResultInOrder)
{
    ScratchFolder scratch;
    std::vector<MixedDeck> expected;
    // The walk sorts names, so set1, set2 and set3 come in this order, and prefixing each set's
    // decks keeps `expected` in walk order.
    for (const std::string set : {"set1", "set2", "set3"}) {
        for (const MixedDeck& deck : buildMixedSet(scratch.file(set)))
            expected.push_back({set + "/" + deck.name, deck.result});
    }
    const std::vector<Entry> entries = collectEntries({scratch.path().string()}, {.recursive = true});

    std::ostringstream out;
    Options options;
    options.jobs = 4;
    options.json = true;
    const Tally tally = runEntries(entries, options, {out});

    const auto lines = linesOf(out.str());
    // ASSERT stops the test here, so the indexed loop below never reads past either vector.
    ASSERT_EQ(lines.size(), expected.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const auto object = nlohmann::json::parse(lines[i]);
        EXPECT_EQ(object.at("path"), scratch.file(expected[i].name));
        EXPECT_EQ(object.at("result"), expected[i].result) << lines[i];
    }
    EXPECT_EQ(tally.reoriented, 15u);
    EXPECT_EQ(tally.alreadyAsAsked, 3u);
    EXPECT_EQ(tally.refused, 6u);
    EXPECT_EQ(tally.failed, 3u);
    for (const std::string set : {"set1", "set2", "set3"}) {
        // 6858000 is 7.5 in at 914400 EMU per inch, the portrait width of a 4:3 slide, and 9144000
        // is 10 in, the height of portrait notes.
        const auto sizes = engine::testing::pageSizesOnDisk(scratch.file(set + "/wide.pptx"));
        EXPECT_EQ(sizes.slideWidth, 6858000);
        EXPECT_EQ(sizes.notesHeight, 9144000);
    }
}

TEST(ParallelRun, OneOrTwoJobsGiveTheSameLinesAndTheSameFilesOnDisk)
{
    ScratchFolder scratch;
    buildMixedSet(scratch.file("one"));
    // The copy is made before either run, so both trees start out byte for byte alike.
    std::filesystem::copy(scratch.file("one"), scratch.file("two"), std::filesystem::copy_options::recursive);
    // Kept so the last check can show that the runs changed something, and that equal trees are
    // not just untouched ones.
    const auto original = contentsBelow(scratch.file("one"));

    // The first pass re-orients the decks; the second finds them already portrait. Both exit with
    // 1 because the refused and failed decks are still in the set.
    for (const char* format : {"--json", "--portrait"}) {
        const ToolRun single = runTool({"-r", "-j1", format, scratch.file("one")});
        const ToolRun parallel = runTool({"-r", "-j2", format, scratch.file("two")});
        EXPECT_EQ(single.exitCode, 1);
        EXPECT_EQ(parallel.exitCode, 1);
        // Lines name files by their full path, so the second tree's folder is swapped for the
        // first's before comparing.
        EXPECT_EQ(replaced(parallel.out, scratch.file("two"), scratch.file("one")), single.out);
        EXPECT_EQ(parallel.err, single.err);
    }
    const auto one = contentsBelow(scratch.file("one"));
    EXPECT_EQ(contentsBelow(scratch.file("two")), one);
    EXPECT_NE(one, original);
}

}  // namespace
}  // namespace veltrano::rotate::testing
