/*
 * Exercises a thread object whose body receives a control object and leaves of its own accord,
 * either when its check point says so or when a wait on its stop event ends. The cases pause a
 * thread before its start, resume it, and send stop requests to running, waiting and paused
 * bodies. Plain locals written by a body are read only after a join.
 */
#include "platform/kernel/Event.h"
#include "platform/kernel/Thread.h"

#include <gtest/gtest.h>

#include <atomic>

using namespace std::chrono_literals;
using namespace kyv::kernel;

TEST(Thread, StopsAtItsNextCheckPoint)
{
    std::atomic<int> rounds{0};
    Thread thread(
        [&](ThreadControl& control)
        {
            while (control.CheckPoint())
                ++rounds;
        });
    while (rounds.load() < 3)
        std::this_thread::yield();
    thread.RequestStop();
    EXPECT_EQ(thread.Finished().Wait(kInfinite), WaitStatus::Signalled);
    thread.Join();
    EXPECT_FALSE(thread.Running());
}

TEST(Thread, PausedThreadWaitsAtCheckPointUntilResumed)
{
    std::atomic<int> rounds{0};
    Event progressed(EventReset::Auto, false);
    // Declared after the counter and the event, so it is destroyed, and its body joined, before
    // the objects that the body uses.
    Thread thread;
    // Paused before it has a body, so the first CheckPoint already blocks; pausing after Start
    // would race with the loop.
    thread.Pause();
    thread.Start(
        [&](ThreadControl& control)
        {
            while (control.CheckPoint())
            {
                ++rounds;
                progressed.Set();
                control.SleepFor(1ms);
            }
        });
    EXPECT_EQ(progressed.Wait(50ms), WaitStatus::TimedOut);
    EXPECT_EQ(rounds.load(), 0);
    thread.Resume();
    EXPECT_EQ(progressed.Wait(kInfinite), WaitStatus::Signalled);
    EXPECT_GT(rounds.load(), 0);
}

TEST(Thread, StopEventEndsALongWaitAndDestructorJoins)
{
    Event never(EventReset::Manual, false);
    WaitResult seen;
    {
        Thread thread(
            [&](ThreadControl& control) {
                // The event at index 0 is never set, so index 1 can only mean that the stop event
                // ended the wait.
                seen = WaitAny({&never, &control.StopEvent()}, kInfinite);
            });
        EXPECT_FALSE(thread.Start([](ThreadControl&) {}));
    } // the destructor requests the stop and joins
    EXPECT_EQ(seen.status, WaitStatus::Signalled);
    EXPECT_EQ(seen.index, 1u);
}

TEST(Thread, StopWhilePausedReleasesTheThread)
{
    Thread thread;
    thread.Pause();
    bool reachedEnd = false;
    thread.Start([&](ThreadControl& control) { reachedEnd = !control.CheckPoint(); });
    thread.RequestStop();
    thread.Join();
    EXPECT_TRUE(reachedEnd);
}
