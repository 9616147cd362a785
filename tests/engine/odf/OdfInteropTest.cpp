// LibreOffice, an independent reader, opens re-oriented ODF decks and lays them out on pages of
// the new size. Skipped when LibreOffice or poppler's pdfinfo is not installed.
#include "Process.h"
#include "Scratch.h"
#include "odf/OdfDeckBuilder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>

namespace veltrano::engine {
namespace {

using testing::OdfDeckRecipe;

struct PageBox {
    double width = 0, height = 0;
};

// Every page's size as pdfinfo prints it ("Page    1 size: 540 x 720 pts").
std::vector<PageBox> pageSizes(const std::string& pdf)
{
    const auto info = testing::runProgram({"pdfinfo", "-f", "1", "-l", "1000", pdf});
    static const std::regex size(R"(Page\s+\d+\s+size:\s*([0-9.]+)\s*x\s*([0-9.]+))");
    std::vector<PageBox> pages;
    for (auto it = std::sregex_iterator(info.output.begin(), info.output.end(), size); it != std::sregex_iterator(); ++it)
        pages.push_back({std::stod((*it)[1]), std::stod((*it)[2])});
    return pages;
}

TEST(OdfInterop, LibreOfficeLaysOutRotatedDecksOnTheNewPage)
{
    if (!testing::onPath("soffice") || !testing::onPath("pdfinfo"))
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
    std::vector<std::string> convert = {"soffice", "-env:UserInstallation=file://" + scratch.file("profile"),
                                        "--headless", "--convert-to", "pdf", "--outdir", scratch.file("pdf")};
    for (const Case& c : cases) {
        const std::string deck = scratch.file(c.name + (c.recipe.flat ? ".fodp" : ".odp"));
        testing::buildOdfDeck(deck, c.recipe);
        const auto rotated = testing::runProgram({VELTRANO_ROTATE_PATH, c.portrait ? "--portrait" : "--landscape", deck});
        ASSERT_EQ(rotated.exitCode, 0) << rotated.output;
        convert.push_back(deck);
    }
    const auto converted = testing::runProgram(convert);
    ASSERT_EQ(converted.exitCode, 0) << converted.output;

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string pdf = scratch.file("pdf/" + c.name + ".pdf");
        ASSERT_TRUE(std::filesystem::exists(pdf)) << converted.output;
        const auto pages = pageSizes(pdf);
        ASSERT_EQ(pages.size(), 2u) << "a page per slide";
        for (const PageBox& page : pages) {
            EXPECT_NEAR(page.width, c.portrait ? 540 : 720, 0.5);
            EXPECT_NEAR(page.height, c.portrait ? 720 : 540, 0.5);
        }
    }
}

}  // namespace
}  // namespace veltrano::engine
