#pragma once

#include "engine/ooxml/Relationships.h"

#include <pugixml.hpp>

#include <map>
#include <optional>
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

// Follows the graphic frames of pages to what they draw. Kept for one save, it reads each
// relationships part and each diagram's data once, however many pages name them.
class FramedPartFinder {
public:
    explicit FramedPartFinder(const ZipPackage& package) : package_(package) {}

    // The relationships of a part (an empty name for the package's own).
    const std::vector<Relationship>& relationshipsOf(const std::string& part);

    // The diagram drawings and charts of the graphic frames on the page `pagePart` (parsed as
    // `root`), in document order, each once; frames whose part is missing, and diagrams without
    // a drawing, are left out.
    std::vector<FramedPart> partsOn(const std::string& pagePart, const pugi::xml_node& root);

private:
    void walk(const pugi::xml_node& parent, const std::string& pagePart, bool inGroup, std::vector<FramedPart>& found);
    void addFrame(const pugi::xml_node& frame, const std::string& pagePart, bool inGroup, std::vector<FramedPart>& found);
    const std::string& drawingIdOf(const std::string& dataPart);
    std::optional<std::string> target(const std::string& pagePart, std::string_view id);

    const ZipPackage& package_;
    std::map<std::string, std::vector<Relationship>> relationships_;
    std::map<std::string, std::string> drawingIds_;  // diagram data -> its drawing's id on the page, or ""
};

}  // namespace veltrano::engine::ooxml
