/*
 * Test helpers that run LibreOffice and poppler's command-line tools as separate programs and
 * parse their text output. libreOfficePageSizes converts every deck into the scratch folder's pdf
 * folder in one soffice run, then reads each PDF's page sizes through pdfinfo. libreOfficePdf
 * gives the path each PDF lands at. drawnWords and pageLines parse pdftotext's box and raw output
 * of such a PDF. Conversion problems are reported as gtest failures, not thrown.
 */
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
    // The first and last page bounds make pdfinfo print one size line for each page up to 100000,
    // not just its summary.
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
    return onPath("soffice") && onPath("pdfinfo") && onPath("pdftotext");
}

std::string libreOfficePdf(const ScratchFolder& scratch, const std::string& deck)
{
    // The PDF is named by the deck's stem, as soffice's --outdir names it: "/in/show.pptx" gives
    // "pdf/show.pdf".
    return scratch.file("pdf/" + std::filesystem::path(deck).stem().string() + ".pdf");
}

std::vector<DrawnWord> drawnWords(const std::string& pdf)
{
    // <page width="540.000000" height="720.000000">
    // <word xMin="49.1" yMin="400.2" xMax="80.3" yMax="414.9">Alpha</word>
    const ProcessResult listed = runProgram({"pdftotext", "-bbox", pdf, "-"});
    // Either a page start, which captures no group, or a word with four coordinates and its text.
    static const std::regex item(R"re(<page |<word xMin="([-0-9.]+)" yMin="([-0-9.]+)" xMax="([-0-9.]+)" yMax="([-0-9.]+)">([^<]*)</word>)re");
    std::vector<DrawnWord> words;
    int page = 0;
    for (auto it = std::sregex_iterator(listed.output.begin(), listed.output.end(), item); it != std::sregex_iterator(); ++it) {
        // An unmatched group 1 marks a page start, so words after the first page start get page 1.
        if (!(*it)[1].matched) {
            ++page;
            continue;
        }
        words.push_back({(*it)[5], page, std::stod((*it)[1]), std::stod((*it)[2]), std::stod((*it)[3]), std::stod((*it)[4])});
    }
    return words;
}

std::vector<std::vector<std::string>> pageLines(const std::string& pdf)
{
    const ProcessResult listed = runProgram({"pdftotext", "-raw", "-enc", "UTF-8", pdf, "-"});
    // One page to start, and each form feed opens the next, which leaves an empty last page.
    std::vector<std::vector<std::string>> pages(1);
    std::string line;
    // Trims trailing spaces and keeps only non-empty lines.
    const auto endLine = [&] {
        while (!line.empty() && line.back() == ' ')
            line.pop_back();
        if (!line.empty())
            pages.back().push_back(line);
        line.clear();
    };
    for (const char c : listed.output) {
        if (c == '\f') {
            endLine();
            pages.emplace_back();
        } else if (c == '\n') {
            endLine();
        } else if (c == ' ' || c == '\t') {
            // Runs of spaces and tabs become one space, none at a line's start: "  a \t b" gives
            // "a b".
            if (!line.empty() && line.back() != ' ')
                line += ' ';
        } else {
            line += c;
        }
    }
    pages.pop_back();  // pdftotext ends every page with a form feed
    return pages;
}

std::vector<std::vector<PageSize>> libreOfficePageSizes(const ScratchFolder& scratch,
                                                        const std::vector<std::string>& decks)
{
    // One soffice run for all decks: starting it is what costs.
    std::vector<std::string> convert = {"soffice", "-env:UserInstallation=file://" + scratch.file("profile"),
                                        "--headless", "--convert-to", "pdf", "--outdir", scratch.file("pdf")};
    convert.insert(convert.end(), decks.begin(), decks.end());
    const ProcessResult converted = runProgram(convert);
    // EXPECT, not ASSERT, so each deck without a PDF is still reported below.
    EXPECT_EQ(converted.exitCode, 0) << converted.output;

    std::vector<std::vector<PageSize>> result;
    for (const std::string& deck : decks) {
        const std::string pdf = libreOfficePdf(scratch, deck);
        if (!std::filesystem::exists(pdf)) {
            ADD_FAILURE() << "LibreOffice made no PDF of " << deck << ":\n" << converted.output;
            // An empty entry keeps result's order the same as decks.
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
