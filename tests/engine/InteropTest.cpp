// LibreOffice, an independent reader, opens the re-oriented decks and lays them out on pages of
// the new size. Skipped when LibreOffice is not installed.
#include "DeckBuilder.h"
#include "Process.h"
#include "Scratch.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <regex>

namespace veltrano::engine {
namespace {

using testing::DeckRecipe;

struct PageBox {
    double width = 0, height = 0;
};

// The MediaBox of every page, read from the PDF's text (LibreOffice writes page objects plainly).
std::vector<PageBox> mediaBoxes(const std::string& pdf)
{
    static const std::regex box(R"(/MediaBox\s*\[\s*([-0-9.]+)\s+([-0-9.]+)\s+([-0-9.]+)\s+([-0-9.]+)\s*\])");
    std::vector<PageBox> boxes;
    for (auto it = std::sregex_iterator(pdf.begin(), pdf.end(), box); it != std::sregex_iterator(); ++it) {
        const auto& m = *it;
        boxes.push_back({std::stod(m[3]) - std::stod(m[1]), std::stod(m[4]) - std::stod(m[2])});
    }
    return boxes;
}

TEST(Interop, LibreOfficeLaysOutRotatedDecksOnTheNewPage)
{
    if (!testing::onPath("soffice"))
        GTEST_SKIP() << "LibreOffice (soffice) is not installed";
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
    std::vector<std::string> convert = {"soffice", "-env:UserInstallation=file://" + scratch.file("profile"),
                                        "--headless", "--convert-to", "pdf", "--outdir", scratch.file("pdf")};
    for (const Case& c : cases) {
        const std::string deck = scratch.file(c.name + ".pptx");
        testing::buildDeck(deck, c.recipe);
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
        const auto boxes = mediaBoxes(testing::readFile(pdf));
        ASSERT_GE(boxes.size(), 2u) << "a page per slide";  // the page tree may carry one too
        for (const PageBox& page : boxes) {
            EXPECT_NEAR(page.width, c.portrait ? 540 : 720, 0.5);
            EXPECT_NEAR(page.height, c.portrait ? 720 : 540, 0.5);
        }
    }
}

}  // namespace
}  // namespace veltrano::engine
