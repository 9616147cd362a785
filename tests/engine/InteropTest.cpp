// LibreOffice, an independent reader, opens the re-oriented decks and lays them out on pages of
// the new size. Skipped when LibreOffice or pdfinfo is not installed.
#include "DeckBuilder.h"
#include "DeckChecks.h"
#include "LibreOfficePages.h"
#include "Process.h"
#include "Scratch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>

namespace veltrano::engine {
namespace {

using testing::DeckRecipe;

TEST(Interop, LibreOfficeLaysOutRotatedDecksOnTheNewPage)
{
    if (!testing::libreOfficeAvailable())
        GTEST_SKIP() << "LibreOffice (soffice) or pdfinfo is not installed";
    testing::ScratchFolder scratch;
    DeckRecipe strictWide = testing::widescreen();
    strictWide.strict = true;
    DeckRecipe tall = testing::portraitOnScreen();
    struct Case {
        std::string name;
        DeckRecipe recipe;
        bool portrait;
    };
    const Case cases[] = {{"classic-portrait", DeckRecipe {}, true},
                          {"wide-portrait", testing::widescreen(), true},
                          {"strict-portrait", strictWide, true},
                          {"wide-landscape", testing::widescreen(), false},
                          {"tall-landscape", tall, false}};
    std::vector<std::string> decks;
    for (const Case& c : cases) {
        const std::string deck = scratch.file(c.name + ".pptx");
        testing::buildDeck(deck, c.recipe);
        const auto rotated = testing::runProgram({VELTRANO_ROTATE_PATH, c.portrait ? "--portrait" : "--landscape", deck});
        ASSERT_EQ(rotated.exitCode, 0) << rotated.out;
        decks.push_back(deck);
    }
    const auto pagesOfDeck = testing::libreOfficePageSizes(scratch, decks);

    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].name);
        testing::expectOnScreenPages(pagesOfDeck[i], cases[i].recipe.slides, cases[i].portrait);
    }
}

// The drawing LibreOffice shows for a SmartArt diagram follows its frame: every label of the
// re-oriented diagram is drawn inside the frame, and so on the page.
TEST(Interop, LibreOfficeDrawsRotatedSmartArtInsideItsFrame)
{
    if (!testing::libreOfficeAvailable())
        GTEST_SKIP() << "LibreOffice (soffice), pdfinfo or pdftotext is not installed";
    testing::ScratchFolder scratch;
    DeckRecipe classic;
    DeckRecipe wide = testing::widescreen();
    std::vector<std::string> decks;
    for (auto [name, recipe] : {std::pair {"classic", classic}, std::pair {"wide", wide}}) {
        recipe.slides = 1;
        recipe.group = recipe.table = recipe.picture = false;
        recipe.diagram = true;
        const std::string deck = scratch.file(std::string(name) + ".pptx");
        testing::buildDeck(deck, recipe);
        const auto rotated = testing::runProgram({VELTRANO_ROTATE_PATH, "--portrait", deck});
        ASSERT_EQ(rotated.exitCode, 0) << rotated.out;
        decks.push_back(deck);
    }
    const auto pagesOfDeck = testing::libreOfficePageSizes(scratch, decks);

    constexpr double emuPerPoint = 12700;
    constexpr double tolerance = 1;  // points
    for (std::size_t i = 0; i < decks.size(); ++i) {
        SCOPED_TRACE(decks[i]);
        testing::expectOnScreenPages(pagesOfDeck[i], 1, true);
        const testing::Box frame = testing::topLevelBoxes(decks[i], "ppt/slides/slide1.xml").at("Diagram");
        const auto words = testing::drawnWords(testing::libreOfficePdf(scratch, decks[i]));
        for (const char* label : {"Alpha", "Beta", "Gamma"}) {
            SCOPED_TRACE(label);
            const auto word = std::find_if(words.begin(), words.end(), [&](const auto& w) { return w.text == label; });
            if (word == words.end()) {
                ADD_FAILURE() << "not drawn";
                continue;
            }
            EXPECT_GE(word->left, frame.x / emuPerPoint - tolerance);
            EXPECT_GE(word->top, frame.y / emuPerPoint - tolerance);
            EXPECT_LE(word->right, (frame.x + frame.cx) / emuPerPoint + tolerance);
            EXPECT_LE(word->bottom, (frame.y + frame.cy) / emuPerPoint + tolerance);
            EXPECT_LE(word->right, 540) << "off the page";
        }
    }
}

}  // namespace
}  // namespace veltrano::engine
