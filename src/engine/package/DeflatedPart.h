#pragma once

#include <zlib.h>

#include <cstdint>
#include <string>
#include <string_view>

struct zip;
struct zip_source;

namespace veltrano::engine {

// Deflates the parts of one save at a fast level, through one zlib stream. The parts are small
// XML: a fast level costs little in size, and one stream spares the setting up of a new one for
// every part, which costs more than deflating a small part.
class PartDeflater {
public:
    PartDeflater();
    ~PartDeflater();
    PartDeflater(const PartDeflater&) = delete;
    PartDeflater& operator=(const PartDeflater&) = delete;

    // Raw deflate data (no zlib header), as a zip entry holds it.
    std::string deflate(std::string_view bytes);

private:
    z_stream stream_ {};
};

// The CRC-32 a zip entry holds for `bytes`.
std::uint32_t partChecksum(std::string_view bytes);

// A libzip source for a replaced entry whose data `deflater` deflates when libzip asks for it.
// libzip writes already deflated data as it is, the way it copies untouched entries. `bytes` and
// `deflater` must outlive the source; the source frees itself. Nothing when out of memory.
zip_source* deflatedPartSource(zip* archive, const std::string& bytes, PartDeflater& deflater);

}  // namespace veltrano::engine
