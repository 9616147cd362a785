#pragma once

#include "engine/odf/EmbeddedCharts.h"
#include "engine/odf/OdfXml.h"
#include "engine/odf/PageMapping.h"

#include <pugixml.hpp>

namespace veltrano::engine::odf {

// Maps the shapes on one page (a slide, master page, notes page or handout master) in place:
// position and size, the end points of lines, connectors and measures, the translation of a
// draw:transform, and the members of groups one by one (a group has no geometry of its own).
// Notes pages inside `page` are left alone: they follow the notes page size. `scope` is the
// scope inside `page`. The embedded objects of the frames mapped are added to `objects`.
// Returns whether anything changed; throws when groups nest too deeply.
bool mapShapes(const pugi::xml_node& page, const Scope& scope, const PageMapping& mapping, const std::string& path,
               std::vector<FramedObject>& objects);

// Maps the placeholders of a presentation page layout (style:presentation-page-layout).
bool mapPlaceholders(const pugi::xml_node& pageLayout, const Scope& scope, const PageMapping& mapping);

}  // namespace veltrano::engine::odf
