#pragma once

#include "engine/odf/OdfXml.h"

#include <pugixml.hpp>

#include <optional>
#include <string>
#include <vector>

namespace veltrano::engine::odf {

// An embedded object (draw:object) in a frame that was mapped, and the factor its page took.
struct FramedObject {
    pugi::xml_node object;
    Scope scope;  // inside `object`
    double scale;
};

// The folder of an object stored in the package ("./Object 1" is "Object 1"), or nothing when
// the object lies outside it.
std::optional<std::string> objectFolder(const FramedObject& object);

// The root of an object written inline (office:document inside draw:object, in a flat file).
pugi::xml_node inlineDocument(const FramedObject& object);

// True when the document (the root of an object's content.xml, or its inline document) is a chart.
bool isChart(const pugi::xml_node& root);

// Scales an embedded chart's own document with its frame, so that it is laid out at the frame's
// new size as it was at the old one: its size and the lengths that place its title, legend and
// plot area, and the sizes in its styles (font sizes in points, line widths). `documents` are the
// roots of the object's styles.xml and content.xml, or its inline document. Returns those that
// changed.
std::vector<bool> scaleEmbeddedChart(const std::vector<pugi::xml_node>& documents, double scale,
                                     const std::string& path);

}  // namespace veltrano::engine::odf
