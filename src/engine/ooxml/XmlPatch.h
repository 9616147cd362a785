#pragma once

#include <pugixml.hpp>

#include <optional>
#include <string>
#include <string_view>

namespace veltrano::engine::ooxml {

// The bytes a part was read from, with the attribute values the engine changed in `document` (the
// tree parsed from `original`) written anew and the attributes it added appended to their start
// tags; every other byte stays as it was: text, spacing inside tags, quotes, references, comments,
// line ends, the declaration and a byte order mark. Nothing when the tree no longer lines up with
// the bytes (an element added or removed) or the tree holds the text in another encoding than the
// bytes (UTF-16, Latin-1): the part is then written from the tree.
std::optional<std::string> patchedOriginal(pugi::xml_document& document, std::string_view original);

}  // namespace veltrano::engine::ooxml
