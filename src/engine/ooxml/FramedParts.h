#pragma once

#include <pugixml.hpp>

#include <string>
#include <vector>

namespace veltrano::engine {
class ZipPackage;
}

namespace veltrano::engine::ooxml {

// A part that a graphic frame on a page draws: the drawing of a SmartArt diagram (the shapes
// readers show, as the diagram was last laid out) or a chart.
struct FramedPart {
    enum class Kind { DiagramDrawing, Chart };
    std::string part;
    Kind kind;
    bool inGroup;  // the frame sits in a group, whose coordinates do not change with the page
};

// The diagram drawings and charts of the graphic frames on the page `pagePart` (parsed as
// `root`), in document order, each once; frames whose part is missing, and diagrams without a
// drawing, are left out. Reads the page's relationships only when it holds such a frame.
std::vector<FramedPart> framedParts(const ZipPackage& package, const std::string& pagePart, const pugi::xml_node& root);

}  // namespace veltrano::engine::ooxml
