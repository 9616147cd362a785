#pragma once

#include <cstdint>

namespace veltrano::engine {

// Bounds on what the engine inflates into memory. Pictures and media are never inflated
// (they are copied as stored), so only the XML parts the engine changes and a deck's thumbnail
// count here.
struct PackageLimits {
    std::uint64_t maxPartSize = 32ull << 20;       // inflated size of one part
    std::uint64_t maxRatio = 200;                  // inflated : stored size
    std::uint64_t ratioCheckFrom = 1ull << 20;     // small parts may compress as they like
};

}  // namespace veltrano::engine
