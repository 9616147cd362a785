#pragma once

#include "engine/package/Replacements.h"

#include <cstddef>

struct zip;
struct zip_source;

namespace veltrano::engine {

// A libzip source for a replaced entry of `size` bytes, already deflated. libzip writes deflated
// data as it is, the way it copies untouched entries. `part` must outlive the source; the source
// frees itself. Nothing when out of memory.
zip_source* deflatedPartSource(zip* archive, std::size_t size, const Replacements::Deflated& part);

}  // namespace veltrano::engine
