#pragma once

#include "engine/Deck.h"

#include <optional>
#include <string>
#include <string_view>

namespace veltrano::engine {

// A thumbnail longer than this on a side keeps its bytes: no file manager shows one that large,
// and decoding it would cost the save memory and time.
constexpr int longestThumbnailSide = 4096;

// A deck's thumbnail drawn again for a page of `page`'s proportions, in its own format (JPEG at
// about its old quality, or PNG): as many pixels on its long side as before, the old picture
// fitted into it as the slides are (see fitPicture). Nothing when it keeps its bytes: it has those
// proportions already, is no JPEG or PNG that decodes, or is too large.
std::optional<std::string> refitThumbnail(std::string_view bytes, PageSize page);

}  // namespace veltrano::engine
