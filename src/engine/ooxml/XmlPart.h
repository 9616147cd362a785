#pragma once

#include <pugixml.hpp>

#include <memory>
#include <string>
#include <string_view>

namespace veltrano::engine {
class ZipPackage;
}

namespace veltrano::engine::ooxml {

// A part as read and as parsed: writing it back starts from the bytes read.
struct ParsedPart {
    std::string original;
    std::unique_ptr<pugi::xml_document> document;
};

// The flags every part is parsed with: comments, processing instructions, the declaration, the
// document type and all text, whitespace-only text too (a space between two runs is a word break),
// are kept. pugixml never expands an entity, so a document type cannot make a part grow.
inline constexpr unsigned keepEverything = pugi::parse_full | pugi::parse_ws_pcdata;

// Reads and parses one XML part, keeping everything (above), so that writing it back changes only
// what the engine changed. Throws "is damaged" when the part is not well-formed.
ParsedPart readXmlPart(const ZipPackage& package, const std::string& partName);

// The same for bytes already read from the part.
std::unique_ptr<pugi::xml_document> parseXmlPart(const ZipPackage& package, const std::string& partName,
                                                 const std::string& bytes);

// The part's bytes again, from `original`, the bytes `document` was parsed from: those bytes with
// only the changed attribute values written anew (ooxml/XmlPatch). Where the engine added an
// element, or the part is not UTF-8, the tree is written whole, in UTF-8; a carriage return in text
// is then written as "&#13;": it can only have come from a character reference, since parsing
// turns raw line ends into line feeds.
std::string serialize(pugi::xml_document& document, std::string_view original);

}  // namespace veltrano::engine::ooxml
