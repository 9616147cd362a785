#pragma once

#include "Scratch.h"

#include <cstddef>
#include <string>
#include <vector>

namespace veltrano::engine::testing {

struct PageSize {
    double width = 0, height = 0;  // points
};

// True when LibreOffice (soffice) and poppler's pdfinfo and pdftotext are installed.
bool libreOfficeAvailable();

// Has LibreOffice, an independent reader, lay out every deck as a PDF in one run, and gives for
// each deck (in the same order) the size of each of its pages as pdfinfo reads it. A deck that
// LibreOffice could not convert fails the test and gives no pages.
std::vector<std::vector<PageSize>> libreOfficePageSizes(const ScratchFolder& scratch,
                                                        const std::vector<std::string>& decks);

// Where libreOfficePageSizes left the PDF of `deck`.
std::string libreOfficePdf(const ScratchFolder& scratch, const std::string& deck);

// A word LibreOffice drew, and its box on its page in points from the top left (pdftotext).
struct DrawnWord {
    std::string text;
    int page = 0;  // from 1
    double left = 0, top = 0, right = 0, bottom = 0;
};
std::vector<DrawnWord> drawnWords(const std::string& pdf);

// The text of each page of a PDF as lines, as pdftotext reads it in the order it was drawn (-raw),
// spaces between words made single.
std::vector<std::vector<std::string>> pageLines(const std::string& pdf);

// Checks that a deck came out as `slides` pages of the on-screen show size: 540 x 720 pt when
// portrait, 720 x 540 pt when landscape.
void expectOnScreenPages(const std::vector<PageSize>& pages, std::size_t slides, bool portrait);

}  // namespace veltrano::engine::testing
