#pragma once

#include <string>

struct zip;
struct zip_source;

namespace veltrano::engine {

class PartDeflater;

// A libzip source for a replaced entry whose data `deflater` deflates when libzip asks for it.
// libzip writes already deflated data as it is, the way it copies untouched entries. `bytes` and
// `deflater` must outlive the source; the source frees itself. Nothing when out of memory.
zip_source* deflatedPartSource(zip* archive, const std::string& bytes, PartDeflater& deflater);

}  // namespace veltrano::engine
