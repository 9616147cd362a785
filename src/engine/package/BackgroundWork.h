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
// were posted. A task the caller waits for before the thread got to it runs on the caller's
// thread instead, so the caller never sits idle while there is work. Where no processor is free
// for a second thread (one processor, or as many saves at once as the processors can take), every
// task runs that way.
class BackgroundWork {
public:
    // Which thread runs a task, for state that a task may use but two threads must not share.
    enum Lane { callerLane = 0, workerLane = 1, laneCount = 2 };

    class Task {
        friend class BackgroundWork;
        std::function<void(Lane)> work;
        std::exception_ptr failure;
        bool started = false;
        bool done = false;
    };

    BackgroundWork();
    // Tasks not started by then are dropped.
    ~BackgroundWork();
    BackgroundWork(const BackgroundWork&) = delete;
    BackgroundWork& operator=(const BackgroundWork&) = delete;

    std::shared_ptr<Task> post(std::function<void(Lane)> work);
    // Returns once the task has run, here if it has not started yet; throws what the task threw.
    void wait(Task& task);
    // Returns once the task is not running: one not begun never runs. For owners that go away.
    void drop(Task& task);
    // Whether posted tasks run on a second thread; known once a task was posted.
    bool hasThread() const { return worker_.joinable(); }

private:
    void run();
    static void run(Task& task, Lane lane);
    void runOrWaitFor(Task& task);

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
