/*
 * Wraps libdeflate for whole parts. Each PartDeflater and PartInflater allocates one compressor or
 * decompressor in its constructor and throws std::bad_alloc when that fails. It reuses that object
 * for every call and frees it in its destructor. partChecksum is a plain CRC-32 over a buffer.
 */
#include "engine/package/PartCodec.h"

#include <libdeflate.h>

#include <new>
#include <stdexcept>

namespace veltrano::engine {

namespace {

constexpr int fastLevel = 1;

}  // namespace

PartDeflater::PartDeflater() : compressor_(libdeflate_alloc_compressor(fastLevel))
{
    if (compressor_ == nullptr)
        throw std::bad_alloc();
}

PartDeflater::~PartDeflater()
{
    libdeflate_free_compressor(compressor_);
}

std::string PartDeflater::deflate(std::string_view bytes)
{
    std::string deflated(libdeflate_deflate_compress_bound(compressor_, bytes.size()), '\0');
    // With room for the worst case, compression cannot run out of space.
    const std::size_t size =
        libdeflate_deflate_compress(compressor_, bytes.data(), bytes.size(), deflated.data(), deflated.size());
    // Zero is libdeflate's failure value; otherwise the buffer is cut to the bytes actually
    // written.
    if (size == 0)
        throw std::runtime_error("deflate did not finish");
    deflated.resize(size);
    return deflated;
}

PartInflater::PartInflater() : decompressor_(libdeflate_alloc_decompressor())
{
    if (decompressor_ == nullptr)
        throw std::bad_alloc();
}

PartInflater::~PartInflater()
{
    libdeflate_free_decompressor(decompressor_);
}

std::optional<std::string> PartInflater::inflate(std::string_view deflated, std::size_t size)
{
    std::string bytes(size, '\0');
    // Without a place for the actual size, anything but exactly `size` bytes is an error.
    if (libdeflate_deflate_decompress(decompressor_, deflated.data(), deflated.size(), bytes.data(), size, nullptr)
        != LIBDEFLATE_SUCCESS)
        return std::nullopt;
    return bytes;
}

std::uint32_t partChecksum(std::string_view bytes)
{
    // Starting from 0 gives the CRC of these bytes alone, not one continued from earlier data.
    return libdeflate_crc32(0, bytes.data(), bytes.size());
}

}  // namespace veltrano::engine
