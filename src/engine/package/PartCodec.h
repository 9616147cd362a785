#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

struct libdeflate_compressor;
struct libdeflate_decompressor;

namespace veltrano::engine {

// Parts are in memory whole when they are read and written, so they are deflated and inflated
// whole, with libdeflate: about twice as fast as zlib's streams, and the same raw deflate data.

// Deflates the parts of one save at a fast level. The parts are small XML: a fast level costs
// little in size.
class PartDeflater {
public:
    PartDeflater();
    ~PartDeflater();
    PartDeflater(const PartDeflater&) = delete;
    PartDeflater& operator=(const PartDeflater&) = delete;

    // Raw deflate data (no zlib header), as a zip entry holds it.
    std::string deflate(std::string_view bytes);

private:
    libdeflate_compressor* compressor_ = nullptr;
};

class PartInflater {
public:
    PartInflater();
    ~PartInflater();
    PartInflater(const PartInflater&) = delete;
    PartInflater& operator=(const PartInflater&) = delete;

    // What `deflated` inflates to; nothing unless it is valid deflate data of exactly `size`
    // bytes. Never holds more than `size` bytes, whatever the data claims.
    std::optional<std::string> inflate(std::string_view deflated, std::size_t size);

private:
    libdeflate_decompressor* decompressor_ = nullptr;
};

// The CRC-32 a zip entry holds for `bytes`.
std::uint32_t partChecksum(std::string_view bytes);

}  // namespace veltrano::engine
