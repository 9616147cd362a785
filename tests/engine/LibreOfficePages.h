#pragma once

#include "Scratch.h"

#include <cstddef>
#include <string>
#include <vector>

namespace veltrano::engine::testing {

struct PageSize {
    double width = 0, height = 0;  // points
};

// True when LibreOffice (soffice) and poppler's pdfinfo are installed.
bool libreOfficeAvailable();

// Has LibreOffice, an independent reader, lay out every deck as a PDF in one run, and gives for
// each deck (in the same order) the size of each of its pages as pdfinfo reads it. A deck that
// LibreOffice could not convert fails the test and gives no pages.
std::vector<std::vector<PageSize>> libreOfficePageSizes(const ScratchFolder& scratch,
                                                        const std::vector<std::string>& decks);

// Checks that a deck came out as `slides` pages of the on-screen show size: 540 x 720 pt when
// portrait, 720 x 540 pt when landscape.
void expectOnScreenPages(const std::vector<PageSize>& pages, std::size_t slides, bool portrait);

}  // namespace veltrano::engine::testing
