// The call pool's bounds: the thread cap with its queue, each caller's share,
// the queue's limit, idle threads retiring, and a thread that cannot be made.

#include "platform/bus/CallPool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <map>
#include <mutex>
#include <system_error>

using namespace std::chrono_literals;
using kyv::bus::CallPool;
using kyv::bus::CallPoolLimits;

namespace
{

// Tasks that block until opened, counting how many run at once per caller.
class Gate
{
public:
    std::function<void()> Task(const std::string& caller)
    {
        return [this, caller]
        {
            std::unique_lock lock(mutex_);
            const int now = ++running_[caller];
            most_[caller] = std::max(most_[caller], now);
            ++started_;
            changed_.notify_all();
            changed_.wait(lock, [this] { return open_; });
            --running_[caller];
            ++finished_;
            changed_.notify_all();
        };
    }
    void Open()
    {
        std::lock_guard lock(mutex_);
        open_ = true;
        changed_.notify_all();
    }
    bool WaitStarted(int count)
    {
        return WaitFor([&] { return started_ >= count; });
    }
    bool WaitFinished(int count)
    {
        return WaitFor([&] { return finished_ >= count; });
    }
    int Started()
    {
        std::lock_guard lock(mutex_);
        return started_;
    }
    int Most(const std::string& caller)
    {
        std::lock_guard lock(mutex_);
        return most_[caller];
    }

private:
    template <class Done> bool WaitFor(Done done)
    {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, 20s, done);
    }
    std::mutex mutex_;
    std::condition_variable changed_;
    std::map<std::string, int> running_, most_;
    int started_ = 0, finished_ = 0;
    bool open_ = false;
};

bool WaitThreads(const CallPool& pool, std::size_t count)
{
    for (int i = 0; i < 2000 && pool.ThreadCount() != count; ++i)
        std::this_thread::sleep_for(10ms);
    return pool.ThreadCount() == count;
}

} // namespace

TEST(CallPool, StaysAtItsCapRunsEveryQueuedCallAndRetiresIdleThreads)
{
    CallPool pool(CallPoolLimits{4, 4, 100, 100ms});
    Gate gate;
    for (int i = 0; i < 20; ++i)
        ASSERT_TRUE(pool.Post("client", gate.Task("client")));
    ASSERT_TRUE(gate.WaitStarted(4));
    EXPECT_EQ(pool.ThreadCount(), 4u);
    EXPECT_EQ(gate.Started(), 4);
    gate.Open();
    ASSERT_TRUE(gate.WaitFinished(20));
    EXPECT_EQ(gate.Most("client"), 4);
    EXPECT_TRUE(WaitThreads(pool, 0)); // idle for the retire time: all gone
    // A retired pool takes calls as before.
    std::atomic<bool> ran{false};
    ASSERT_TRUE(pool.Post("client", [&] { ran = true; }));
    EXPECT_TRUE(pool.WaitUntilIdle(20s));
    EXPECT_TRUE(ran);
}

TEST(CallPool, OneCallerCannotTakeEveryThread)
{
    CallPool pool(CallPoolLimits{8, 2, 100, 30s});
    Gate gate;
    for (int i = 0; i < 10; ++i)
        ASSERT_TRUE(pool.Post("flood", gate.Task("flood")));
    ASSERT_TRUE(gate.WaitStarted(2));
    // Another caller's call (the stop that would end the flood) still runs.
    std::atomic<bool> ran{false};
    ASSERT_TRUE(pool.Post("gui", [&] { ran = true; }));
    for (int i = 0; i < 2000 && !ran; ++i)
        std::this_thread::sleep_for(10ms);
    EXPECT_TRUE(ran);
    gate.Open();
    ASSERT_TRUE(gate.WaitFinished(10));
    EXPECT_EQ(gate.Most("flood"), 2);
}

TEST(CallPool, RefusesCallsBeyondItsQueueAndOnceClosed)
{
    CallPool pool(CallPoolLimits{1, 1, 2, 30s});
    Gate gate;
    ASSERT_TRUE(pool.Post("a", gate.Task("a")));
    ASSERT_TRUE(gate.WaitStarted(1));
    EXPECT_TRUE(pool.Post("a", gate.Task("a")));
    EXPECT_TRUE(pool.Post("b", gate.Task("b")));
    EXPECT_FALSE(pool.Post("c", gate.Task("c"))); // the queue holds two
    EXPECT_FALSE(pool.WaitUntilIdle(50ms));
    pool.Close();
    EXPECT_FALSE(pool.Post("d", [] {}));
    gate.Open();
    EXPECT_TRUE(pool.WaitUntilIdle(20s)); // what was taken still runs
    EXPECT_TRUE(gate.WaitFinished(3));
}

TEST(CallPool, AThreadThatCannotBeMadeRefusesTheCallWithoutThrowing)
{
    int made = 0;
    CallPool pool(CallPoolLimits{4, 4, 100, 30s},
                  [&made](std::function<void()> body)
                  {
                      if (made++ >= 1)
                          throw std::system_error(
                              std::make_error_code(std::errc::resource_unavailable_try_again));
                      return std::thread(std::move(body));
                  });
    Gate gate;
    ASSERT_TRUE(pool.Post("a", gate.Task("a")));
    ASSERT_TRUE(gate.WaitStarted(1));
    bool taken = true;
    EXPECT_NO_THROW(taken = pool.Post("b", gate.Task("b")));
    EXPECT_FALSE(taken);
    gate.Open();
    EXPECT_TRUE(pool.WaitUntilIdle(20s));
    EXPECT_EQ(gate.Started(), 1); // the refused call never ran
}

TEST(CallPool, WaitingCallsOfManyCallersLeaveThreadsAndQueueRoomForTheOthers)
{
    // Eight threads, two of them for waiting calls; a queue of eight, four
    // of it for waiting calls.
    CallPool pool(CallPoolLimits{8, 8, 8, 30s, 2});
    Gate gate;
    for (int c = 0; c < 4; ++c)
    {
        const std::string caller = "waiter" + std::to_string(c);
        ASSERT_TRUE(pool.Post(caller, gate.Task(caller), kyv::bus::CallKind::Waiting)) << c;
    }
    ASSERT_TRUE(gate.WaitStarted(2));
    ASSERT_TRUE(pool.Post("waiter4", gate.Task("waiter4"), kyv::bus::CallKind::Waiting));
    ASSERT_TRUE(pool.Post("waiter5", gate.Task("waiter5"), kyv::bus::CallKind::Waiting));
    EXPECT_FALSE(pool.Post("waiter6", gate.Task("waiter6"), kyv::bus::CallKind::Waiting))
        << "the waiting calls' half of the queue is full";
    // The call that ends the waits (the stop) runs while they wait.
    std::atomic<bool> ran{false};
    ASSERT_TRUE(pool.Post("gui", [&] { ran = true; }));
    for (int i = 0; i < 2000 && !ran; ++i)
        std::this_thread::sleep_for(10ms);
    EXPECT_TRUE(ran);
    EXPECT_EQ(gate.Started(), 2);
    gate.Open();
    ASSERT_TRUE(gate.WaitFinished(6)); // the queued waits run once threads free up
    EXPECT_TRUE(pool.WaitUntilIdle(20s));
}
