#include "engine/package/BackgroundWork.h"

#include <atomic>
#include <system_error>

namespace veltrano::engine {

namespace {

// Saves in progress in this process (veltrano-rotate runs several at once). Each gets a second
// thread only while there is a processor for it: on a machine its saves already keep busy, a
// second thread would only wait for a processor, and the save with it.
std::atomic<unsigned> savesInProgress = 0;

bool aProcessorIsFree(unsigned saves)
{
    return 2 * saves <= std::thread::hardware_concurrency();
}

}  // namespace

BackgroundWork::BackgroundWork()
{
    ++savesInProgress;
}

BackgroundWork::~BackgroundWork()
{
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    if (worker_.joinable())
        worker_.join();
    --savesInProgress;
}

void BackgroundWork::run(Task& task, Lane lane)
{
    try {
        task.work(lane);
    } catch (...) {
        task.failure = std::current_exception();
    }
}

std::shared_ptr<BackgroundWork::Task> BackgroundWork::post(std::function<void(Lane)> work)
{
    auto task = std::make_shared<Task>();
    task->work = std::move(work);
    if (!worker_.joinable() && !noThread_) {
        noThread_ = !aProcessorIsFree(savesInProgress);
        if (!noThread_) {
            try {
                worker_ = std::thread([this] { run(); });
            } catch (const std::system_error&) {
                noThread_ = true;
            }
        }
    }
    if (noThread_)
        return task;
    bool wake = false;
    {
        const std::lock_guard lock(mutex_);
        queue_.push_back(task);
        wake = workerIdle_;
    }
    // A wake-up costs a system call: only a sleeping worker is woken.
    if (wake)
        changed_.notify_all();
    return task;
}

void BackgroundWork::wait(Task& task)
{
    runOrWaitFor(task);
    if (task.failure)
        std::rethrow_exception(task.failure);
}

void BackgroundWork::runOrWaitFor(Task& task)
{
    if (noThread_) {
        if (!task.done) {
            run(task, callerLane);
            task.done = true;
        }
        return;
    }
    std::unique_lock lock(mutex_);
    if (task.done)
        return;
    if (!task.started) {
        // Not begun: it is done here, and the thread passes over it.
        task.started = true;
        lock.unlock();
        run(task, callerLane);
        lock.lock();
        task.done = true;
        return;
    }
    ownerWaiting_ = true;
    changed_.wait(lock, [&] { return task.done; });
    ownerWaiting_ = false;
}

void BackgroundWork::drop(Task& task)
{
    std::unique_lock lock(mutex_);
    if (!task.started) {
        task.started = true;
        task.done = true;
        return;
    }
    if (task.done)
        return;
    ownerWaiting_ = true;
    changed_.wait(lock, [&] { return task.done; });
    ownerWaiting_ = false;
}

void BackgroundWork::run()
{
    std::unique_lock lock(mutex_);
    for (;;) {
        workerIdle_ = true;
        changed_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
        workerIdle_ = false;
        if (stopping_)
            return;
        const std::shared_ptr<Task> task = std::move(queue_.front());
        queue_.pop_front();
        if (task->started)
            continue;
        task->started = true;
        lock.unlock();
        run(*task, workerLane);
        lock.lock();
        task->done = true;
        if (ownerWaiting_)
            changed_.notify_all();
    }
}

}  // namespace veltrano::engine
