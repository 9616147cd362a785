#pragma once

#include <pugixml.hpp>

#include <memory>
#include <string>

namespace veltrano::engine {
class ZipPackage;
}

namespace veltrano::engine::ooxml {

// Reads and parses one XML part, keeping comments, processing instructions and whitespace so
// that writing it back changes only what the engine changed. Throws "is damaged" when the part
// is not well-formed.
std::unique_ptr<pugi::xml_document> readXmlPart(const ZipPackage& package, const std::string& partName);

// The same for bytes already read from the part.
std::unique_ptr<pugi::xml_document> parseXmlPart(const ZipPackage& package, const std::string& partName,
                                                 const std::string& bytes);

// The part's bytes again, in UTF-8. A carriage return in text is written as "&#13;": it can only
// have come from a character reference, since parsing turns raw line ends into line feeds.
// `expectedSize`, the size of the bytes the part was read from, lets the result be made room for
// once instead of growing and then shrinking.
std::string serialize(pugi::xml_document& document, std::size_t expectedSize = 0);

}  // namespace veltrano::engine::ooxml
