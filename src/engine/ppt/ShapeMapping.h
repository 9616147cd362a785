#pragma once

#include "engine/ppt/Records.h"

#include <string>

namespace veltrano::engine::ppt {

// Maps content from one page size to another (both in master units, 576 to the inch): one
// factor for both axes, so nothing distorts, and centred on the new page.
struct PageMapping {
    double scale = 1;
    double offsetX = 0;
    double offsetY = 0;

    static PageMapping between(std::int64_t fromWidth, std::int64_t fromHeight, std::int64_t toWidth,
                               std::int64_t toHeight);
};

// Maps one page (a slide, main or title master, notes page, notes master or handout) in place
// in the document stream: the anchor of every shape at the top of its drawing, a group's own
// but not its members', which keep their coordinates inside the group; and, in every shape,
// the line width and the text insets. Throws Damage for a broken drawing and WouldGrow when a
// new value does not fit its field.
void mapPage(std::string& stream, const Record& page, const PageMapping& mapping);

}  // namespace veltrano::engine::ppt
