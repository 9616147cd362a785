#include "LibreOfficePages.h"

#include "Process.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>

namespace veltrano::engine::testing {

namespace {

// "Page    1 size: 540 x 720 pts"
std::vector<PageSize> pageSizes(const std::string& pdf)
{
    const ProcessResult info = runProgram({"pdfinfo", "-f", "1", "-l", "100000", pdf});
    static const std::regex size(R"(Page\s+\d+\s+size:\s*([0-9.]+)\s*x\s*([0-9.]+))");
    std::vector<PageSize> pages;
    for (auto it = std::sregex_iterator(info.output.begin(), info.output.end(), size); it != std::sregex_iterator(); ++it)
        pages.push_back({std::stod((*it)[1]), std::stod((*it)[2])});
    return pages;
}

}  // namespace

bool libreOfficeAvailable()
{
    return onPath("soffice") && onPath("pdfinfo");
}

std::vector<std::vector<PageSize>> libreOfficePageSizes(const ScratchFolder& scratch,
                                                        const std::vector<std::string>& decks)
{
    // One soffice run for all decks: starting it is what costs.
    std::vector<std::string> convert = {"soffice", "-env:UserInstallation=file://" + scratch.file("profile"),
                                        "--headless", "--convert-to", "pdf", "--outdir", scratch.file("pdf")};
    convert.insert(convert.end(), decks.begin(), decks.end());
    const ProcessResult converted = runProgram(convert);
    EXPECT_EQ(converted.exitCode, 0) << converted.output;

    std::vector<std::vector<PageSize>> result;
    for (const std::string& deck : decks) {
        const std::string pdf = scratch.file("pdf/" + std::filesystem::path(deck).stem().string() + ".pdf");
        if (!std::filesystem::exists(pdf)) {
            ADD_FAILURE() << "LibreOffice made no PDF of " << deck << ":\n" << converted.output;
            result.emplace_back();
            continue;
        }
        result.push_back(pageSizes(pdf));
    }
    return result;
}

void expectOnScreenPages(const std::vector<PageSize>& pages, std::size_t slides, bool portrait)
{
    EXPECT_EQ(pages.size(), slides) << "a page per slide";
    for (const PageSize& page : pages) {
        EXPECT_NEAR(page.width, portrait ? 540 : 720, 0.5);
        EXPECT_NEAR(page.height, portrait ? 720 : 540, 0.5);
    }
}

}  // namespace veltrano::engine::testing
