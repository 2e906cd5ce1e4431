#pragma once
// The threads that run incoming interface calls. Every call gets a thread of
// its own at once: an idle thread when there is one, a new one otherwise, so a
// call that blocks (waiting for a request to end, for admission, for the
// operator) never holds up another. Idle threads are kept for reuse.

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace kyv::bus
{

class CallPool
{
public:
    CallPool() = default;
    ~CallPool();
    CallPool(const CallPool&) = delete;
    CallPool& operator=(const CallPool&) = delete;

    void Post(std::function<void()> task);

    // Waits until every posted task has run, then ends the threads. Tasks
    // posted afterwards are refused (dropped).
    void Shutdown();
    // Like Shutdown, but gives up after `limit` when calls are still running
    // (they may wait without end); false then, and the threads stay.
    bool ShutdownWithin(std::chrono::milliseconds limit);

    std::size_t ThreadCount() const;

private:
    void Run();

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable drained_;
    std::deque<std::function<void()>> tasks_;
    std::vector<std::thread> threads_;
    std::size_t idle_ = 0;
    std::size_t running_ = 0;
    bool stopping_ = false;
};

} // namespace kyv::bus
