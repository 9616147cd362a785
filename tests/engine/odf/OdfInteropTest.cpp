// LibreOffice, an independent reader, opens re-oriented ODF decks and lays them out on pages of
// the new size. Skipped when LibreOffice or poppler's pdfinfo is not installed.
#include "LibreOfficePages.h"
#include "Process.h"
#include "Scratch.h"
#include "odf/OdfDeckBuilder.h"

#include <gtest/gtest.h>

#include <iterator>

namespace veltrano::engine {
namespace {

using testing::OdfDeckRecipe;

// Builds six decks, rotates each with the standalone program, then has LibreOffice lay them all
// out. Each deck's page sizes must match its new orientation.
TEST(OdfInterop, LibreOfficeLaysOutRotatedDecksOnTheNewPage)
{
    // Skipped rather than failed when either external tool is missing.
    if (!testing::libreOfficeAvailable())
        GTEST_SKIP() << "LibreOffice (soffice) or pdfinfo is not installed";
    testing::ScratchFolder scratch;
    OdfDeckRecipe flat;
    flat.flat = true;
    OdfDeckRecipe prefixes;
    prefixes.unusualPrefixes = true;
    OdfDeckRecipe tall;
    tall.slideWidth = 21;
    tall.slideHeight = 28;
    struct Case {
        std::string name;
        OdfDeckRecipe recipe;
        bool portrait;
    };
    const Case cases[] = {{"centimetres-portrait", OdfDeckRecipe {}, true},
                          {"inches-portrait", testing::inchDeck(), true},
                          {"flat-portrait", flat, true},
                          {"prefixes-portrait", prefixes, true},
                          {"centimetres-landscape", OdfDeckRecipe {}, false},
                          {"tall-landscape", tall, false}};
    std::vector<std::string> decks;
    for (const Case& c : cases) {
        // The case name becomes the file name, so each deck in the shared folder is distinct.
        const std::string deck = scratch.file(c.name + (c.recipe.flat ? ".fodp" : ".odp"));
        testing::buildOdfDeck(deck, c.recipe);
        // Runs the built rotate program on the deck in place. A non-zero exit stops the test and
        // prints the program's output.
        const auto rotated = testing::runProgram({VELTRANO_ROTATE_PATH, c.portrait ? "--portrait" : "--landscape", deck});
        ASSERT_EQ(rotated.exitCode, 0) << rotated.out;
        decks.push_back(deck);
    }
    // All decks are passed in one call. Its results are read by index in the same order as cases.
    const auto pagesOfDeck = testing::libreOfficePageSizes(scratch, decks);

    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].name);
        testing::expectOnScreenPages(pagesOfDeck[i], cases[i].recipe.slides, cases[i].portrait);
    }
}

}  // namespace
}  // namespace veltrano::engine
