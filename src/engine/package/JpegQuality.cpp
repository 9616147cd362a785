#include "engine/package/JpegQuality.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

namespace veltrano::engine {

namespace {

// The luminance table of the JPEG standard's Annex K, which IJG's quality setting scales; its
// order does not matter here, only its sum.
constexpr std::array<int, 64> standardLuminance = {
    16, 11, 10, 16, 24,  40,  51,  61,  12, 12, 14, 19, 26,  58,  60,  55,  14, 13, 16, 24,  40,  57,
    69, 56, 14, 17, 22,  29,  51,  87,  80, 62, 18, 22, 37,  56,  68,  109, 103, 77, 24, 35, 55,  64,
    81, 104, 113, 92, 49, 64, 78, 87, 103, 121, 120, 101, 72, 92, 95, 98, 112, 100, 103, 99};

std::uint8_t byteAt(std::string_view bytes, std::size_t at)
{
    return static_cast<std::uint8_t>(bytes[at]);
}

// The sum of the 64 entries of table 0 in one DQT segment; nothing when it has none.
std::optional<long> luminanceSum(std::string_view segment)
{
    std::size_t at = 0;
    while (at < segment.size()) {
        const int precision = byteAt(segment, at) >> 4;
        const int table = byteAt(segment, at) & 15;
        const std::size_t entrySize = precision == 0 ? 1 : 2;
        if (at + 1 + 64 * entrySize > segment.size())
            return std::nullopt;
        long sum = 0;
        for (std::size_t i = 0; i < 64; ++i) {
            const std::size_t entry = at + 1 + i * entrySize;
            sum += entrySize == 1 ? byteAt(segment, entry) : byteAt(segment, entry) << 8 | byteAt(segment, entry + 1);
        }
        if (table == 0)
            return sum;
        at += 1 + 64 * entrySize;
    }
    return std::nullopt;
}

}  // namespace

std::optional<int> estimatedJpegQuality(std::string_view jpeg)
{
    // Segments from the start of image to the first scan; the tables come before it.
    std::size_t at = 2;
    while (at + 4 <= jpeg.size() && byteAt(jpeg, at) == 0xff) {
        const std::uint8_t marker = byteAt(jpeg, at + 1);
        if (marker == 0xff) {  // fill byte
            ++at;
            continue;
        }
        if (marker == 0xda || marker == 0xd9)
            break;
        const std::size_t length = static_cast<std::size_t>(byteAt(jpeg, at + 2) << 8 | byteAt(jpeg, at + 3));
        if (length < 2 || at + 2 + length > jpeg.size())
            break;
        if (marker == 0xdb) {
            if (const auto sum = luminanceSum(jpeg.substr(at + 4, length - 2))) {
                // IJG scales each entry by S / 100, with S = 5000 / Q below quality 50, else 200 - 2Q.
                long standardSum = 0;
                for (const int entry : standardLuminance)
                    standardSum += entry;
                const double scale = 100.0 * static_cast<double>(*sum) / static_cast<double>(standardSum);
                const double quality = scale <= 100 ? (200 - scale) / 2 : 5000 / scale;
                return std::clamp(static_cast<int>(std::lround(quality)), 1, 100);
            }
        }
        at += 2 + length;
    }
    return std::nullopt;
}

}  // namespace veltrano::engine
