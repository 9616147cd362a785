// LibreOffice, an independent reader, opens re-oriented .ppt decks (built ones and those of the
// corpus) and lays them out on pages of the new size. Skipped without LibreOffice or pdfinfo.
#include "BatchRun.h"
#include "LibreOfficePages.h"
#include "Process.h"
#include "Scratch.h"
#include "ppt/PptDeckBuilder.h"

#include "common/Failure.h"
#include "engine/PageSetup.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <set>

namespace veltrano::engine {
namespace {

namespace fs = std::filesystem;
using testing::PptRecipe;

TEST(PptInterop, LibreOfficeLaysOutRotatedDecksOnTheNewPage)
{
    // Both tools are needed; without them the test is skipped rather than failed.
    if (!testing::libreOfficeAvailable())
        GTEST_SKIP() << "LibreOffice (soffice) or pdfinfo is not installed";
    testing::ScratchFolder scratch;
    PptRecipe tall;
    std::swap(tall.slideWidth, tall.slideHeight);
    PptRecipe fastSaved;
    fastSaved.fastSaved = true;
    fastSaved.picturesSize = 200000;
    struct Case {
        std::string name;
        PptRecipe recipe;
        bool portrait;
    };
    const Case cases[] = {{"classic-portrait", PptRecipe {}, true},
                          {"wide-portrait", testing::widescreenPpt(3), true},
                          {"tall-landscape", tall, false},
                          {"fast-saved-portrait", fastSaved, true}};
    std::vector<std::string> decks;
    for (const Case& c : cases) {
        const std::string deck = scratch.file(c.name + ".ppt");
        testing::buildPptDeck(deck, c.recipe);
        // Rotates through the separate command-line program at VELTRANO_ROTATE_PATH rather than in
        // process; its output is printed if it exits non-zero.
        const auto rotated =
            testing::runProgram({VELTRANO_ROTATE_PATH, c.portrait ? "--portrait" : "--landscape", deck});
        ASSERT_EQ(rotated.exitCode, 0) << rotated.out;
        decks.push_back(deck);
    }
    // One pass over all decks; the result is indexed in the order of decks, which follows cases.
    const auto pagesOfDeck = testing::libreOfficePageSizes(scratch, decks);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].name);
        // Each slide should come out as one page in the orientation the case asked for.
        const auto slides = static_cast<std::size_t>(cases[i].recipe.slides);
        testing::expectOnScreenPages(pagesOfDeck[i], slides, cases[i].portrait);
    }
}

TEST(PptInterop, LibreOfficeOpensTheRotatedCorpusDecksAtTheNewSize)
{
    const fs::path corpus = VELTRANO_CORPUS_DIR;
    // The corpus is checked before LibreOffice, so a missing corpus is the reason reported.
    if (!fs::is_directory(corpus))
        GTEST_SKIP() << "no corpus at " << corpus;
    if (!testing::libreOfficeAvailable())
        GTEST_SKIP() << "LibreOffice (soffice) or pdfinfo is not installed";
    // LibreOffice cannot load this one before it is re-oriented either.
    const std::set<std::string> unreadableByLibreOffice = {"backgrounds.ppt"};
    testing::ScratchFolder scratch;
    std::vector<std::string> decks;
    for (const auto& entry : fs::recursive_directory_iterator(corpus)) {
        const fs::path& path = entry.path();
        if (!entry.is_regular_file() || path.extension() != ".ppt"
            || unreadableByLibreOffice.count(path.filename().string()))
            continue;
        const std::string deck = scratch.file(path.filename().string());
        fs::copy_file(path, deck);
        // The copy may keep the corpus file's read-only mode. The rotation writes in place, so the
        // owner is given write rights.
        fs::permissions(deck, fs::perms::owner_write, fs::perm_options::add);
        try {
            testing::rotateLikeTheBatchRun(deck, PageSetup::msoOrientationVertical);
            decks.push_back(deck);
        } catch (const Failure&) {
            fs::remove(deck);  // refused: the corpus suite checks why
        }
    }
    // Directory iteration order is unspecified; sorting keeps the deck order, and so the traces,
    // the same from run to run.
    std::sort(decks.begin(), decks.end());
    // Fails, rather than passing on nothing, when every corpus deck was refused.
    ASSERT_FALSE(decks.empty());
    const auto pagesOfDeck = testing::libreOfficePageSizes(scratch, decks);
    for (std::size_t i = 0; i < decks.size(); ++i) {
        SCOPED_TRACE(decks[i]);
        EXPECT_FALSE(pagesOfDeck[i].empty());
        // The count passed is the deck's own page count, so it cannot differ; what is left to
        // check is every page being a portrait on-screen page.
        testing::expectOnScreenPages(pagesOfDeck[i], pagesOfDeck[i].size(), true);
    }
}

}  // namespace
}  // namespace veltrano::engine
