#pragma once

#include <pugixml.hpp>

#include <string>
#include <vector>

namespace veltrano::engine::odf {

// The factors by which the content of each kind of page was mapped.
struct PageFactors {
    double slides = 1;
    double notes = 1;
    double handout = 1;
};

// Scales the sizes in the styles that should shrink or grow with the page: font sizes in
// points (not percentages), line widths, paddings, table column widths and row heights. Each
// style takes the factor of the pages that use it, through the styles that inherit from it:
// slides first, then notes pages, then the handout; a style no page names takes the slides'
// factor. `documents` are the root elements of styles.xml and content.xml (one root for a flat
// file). Returns the documents that changed.
std::vector<bool> scaleStyles(const std::vector<pugi::xml_node>& documents, const PageFactors& factors,
                              const std::string& path);

}  // namespace veltrano::engine::odf
