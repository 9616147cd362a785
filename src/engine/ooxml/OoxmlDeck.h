#pragma once

#include "engine/Deck.h"

#include <memory>

namespace veltrano::engine {
class ZipPackage;
}

namespace veltrano::engine::ooxml {

// Opens a .pptx, .pptm, .ppsx, .ppsm, .potx or .potm package (transitional or strict); the
// package holds [Content_Types].xml. Throws when it holds no presentation.
std::unique_ptr<Deck> openOoxmlDeck(std::unique_ptr<ZipPackage> package);

// The SlideSize value of a slide size type ("screen4x3" is 1) and back.
int slideSizeKindOf(std::string_view type);
std::string_view slideSizeTypeOf(int kind);

}  // namespace veltrano::engine::ooxml
