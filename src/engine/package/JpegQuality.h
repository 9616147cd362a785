#pragma once

#include <optional>
#include <string_view>

namespace veltrano::engine {

// The IJG quality (1 to 100) a JPEG's luminance quantisation table was most likely scaled for;
// nothing when its header holds no such table.
std::optional<int> estimatedJpegQuality(std::string_view jpeg);

}  // namespace veltrano::engine
