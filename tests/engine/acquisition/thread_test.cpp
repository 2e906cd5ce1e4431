/*
 * Exercises the Thread base class through three small subclasses whose Run bodies report progress
 * by events and atomics. Start launches Run, StopRequested and StopEvent carry the stop request to
 * it, and StopAndJoin waits for it to return. Each subclass calls StopAndJoin in its own
 * destructor, because its members are gone by the time the base destructor runs. The tests
 * synchronise on events rather than on sleeps.
 */
#include "engine/acquisition/Thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <vector>

namespace
{

using kyv::kernel::Event;
using kyv::kernel::EventReset;
using kyv::kernel::kInfinite;

// Runs until asked to stop, writing into a member of its own all the while;
// joins in its destructor before that member goes.
class Worker : public Thread
{
public:
    explicit Worker(std::atomic<bool>& stoppedCleanly) : m_stoppedCleanly(stoppedCleanly) {}
    ~Worker() override { StopAndJoin(); }

    Event started{EventReset::Manual};
    std::atomic<int> runs{0};

protected:
    std::uint32_t Run() override
    {
        ++runs;
        started.Set();
        while (!StopRequested())
            m_samples.push_back(static_cast<int>(m_samples.size()));
        m_stoppedCleanly = true;
        return 0;
    }

private:
    std::vector<int> m_samples;
    std::atomic<bool>& m_stoppedCleanly;
};

// Returns as soon as it has run once.
class OneShot : public Thread
{
public:
    ~OneShot() override { StopAndJoin(); }
    std::atomic<int> runs{0};
    // Auto reset lets one wait consume one Set, so the second wait in the restart test cannot pass
    // on the first run's signal.
    Event finished{EventReset::Auto};

protected:
    std::uint32_t Run() override
    {
        ++runs;
        finished.Set();
        return 7;
    }
};

// Sees the stop request, then keeps going until the test lets it.
class Lingering : public Thread
{
public:
    ~Lingering() override { StopAndJoin(); }
    Event sawStop{EventReset::Manual};
    Event mayReturn{EventReset::Manual};
    std::atomic<bool> returned{false};

protected:
    std::uint32_t Run() override
    {
        StopEvent().Wait(kInfinite);
        sawStop.Set();
        mayReturn.Wait(kInfinite);
        returned = true;
        return 0;
    }
};

TEST(Thread, StartsOnceWhileRunningAndStopsCooperatively)
{
    std::atomic<bool> stoppedCleanly{false};
    {
        Worker worker(stoppedCleanly);
        EXPECT_TRUE(worker.Start());
        worker.started.Wait(kInfinite);
        EXPECT_FALSE(worker.Start());
        EXPECT_TRUE(worker.IsRunning());
        EXPECT_EQ(worker.runs, 1);
    }
    EXPECT_TRUE(stoppedCleanly);
}

TEST(Thread, StartsAgainAfterRunHasReturned)
{
    OneShot thread;
    ASSERT_TRUE(thread.Start());
    thread.finished.Wait(kInfinite);
    // finished is set inside Run, so the thread may still count as running when the wait returns;
    // starting at once could be refused.
    while (thread.IsRunning())
        std::this_thread::yield();
    EXPECT_TRUE(thread.Start());
    thread.finished.Wait(kInfinite);
    EXPECT_EQ(thread.runs, 2);
}

TEST(Thread, DestroyingAnObjectNeverStartedReturnsAtOnce)
{
    auto thread = std::make_unique<OneShot>();
    thread.reset();
    SUCCEED();
}

TEST(Thread, DestructionWaitsForRunToReturnAndEndsNothing)
{
    auto thread = std::make_unique<Lingering>();
    ASSERT_TRUE(thread->Start());
    // reset() clears the unique_ptr before it deletes the object, so the test needs its own
    // pointer. It stays valid only while Run is held back by mayReturn.
    Lingering* raw = thread.get();
    auto destroyed = std::async(std::launch::async, [&thread] { thread.reset(); });
    raw->sawStop.Wait(kInfinite);
    // Run has not returned, so the destructor cannot have finished.
    EXPECT_NE(destroyed.wait_for(std::chrono::seconds(0)), std::future_status::ready);
    EXPECT_FALSE(raw->returned);
    raw->mayReturn.Set();
    destroyed.get();
    EXPECT_EQ(thread, nullptr);
}

} // namespace
