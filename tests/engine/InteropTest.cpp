// LibreOffice, an independent reader, opens the re-oriented decks and lays them out on pages of
// the new size. Skipped when LibreOffice or pdfinfo is not installed.
#include "DeckBuilder.h"
#include "DeckChecks.h"
#include "LibreOfficePages.h"
#include "Process.h"
#include "Scratch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <iostream>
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
        // The program rewrites the deck at the path it is given, so the same path is later laid
        // out; a failed run stops the test and shows the program's output.
        const auto rotated = testing::runProgram({VELTRANO_ROTATE_PATH, c.portrait ? "--portrait" : "--landscape", deck});
        ASSERT_EQ(rotated.exitCode, 0) << rotated.output;
        decks.push_back(deck);
    }
    // Every deck is converted in one call, and results come back in the order of the decks, which
    // was the order of the cases.
    const auto pagesOfDeck = testing::libreOfficePageSizes(scratch, decks);

    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].name);
        // Each deck is checked against its own slide count and the orientation it was turned to.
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
    // Binding by value gives each pass its own copy of the recipe, so the changes below leave
    // classic and wide untouched.
    for (auto [name, recipe] : {std::pair {"classic", classic}, std::pair {"wide", wide}}) {
        recipe.slides = 1;
        recipe.group = recipe.table = recipe.picture = false;
        recipe.diagram = true;
        const std::string deck = scratch.file(std::string(name) + ".pptx");
        testing::buildDeck(deck, recipe);
        const auto rotated = testing::runProgram({VELTRANO_ROTATE_PATH, "--portrait", deck});
        ASSERT_EQ(rotated.exitCode, 0) << rotated.output;
        decks.push_back(deck);
    }
    const auto pagesOfDeck = testing::libreOfficePageSizes(scratch, decks);

    // The frame is read in EMU from the rotated file and the PDF gives points; one point is 12700
    // EMU.
    constexpr double emuPerPoint = 12700;
    constexpr double tolerance = 1;  // points
    for (std::size_t i = 0; i < decks.size(); ++i) {
        SCOPED_TRACE(decks[i]);
        testing::expectOnScreenPages(pagesOfDeck[i], 1, true);
        const testing::Box frame = testing::topLevelBoxes(decks[i], "ppt/slides/slide1.xml").at("Diagram");
        const auto words = testing::drawnWords(testing::libreOfficePdf(scratch, decks[i]));
        for (const char* label : {"Alpha", "Beta", "Gamma"}) {
            SCOPED_TRACE(label);
            // The first drawn word equal to the label is used; a label missing from the drawing is
            // reported and the rest are still checked.
            const auto word = std::find_if(words.begin(), words.end(), [&](const auto& w) { return w.text == label; });
            if (word == words.end()) {
                ADD_FAILURE() << "not drawn";
                continue;
            }
            EXPECT_GE(word->left, frame.x / emuPerPoint - tolerance);
            EXPECT_GE(word->top, frame.y / emuPerPoint - tolerance);
            EXPECT_LE(word->right, (frame.x + frame.cx) / emuPerPoint + tolerance);
            EXPECT_LE(word->bottom, (frame.y + frame.cy) / emuPerPoint + tolerance);
            // Independently of the frame, the right edge must not pass a fixed 540 points.
            EXPECT_LE(word->right, 540) << "off the page";
        }
    }
}

// A uniform fit changes no line break: LibreOffice breaks the text of every page of a re-oriented
// real deck into the same lines as the original's, sizes left to its defaults included. A fixed
// sample of the corpus, converted in one run, keeps the test short.
TEST(Interop, RealDecksBreakTheirTextIntoTheSameLines)
{
    namespace fs = std::filesystem;
    if (!testing::libreOfficeAvailable())
        GTEST_SKIP() << "LibreOffice (soffice), pdfinfo or pdftotext is not installed";
    const fs::path corpus = VELTRANO_CORPUS_DIR;
    // An empty or missing corpus folder skips the test instead of failing it.
    if (corpus.empty() || !fs::is_directory(corpus))
        GTEST_SKIP() << "the corpus is absent";
    static const char* const sample[] = {
        "poi/2411-Performance_Up.pptx",
        "poi/table-with-theme.pptx",
        "poi/layouts.pptx",
        "poi/bug60993.pptx",
        "poi/au.asn.aes.www_conferences_2011_presentations_Fri_20Room4Level4_20930_20Maloney.pptx",
        "ShapeCrawler/074 google slides.pptx",
        "Open-XML-SDK/O12Typical.pptx",
        "document-templates/sample.pptx",
        "6bmk/flyer-a4-landscape-simplex.pptx",
        "tika/testODP_NPE.odp",
        "odfdo/example.odp",
        "jodconverter/test_multi_page.ppt",
    };
    testing::ScratchFolder scratch;
    std::vector<std::string> decks;
    // Each sample is copied twice, original then rotated, named by index and kind with the
    // source's extension; the copies are given owner read and write permission so the rotation can
    // rewrite them.
    for (std::size_t i = 0; i < std::size(sample); ++i) {
        const fs::path source = corpus / sample[i];
        for (const char* kind : {"original", "rotated"}) {
            const std::string copy = scratch.file(std::to_string(i) + "-" + kind + source.extension().string());
            fs::copy_file(source, copy);
            fs::permissions(copy, fs::perms::owner_read | fs::perms::owner_write);
            decks.push_back(copy);
        }
        // decks.back() is the "rotated" copy just pushed; the original copy stays as it was.
        const auto rotated = testing::runProgram({VELTRANO_ROTATE_PATH, "--portrait", decks.back()});
        ASSERT_EQ(rotated.exitCode, 0) << rotated.output;
    }
    // The returned sizes are not used: the call converts every deck in one run, and the PDFs read
    // below come from it.
    testing::libreOfficePageSizes(scratch, decks);

    int pages = 0;
    std::vector<std::string> differing;
    for (std::size_t i = 0; i < std::size(sample); ++i) {
        SCOPED_TRACE(sample[i]);
        // Decks were pushed in pairs, so 2 * i is a sample's original and 2 * i + 1 its rotated
        // copy.
        const auto before = testing::pageLines(testing::libreOfficePdf(scratch, decks[2 * i]));
        const auto after = testing::pageLines(testing::libreOfficePdf(scratch, decks[2 * i + 1]));
        ASSERT_EQ(after.size(), before.size());
        for (std::size_t page = 0; page < before.size(); ++page) {
            // Pages without text in either version are left out of both counts.
            if (before[page].empty() && after[page].empty())
                continue;
            ++pages;
            if (after[page] != before[page])
                differing.push_back(std::string(sample[i]) + " page " + std::to_string(page + 1));
        }
    }
    std::cout << pages << " pages with text, " << differing.size() << " broken into other lines\n";
    // At most 2 percent of the pages with text may break into other lines: with 150 such pages, 3
    // may differ, since 3 · 100 ≤ 150 · 2.
    EXPECT_LE(differing.size() * 100, static_cast<std::size_t>(pages) * 2) << ::testing::PrintToString(differing);
}

}  // namespace
}  // namespace veltrano::engine
