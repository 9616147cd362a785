#pragma once

#include "engine/Deck.h"
#include "engine/package/BackgroundWork.h"

#include <memory>
#include <optional>
#include <string>

namespace veltrano::engine {

class Replacements;
class ZipPackage;

// The thumbnail of a save that changes the page, drawn again (see refitThumbnail) on the save's
// second thread while the pages are mapped.
class ThumbnailUpdate {
public:
    // Reads the part now; one that cannot be read keeps its bytes, as one that does not decode.
    ThumbnailUpdate(const ZipPackage& package, const std::string& part, PageSize page, BackgroundWork& work);
    // Waits for the picture being drawn, if it is.
    ~ThumbnailUpdate();
    ThumbnailUpdate(const ThumbnailUpdate&) = delete;
    ThumbnailUpdate& operator=(const ThumbnailUpdate&) = delete;

    // Waits for the new picture and sets it among `replacements`, where there is one.
    void addTo(Replacements& replacements);

private:
    BackgroundWork& work_;
    std::string part_;
    bool stored_ = false;  // as most pictures are, and so it stays
    std::string original_;
    std::optional<std::string> refitted_;
    std::shared_ptr<BackgroundWork::Task> task_;
};

}  // namespace veltrano::engine
