#pragma once

#include <cstdint>

namespace veltrano::engine {

// Fields stored least significant byte first, as zip archives and compound files store them.

inline std::uint16_t littleEndian16(const void* at)
{
    const auto* b = static_cast<const unsigned char*>(at);
    return static_cast<std::uint16_t>(b[0] | b[1] << 8);
}

inline std::uint32_t littleEndian32(const void* at)
{
    const auto* b = static_cast<const unsigned char*>(at);
    return static_cast<std::uint32_t>(b[0]) | static_cast<std::uint32_t>(b[1]) << 8
        | static_cast<std::uint32_t>(b[2]) << 16 | static_cast<std::uint32_t>(b[3]) << 24;
}

inline void setLittleEndian16(void* at, std::uint16_t value)
{
    auto* b = static_cast<unsigned char*>(at);
    b[0] = static_cast<unsigned char>(value);
    b[1] = static_cast<unsigned char>(value >> 8);
}

inline void setLittleEndian32(void* at, std::uint32_t value)
{
    auto* b = static_cast<unsigned char*>(at);
    for (int i = 0; i < 4; ++i)
        b[i] = static_cast<unsigned char>(value >> (8 * i));
}

}  // namespace veltrano::engine
