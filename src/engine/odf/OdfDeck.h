#pragma once

#include "engine/Deck.h"

#include <memory>

namespace veltrano::engine {
class SourceFile;
class ZipPackage;
}  // namespace veltrano::engine

namespace veltrano::engine::odf {

// Opens an OpenDocument presentation or template package (.odp, .otp). Throws when it is
// encrypted, or damaged: no manifest or a broken one, styles.xml or content.xml missing or
// malformed, no presentation in it, no readable slide size.
std::unique_ptr<Deck> openOdfDeck(std::unique_ptr<ZipPackage> package);

// Opens a flat OpenDocument presentation (.fodp), one XML file.
std::unique_ptr<Deck> openFlatOdfDeck(std::unique_ptr<SourceFile> file);

}  // namespace veltrano::engine::odf
