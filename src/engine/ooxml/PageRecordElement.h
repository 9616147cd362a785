#pragma once

#include "engine/PageRecord.h"

#include <pugixml.hpp>

#include <optional>

namespace veltrano::engine::ooxml {

// The engine's page record in the presentation part: an element of our own namespace in an
// extension of our own (p:ext with our uri) in the part's p:extLst, where PowerPoint looks only
// for the extensions it knows. Nothing when there is none or it cannot be read.
std::optional<PageRecord> readPageRecord(const pugi::xml_node& presentation);

// Writes `record` there: the values in place when the element is there, else the element (and the
// extension list or extension it needs) added at the end of the part.
void writePageRecord(const pugi::xml_node& presentation, const PageRecord& record);

}  // namespace veltrano::engine::ooxml
