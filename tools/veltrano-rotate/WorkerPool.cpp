/*
 * Threads take indices from one shared atomic counter, so each index is claimed by one increment
 * and runs once.
 */
#include "WorkerPool.h"

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

namespace veltrano::rotate {

void forEachIndex(std::size_t count, unsigned jobs, const std::function<void(std::size_t)>& work)
{
    std::atomic<std::size_t> next = 0;
    const auto worker = [&] {
        for (std::size_t i = next++; i < count; i = next++)
            work(i);
    };
    // At least one thread and no more than there are indices. The jthreads join as pool goes out
    // of scope, so returning waits for all work.
    const std::size_t threads = std::min<std::size_t>(std::max(jobs, 1u), count);
    if (threads <= 1) {
        worker();
        return;
    }
    std::vector<std::jthread> pool;
    for (std::size_t i = 0; i < threads; ++i)
        pool.emplace_back(worker);
}

}  // namespace veltrano::rotate
