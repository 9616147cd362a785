#pragma once

#include "engine/package/Picture.h"

#include <optional>
#include <string>
#include <string_view>

namespace veltrano::engine {

// A JPEG picture as decoded, with what its encoding needs to be written again alike.
struct JpegPicture {
    Picture picture;  // grey or RGB
    int subsampling = 0;  // the TurboJPEG subsampling of its chroma
    int quality = 85;
};

bool looksLikeJpeg(std::string_view bytes);

// Nothing when the bytes are no JPEG that decodes without a warning, when a side is longer than
// `longestSide`, or when its colours are stored as CMYK (which is not written back).
std::optional<JpegPicture> decodeJpeg(std::string_view bytes, int longestSide);

// Baseline JPEG with a JFIF header and nothing else; nothing when TurboJPEG fails.
std::optional<std::string> encodeJpeg(const Picture& picture, int subsampling, int quality);

}  // namespace veltrano::engine
