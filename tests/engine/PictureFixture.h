#pragma once

#include "engine/package/Picture.h"

#include <optional>
#include <string>
#include <string_view>

namespace veltrano::engine::testing {

// A picture as a slide's thumbnail might look: a frame of one colour (`frameColour`, opaque)
// around smooth gradients and a disc off the centre, so that a shift, a stretch or a flip shows.
// With four channels, the frame is half transparent and the disc clear.
Picture framedPicture(int width, int height, int channels = 3);
constexpr std::uint8_t frameColour[3] = {40, 110, 170};

// Written by the libraries themselves, not by the engine.
std::string jpegOf(const Picture& picture, int quality);
std::string pngOf(const Picture& picture);

// The picture in JPEG (RGB) or PNG (RGB or RGBA, as it has transparency) bytes; nothing when they
// do not decode.
std::optional<Picture> decodedPicture(std::string_view bytes);

}  // namespace veltrano::engine::testing
