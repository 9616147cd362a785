#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace veltrano::engine {

// A decoded picture: 8-bit samples, rows top to bottom without padding. One channel is grey, two
// grey and alpha, three RGB, four RGBA.
struct Picture {
    int width = 0;
    int height = 0;
    int channels = 3;
    std::vector<std::uint8_t> samples;

    std::size_t rowSize() const { return static_cast<std::size_t>(width) * static_cast<std::size_t>(channels); }
    bool hasAlpha() const { return channels == 2 || channels == 4; }
};

}  // namespace veltrano::engine
