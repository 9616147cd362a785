#pragma once

#include "engine/package/Picture.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace veltrano::engine {

// A JPEG picture as it is stored: its planes (luma, then the two chroma planes unless it is grey,
// one channel each, at the resolution the subsampling gives them), so that neither reading nor
// writing it converts colours, with what is needed to write it again alike.
struct JpegPicture {
    int width = 0;
    int height = 0;
    int subsampling = 0;  // TurboJPEG's value
    int quality = 85;
    std::vector<Picture> planes;
};

bool looksLikeJpeg(std::string_view bytes);

// Nothing when the bytes are no JPEG that decodes without a warning, when a side is longer than
// `longestSide`, or when its colours are stored as CMYK (which is not written back).
std::optional<JpegPicture> decodeJpeg(std::string_view bytes, int longestSide);

// The picture fitted into `width` x `height` pixels plane by plane (see fitPicture).
JpegPicture fitJpeg(const JpegPicture& jpeg, int width, int height);

// Baseline JPEG with a JFIF header and nothing else; nothing when TurboJPEG fails.
std::optional<std::string> encodeJpeg(const JpegPicture& jpeg);

}  // namespace veltrano::engine
