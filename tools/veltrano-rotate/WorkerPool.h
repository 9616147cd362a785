#pragma once

#include <cstddef>
#include <functional>

namespace veltrano::rotate {

// Calls `work(i)` once for every i below `count`, on up to `jobs` threads, each taking the next
// index when it is free; returns when all are done. `work` must not throw.
void forEachIndex(std::size_t count, unsigned jobs, const std::function<void(std::size_t)>& work);

}  // namespace veltrano::rotate
