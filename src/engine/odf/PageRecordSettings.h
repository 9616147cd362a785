#pragma once

#include "engine/PageRecord.h"

#include <pugixml.hpp>

#include <optional>

namespace veltrano::engine::odf {

// The engine's page record in a document's settings (`root` is settings.xml's
// office:document-settings, or a flat file's office:document): a config:config-item-set of our
// own name in office:settings, one config item of type long per number. Office suites read the
// settings they know and pass over the others. Nothing when there is none or it cannot be read.
std::optional<PageRecord> readPageRecord(const pugi::xml_node& root);

// Writes `record` there, as the last set of office:settings (added where missing). Items hold
// their numbers as text, which a rewrite keeps as it was read, so a record that changes is
// written as a new set in place of the old one.
void writePageRecord(pugi::xml_node root, const PageRecord& record);

}  // namespace veltrano::engine::odf
