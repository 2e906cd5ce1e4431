#pragma once
// The threads that run incoming interface calls. A call gets a thread of its
// own at once while the pool is below its limits, so a call that blocks
// (waiting for a request to end, for admission, for the operator) does not
// hold up another. The pool is bounded:
//   - at most `threads` threads in all; further calls wait in a queue;
//   - at most `threadsPerCaller` of them for one caller (bus connection), so
//     a client that floods the engine with blocking calls cannot take every
//     thread from the others (the GUI's stop still gets through);
//   - at most `queued` calls waiting; a call beyond that is refused;
//   - at most `waitingThreads` threads for calls that wait on other callers
//     (a request's end), and at most half the queue for them: however many
//     clients wait so, the calls that would end the wait (the stop) and the
//     status calls still find a thread and room in the queue;
//   - a thread idle for `idleRetire` ends.
// Post answers false for a call it cannot take (queue full, pool closed, no
// thread could be started); the caller then answers it with an error. Post
// never throws.

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace kyv::bus
{

struct CallPoolLimits
{
    std::size_t threads = 64;
    std::size_t threadsPerCaller = 16;
    std::size_t queued = 4096;
    std::chrono::milliseconds idleRetire{30000};
    std::size_t waitingThreads = 48;
};

// What a call may do to the thread it runs on.
enum class CallKind
{
    Working, // works and answers (possibly after a bounded wait)
    Waiting, // waits until another caller's call ends what it waits for
};

class CallPool
{
public:
    // Starts a thread running `body`; throws (std::system_error) when none
    // can be made. Replaced only by tests.
    using ThreadStarter = std::function<std::thread(std::function<void()> body)>;

    explicit CallPool(CallPoolLimits limits = {}, ThreadStarter starter = {});
    ~CallPool();
    CallPool(const CallPool&) = delete;
    CallPool& operator=(const CallPool&) = delete;

    // Queues `task` for `caller`; false when it is refused (see above).
    bool Post(const std::string& caller, std::function<void()> task,
              CallKind kind = CallKind::Working);

    // Refuses every later task; those already taken still run.
    void Close();
    // Waits up to `limit` until every taken task has run; false when some
    // still run (they may wait without end).
    bool WaitUntilIdle(std::chrono::milliseconds limit);
    // Close, wait for every taken task, end the threads.
    void Shutdown();

    // Threads alive now (running a call or idle).
    std::size_t ThreadCount() const;

private:
    struct Task
    {
        std::string caller;
        std::function<void()> run;
        CallKind kind = CallKind::Working;
    };
    struct CallerLoad
    {
        std::size_t running = 0;
        std::size_t queued = 0;
    };

    void Run();
    // Calls queued now that a thread may take (their caller is below its
    // share, a waiting call only while the waiting calls are below theirs).
    std::size_t RunnableCount() const;
    bool MayRun(const Task& task) const;
    bool AnyRunnable() const;
    // The oldest queued call that a thread may take; end() when none.
    std::deque<Task>::iterator NextRunnable();
    void JoinRetired();
    bool Drained() const { return tasks_.empty() && running_ == 0; }

    const CallPoolLimits limits_;
    ThreadStarter starter_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable drained_;
    std::deque<Task> tasks_;
    std::map<std::string, CallerLoad> load_;
    std::map<std::thread::id, std::thread> threads_;
    std::vector<std::thread::id> retired_;
    std::size_t idle_ = 0;
    std::size_t running_ = 0;
    std::size_t waitingRunning_ = 0;
    std::size_t waitingQueued_ = 0;
    bool closed_ = false;
};

} // namespace kyv::bus
