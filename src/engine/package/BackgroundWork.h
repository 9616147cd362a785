#pragma once

#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace veltrano::engine {

// A second thread for the work of one save (reading pages ahead, deflating the changed ones), so
// that it overlaps what the caller does meanwhile. Tasks run one after the other in the order they
// were posted; where no thread can be had, a task runs when it is waited for.
class BackgroundWork {
public:
    class Task {
    public:
        // Throws what the task threw.
        void rethrowFailure() const;

    private:
        friend class BackgroundWork;
        std::function<void()> work;
        std::exception_ptr failure;
        bool done = false;
    };

    BackgroundWork() = default;
    // Tasks not started by then are dropped.
    ~BackgroundWork();
    BackgroundWork(const BackgroundWork&) = delete;
    BackgroundWork& operator=(const BackgroundWork&) = delete;

    std::shared_ptr<Task> post(std::function<void()> work);
    // Returns once the task has run (what it threw is kept in it).
    void wait(Task& task);

private:
    void run();
    static void runHere(Task& task);

    std::deque<std::shared_ptr<Task>> queue_;
    std::mutex mutex_;
    std::condition_variable changed_;
    bool stopping_ = false;
    bool workerIdle_ = false;    // asleep, waiting for a task
    bool ownerWaiting_ = false;  // the caller waits for a task
    bool noThread_ = false;
    std::thread worker_;
};

}  // namespace veltrano::engine
