#pragma once

#include <pugixml.hpp>

#include <memory>
#include <string>
#include <string_view>

namespace veltrano::engine::testing {

// What lies on disk in an ODF deck, read without the engine. Names are matched by local name,
// whatever prefix the file uses.

// One XML part of a package, or the whole of a flat file (`part` is then ignored).
std::unique_ptr<pugi::xml_document> odfPart(const std::string& path, const std::string& part);

// The first element with an attribute of local name `attribute` equal to `value` (draw:name,
// style:name), or an empty node.
pugi::xml_node elementWith(const pugi::xml_document& document, std::string_view attribute, std::string_view value);

// The value of an attribute by local name, empty when missing.
std::string attributeOf(const pugi::xml_node& element, std::string_view local);

// A length in EMU ("2.54cm" is 914400); NaN when it is none.
double emuOf(const std::string& length);

struct OdfPageLayout {
    std::string width, height, orientation;  // as written
    double widthEmu() const { return emuOf(width); }
    double heightEmu() const { return emuOf(height); }
};

// The page layout the first master page uses (`kind` "slides"), its notes page ("notes") or the
// handout master ("handout").
OdfPageLayout odfPageLayout(const std::string& path, const std::string& kind);

// Checks (with gtest expectations) what a re-orientation must leave on disk: the same entries in
// the same order with mimetype first and stored as before, every entry other than styles.xml,
// content.xml and the parts of embedded charts copied byte for byte, the shapes at the top of
// every slide and master page mapped by one factor and centred on the new slide size, and every
// embedded chart's own size, font sizes and line widths scaled as its frame was.
void expectFaithfulOdfRotation(const std::string& originalPath, const std::string& rotatedPath);

}  // namespace veltrano::engine::testing
