// LibreOffice, an independent reader, opens the re-oriented decks and lays them out on pages of
// the new size. Skipped when LibreOffice or pdfinfo is not installed.
#include "DeckBuilder.h"
#include "LibreOfficePages.h"
#include "Process.h"
#include "Scratch.h"

#include <gtest/gtest.h>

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
    DeckRecipe tall;
    tall.slideWidth = 6858000;
    tall.slideHeight = 9144000;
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
        ASSERT_EQ(rotated.exitCode, 0) << rotated.output;
        decks.push_back(deck);
    }
    const auto pagesOfDeck = testing::libreOfficePageSizes(scratch, decks);

    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].name);
        testing::expectOnScreenPages(pagesOfDeck[i], cases[i].recipe.slides, cases[i].portrait);
    }
}

}  // namespace
}  // namespace veltrano::engine
