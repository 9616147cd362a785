#pragma once

#include "engine/ppt/Records.h"

#include <string>

namespace veltrano::engine::ppt {

// How much the text sizes under a record follow the page: `scale` for everything, `notesStyle`
// for the notes text style a main master carries (notes pages have their own size).
struct TextScales {
    double scale = 1;
    double notesStyle = 1;
};

// Scales, in place, the sizes in the text records below `record`: font sizes, paragraph
// indents and left margins, tab stops and the default tab size, and spacing given in master
// units, in character and paragraph runs (StyleTextPropAtom), text master styles, rulers and
// the document's default character and paragraph formats. A text record whose layout cannot be
// read with certainty is left as it is. Throws WouldGrow when a length no longer fits its field.
void scaleText(std::string& stream, const Record& record, const TextScales& scales);

}  // namespace veltrano::engine::ppt
