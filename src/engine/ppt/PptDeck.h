#pragma once

#include "engine/Deck.h"

#include <memory>

namespace veltrano::engine {
class SourceFile;
}

namespace veltrano::engine::ppt {

// Opens a PowerPoint 97-2003 deck (.ppt, .pps, .pot), a compound file with a "PowerPoint
// Document" and a "Current User" stream. Throws when it is encrypted, older than PowerPoint
// 97, or damaged. Saving changes fixed-size fields of the document stream in place: the file
// keeps its length and every byte outside those fields.
std::unique_ptr<Deck> openPptDeck(std::unique_ptr<SourceFile> file);

}  // namespace veltrano::engine::ppt
