/*
 * Feeds libzip an entry whose deflated bytes are already in memory. deflatedPartSource wraps a
 * Replacements::Deflated in a heap DeflatedPart and registers callback, which libzip then calls
 * once per command. callback forwards to handle and turns any exception into a libzip error. The
 * stat reports the inflated size, the stored CRC and the deflate method, while reads hand out the
 * deflated bytes from position on. ZIP_SOURCE_FREE deletes the DeflatedPart.
 */
#include "engine/package/DeflatedPart.h"

#include "engine/package/ZipLayout.h"

#include <zip.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>
#include <stdexcept>

namespace veltrano::engine {

namespace {

// Bits 1 and 2 (value 6) of the entry's general-purpose flags; only these bits are taken from
// fastDeflateFlag.
constexpr std::uint16_t levelFlagsMask = 3 << 1;

struct DeflatedPart {
    std::size_t size = 0;
    const Replacements::Deflated* deflated = nullptr;
    // Offset of the next byte READ hands out; OPEN resets it, so the entry can be read again from
    // the start.
    std::size_t position = 0;
    zip_error_t error {};
};

zip_int64_t handle(DeflatedPart& part, void* data, zip_uint64_t length, zip_source_cmd_t command)
{
    switch (command) {
    case ZIP_SOURCE_OPEN:
        part.position = 0;
        return 0;
    case ZIP_SOURCE_READ: {
        const std::string& bytes = part.deflated->bytes;
        // Never more than what is left: with 10 bytes and position 8, a read of 4096 copies 2 and
        // the next copies 0, which libzip takes as the end.
        const auto count = static_cast<std::size_t>(std::min<zip_uint64_t>(length, bytes.size() - part.position));
        std::memcpy(data, bytes.data() + part.position, count);
        part.position += count;
        return static_cast<zip_int64_t>(count);
    }
    case ZIP_SOURCE_CLOSE:
        return 0;
    case ZIP_SOURCE_STAT: {
        auto* stat = ZIP_SOURCE_GET_ARGS(zip_stat_t, data, length, &part.error);
        if (stat == nullptr)
            return -1;
        zip_stat_init(stat);
        stat->size = part.size;
        stat->crc = part.deflated->crc;
        stat->comp_method = ZIP_CM_DEFLATE;
        stat->encryption_method = ZIP_EM_NONE;
        stat->valid |= ZIP_STAT_SIZE | ZIP_STAT_CRC | ZIP_STAT_COMP_METHOD | ZIP_STAT_ENCRYPTION_METHOD;
        return sizeof(zip_stat_t);
    }
    case ZIP_SOURCE_GET_FILE_ATTRIBUTES: {
        auto* attributes = ZIP_SOURCE_GET_ARGS(zip_file_attributes_t, data, length, &part.error);
        if (attributes == nullptr)
            return -1;
        attributes->general_purpose_bit_flags = fastDeflateFlag;
        attributes->general_purpose_bit_mask = levelFlagsMask;
        attributes->valid |= ZIP_FILE_ATTRIBUTES_GENERAL_PURPOSE_BIT_FLAGS;
        return 0;
    }
    case ZIP_SOURCE_ERROR:
        return zip_error_to_data(&part.error, data, length);
    case ZIP_SOURCE_FREE:
        zip_error_fini(&part.error);
        // Once the source exists, the part is released here through libzip's FREE command, not by
        // the caller.
        delete &part;
        return 0;
    case ZIP_SOURCE_SUPPORTS:
        return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                              ZIP_SOURCE_GET_FILE_ATTRIBUTES, ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, -1);
    default:
        zip_error_set(&part.error, ZIP_ER_OPNOTSUPP, 0);
        return -1;
    }
}

zip_int64_t callback(void* userdata, void* data, zip_uint64_t length, zip_source_cmd_t command)
{
    auto& part = *static_cast<DeflatedPart*>(userdata);
    // No exception may pass back into libzip's C code, so each one becomes an error code that
    // ZIP_SOURCE_ERROR then reports.
    try {
        return handle(part, data, length, command);
    } catch (const std::bad_alloc&) {
        zip_error_set(&part.error, ZIP_ER_MEMORY, 0);
        return -1;
    } catch (...) {
        zip_error_set(&part.error, ZIP_ER_INTERNAL, 0);
        return -1;
    }
}

}  // namespace

zip_source* deflatedPartSource(zip* archive, std::size_t size, const Replacements::Deflated& deflated)
{
    auto* part = new (std::nothrow) DeflatedPart;
    if (part == nullptr)
        return nullptr;
    part->size = size;
    part->deflated = &deflated;
    zip_error_init(&part->error);
    zip_source_t* source = zip_source_function(archive, callback, part);
    // Only a created source takes over the part, so on failure it is freed here and null is
    // returned.
    if (source == nullptr) {
        zip_error_fini(&part->error);
        delete part;
    }
    return source;
}

}  // namespace veltrano::engine
