/*
 * Checks that program time can be replaced by a test clock, which either stands still until it is
 * moved or runs faster than real time. The free functions SteadyNow and SleepFor go through
 * CurrentClock, so installing a clock for the process or for one thread redirects them, and the
 * performance counter follows too. The installing objects put the former clock back when they go
 * out of scope, so each test clock is declared before the object that installs it.
 */
#include "platform/time/Clock.h"
#include "platform/time/PerformanceCounter.h"

#include <gtest/gtest.h>

#include <thread>

using namespace std::chrono_literals;
using namespace kyv::timing;

TEST(TestClock, StandingClockMovesOnlyBySleeps)
{
    TestClock clock(0.0);
    const SteadyTime start = clock.SteadyNow();
    clock.SleepFor(10s);
    EXPECT_EQ(clock.SteadyNow() - start, 10s);
    clock.Advance(250ms);
    EXPECT_EQ(clock.SteadyNow() - start, 10250ms);
    EXPECT_EQ(clock.RealWaitFor(1h), 0ns);
    // A standing clock must add the timed-out wait itself: 10,250 ms plus 2,000 ms makes 12,250
    // ms.
    clock.WaitTimedOut(2s);
    EXPECT_EQ(clock.SteadyNow() - start, 12250ms);
}

TEST(TestClock, ScaledClockRunsFaster)
{
    TestClock clock(0.001);
    // Real time is clock time multiplied by the scale: 10 s at 0.001 is 10 ms.
    EXPECT_EQ(clock.RealWaitFor(10s), 10ms);
    const SteadyTime start = clock.SteadyNow();
    clock.SleepFor(5s); // really about 5 ms
    EXPECT_GE(clock.SteadyNow() - start, 5s);
    // A timed-out wait on a running clock has already taken its time.
    const auto before = clock.SteadyNow();
    clock.WaitTimedOut(1h);
    // Had the hour been added here as well, the difference would be at least 1 h.
    EXPECT_LT(clock.SteadyNow() - before, 1h);
}

TEST(TestClock, WallTimeCanBeSet)
{
    TestClock clock(0.0);
    const WallTime when = std::chrono::sys_days{std::chrono::year{2010} / 2 / 2} + 14h + 5min + 33s;
    clock.SetWallTime(when);
    EXPECT_EQ(clock.WallNow(), when);
    clock.SleepFor(2s);
    EXPECT_EQ(clock.WallNow(), when + 2s);
}

TEST(CurrentClock, ScopedClockInstallsAndRestores)
{
    Clock& system = CurrentClock();
    {
        TestClock clock(0.0);
        ScopedClock scoped(clock);
        EXPECT_EQ(&CurrentClock(), &clock);
        const SteadyTime start = SteadyNow();
        SleepFor(1h); // returns at once
        EXPECT_EQ(SteadyNow() - start, 1h);
    }
    EXPECT_EQ(&CurrentClock(), &system);
}

// A thread's own clock is read by that thread alone, also under a
// process-wide test clock, and sleeps elsewhere do not move it on.
TEST(CurrentClock, ThisThreadsClockIsItsOwn)
{
    TestClock shared(0.0);
    const ScopedClock process(shared);
    TestClock own(0.0);
    {
        const ThisThreadsClock installed(own);
        EXPECT_EQ(&CurrentClock(), &own);
        const SteadyTime start = SteadyNow();
        std::thread other(
            [&]
            {
                EXPECT_EQ(&CurrentClock(), &shared);
                SleepFor(2s);
            });
        // Joining first makes sure the other thread's 2 s sleep is over before this thread's clock
        // is measured. Only the 500 ms slept here may show.
        other.join();
        SleepFor(500ms);
        EXPECT_EQ(SteadyNow() - start, 500ms);
    }
    EXPECT_EQ(&CurrentClock(), &shared);
}

TEST(PerformanceCounter, FollowsTheClock)
{
    // Ten million ticks a second makes each tick 100 ns, so advancing 1 s below adds 10,000,000.
    EXPECT_EQ(PerformanceFrequency(), 10'000'000);
    TestClock clock(0.0);
    ScopedClock scoped(clock);
    const auto first = PerformanceCounter();
    clock.Advance(1s);
    EXPECT_EQ(PerformanceCounter() - first, PerformanceFrequency());
}
