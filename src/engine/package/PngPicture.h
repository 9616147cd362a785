#pragma once

#include "engine/package/Picture.h"

#include <optional>
#include <string>
#include <string_view>

namespace veltrano::engine {

bool looksLikePng(std::string_view bytes);

// The picture at 8 bits per sample, palettes expanded (grey, grey and alpha, RGB or RGBA, as the
// file has colour and transparency); nothing when it does not decode or a side is longer than
// `longestSide`.
std::optional<Picture> decodePng(std::string_view bytes, int longestSide);

// A PNG holding only the picture: no colour space, text or time chunks. Nothing when libpng fails.
std::optional<std::string> encodePng(const Picture& picture);

}  // namespace veltrano::engine
