/*
 * Checks events, semaphores and mutexes one by one and then through WaitAny, which waits on
 * several of them at once and takes the signal of just one. A wait of zero serves as a poll: it
 * takes a signal that is there and otherwise times out at once. Where two threads meet, the checks
 * hold in whichever order they run, and the last case destroys each object while the thread that
 * signalled it may still be returning from the call.
 */
#include "platform/kernel/Event.h"
#include "platform/kernel/Mutex.h"
#include "platform/kernel/Semaphore.h"
#include "platform/kernel/Waitable.h"
#include "platform/time/Clock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

using namespace std::chrono_literals;
using namespace kyv::kernel;

TEST(Event, ManualResetStaysSignalledForEveryWaiter)
{
    Event event(EventReset::Manual, false);
    EXPECT_EQ(event.Wait(0ms), WaitStatus::TimedOut);
    event.Set();
    EXPECT_EQ(event.Wait(0ms), WaitStatus::Signalled);
    EXPECT_EQ(event.Wait(0ms), WaitStatus::Signalled);
    event.Reset();
    EXPECT_FALSE(event.IsSet());
    EXPECT_EQ(event.Wait(0ms), WaitStatus::TimedOut);
}

TEST(Event, AutoResetReleasesOneWait)
{
    Event event(EventReset::Auto, true);
    EXPECT_EQ(event.Wait(0ms), WaitStatus::Signalled);
    EXPECT_FALSE(event.IsSet());
    EXPECT_EQ(event.Wait(0ms), WaitStatus::TimedOut);
}

TEST(Event, SetFromAnotherThreadWakesWaiter)
{
    Event event(EventReset::Auto, false);
    // Set may run before or after the wait begins. Both orders pass, because an auto-reset event
    // keeps its signal until a wait takes it.
    std::thread setter([&] { event.Set(); });
    EXPECT_EQ(event.Wait(kInfinite), WaitStatus::Signalled);
    setter.join();
}

TEST(WaitAny, ReturnsTheFirstSignalledIndexAndTakesOnlyThatSignal)
{
    Event first(EventReset::Auto, false);
    Event second(EventReset::Auto, true);
    Event third(EventReset::Auto, true);
    // Index 0 is not set, so the wait ends on index 1 and resets that event alone; the third was
    // signalled too and must keep its signal for a later wait.
    const WaitResult result = WaitAny({&first, &second, &third}, 0ms);
    EXPECT_EQ(result.status, WaitStatus::Signalled);
    EXPECT_EQ(result.index, 1u);
    EXPECT_FALSE(second.IsSet());
    EXPECT_TRUE(third.IsSet());
}

TEST(WaitAny, TimesOutOnTheInjectedClock)
{
    kyv::timing::TestClock clock(0.0);
    kyv::timing::ScopedClock scoped(clock);
    const auto start = clock.SteadyNow();
    Event event(EventReset::Manual, false);
    Semaphore semaphore(0, 1);
    EXPECT_EQ(WaitAny({&event, &semaphore}, 30s).status, WaitStatus::TimedOut);
    // Nothing else moves the test clock, so a difference of exactly 30 s shows that the wait
    // itself carried it on by the whole timeout.
    EXPECT_EQ(clock.SteadyNow() - start, 30s);
}

TEST(WaitAny, FailsOnEmptyOrNullList)
{
    EXPECT_EQ(WaitAny(std::span<Waitable* const>(), 0ms).status, WaitStatus::Failed);
    Event event(EventReset::Manual, true);
    // The set event at index 0 does not save the call: one null entry fails the whole list.
    EXPECT_EQ(WaitAny({&event, nullptr}, 0ms).status, WaitStatus::Failed);
}

TEST(WaitAny, WakesForAnObjectSignalledLater)
{
    Event idle(EventReset::Manual, false);
    Semaphore semaphore(0, 5);
    std::thread releaser([&] { semaphore.Release(); });
    const WaitResult result = WaitAny({&idle, &semaphore}, kInfinite);
    releaser.join();
    EXPECT_EQ(result.status, WaitStatus::Signalled);
    EXPECT_EQ(result.index, 1u);
    // The wait that reported the semaphore also took the one unit released, from 1 back to 0.
    EXPECT_EQ(semaphore.Count(), 0);
}

TEST(Mutex, RecursiveOwnershipAndTimedLockFromAnotherThread)
{
    Mutex mutex;
    ASSERT_TRUE(mutex.Lock());
    // The owner may lock again without blocking. That makes two levels, so the mutex is free only
    // after two unlocks.
    ASSERT_TRUE(mutex.Lock(0ms));
    // Both start as true, so a false below must come from the other thread's calls.
    bool otherGotIt = true;
    bool otherUnlocked = true;
    std::thread(
        [&]
        {
            otherGotIt = mutex.Lock(10ms);
            otherUnlocked = mutex.Unlock();
        })
        .join();
    EXPECT_FALSE(otherGotIt);
    EXPECT_FALSE(otherUnlocked);

    EXPECT_TRUE(mutex.Unlock());
    EXPECT_TRUE(mutex.IsOwnedByCurrentThread());
    EXPECT_TRUE(mutex.Unlock());
    // Both levels are gone by now, so a third unlock has nothing to give back and is refused.
    EXPECT_FALSE(mutex.Unlock());
    std::thread(
        [&]
        {
            otherGotIt = mutex.Lock(0ms);
            mutex.Unlock();
        })
        .join();
    EXPECT_TRUE(otherGotIt);
}

TEST(Mutex, WaiterGetsItWhenReleased)
{
    Mutex mutex(true);
    Event ready(EventReset::Manual, false);
    bool got = false;
    std::thread waiter(
        [&]
        {
            // Set before the lock is tried, so the mutex is released only once this thread runs.
            // Whether it is already blocked in Lock by then is left open, and it gets the mutex
            // either way.
            ready.Set();
            got = mutex.Lock(kInfinite);
            mutex.Unlock();
        });
    ready.Wait();
    mutex.Unlock();
    waiter.join();
    EXPECT_TRUE(got);
}

TEST(Semaphore, CountsAndRefusesToPassItsMaximum)
{
    // The initial count of 5 lies above the maximum of 2 and is cut down to 2.
    Semaphore semaphore(5, 2);
    EXPECT_EQ(semaphore.Count(), 2);
    long previous = -1;
    // One more would make 3 of 2, so nothing is added and the previous count is not written
    // either: it keeps its -1.
    EXPECT_FALSE(semaphore.Release(1, &previous));
    EXPECT_EQ(previous, -1);
    EXPECT_EQ(semaphore.Wait(0ms), WaitStatus::Signalled);
    // The wait took the count from 2 to 1, so there is room again and the release reports 1 as the
    // count before it.
    EXPECT_TRUE(semaphore.Release(1, &previous));
    EXPECT_EQ(previous, 1);
    // Adding zero would not pass the maximum; a release of nothing is refused for its own sake.
    EXPECT_FALSE(semaphore.Release(0));
}

// A thread that saw an object signalled may destroy it at once, as a request
// body's caller drops the events on its stack once the body has set the last
// one: the signalling call is done with the object by then. (Under a sanitizer
// a signal that still touched the object afterwards is reported here.)
TEST(Waitable, AWaiterMayDestroyTheObjectAsSoonAsItSeesTheSignal)
{
    // The moment between the signal and the return of the signalling call is short, so it takes
    // many rounds to hit it.
    for (int round = 0; round < 2000; ++round)
    {
        auto event = std::make_unique<Event>(EventReset::Manual);
        auto semaphore = std::make_unique<Semaphore>(0, 1);
        auto mutex = std::make_unique<Mutex>(false);
        std::atomic<bool> owned{false};
        // The raw pointers are copied into the thread, since this thread resets the unique_ptrs
        // while the signaller still runs.
        std::thread signaller(
            [&, e = event.get(), s = semaphore.get(), m = mutex.get()]
            {
                EXPECT_TRUE(m->Lock(kInfinite));
                owned = true;
                s->Release(1, nullptr);
                e->Set();
                m->Unlock();
            });
        // Seen either by waiting or by looking: each goes right after.
        if (round % 2 == 0)
            ASSERT_EQ(event->Wait(kInfinite), WaitStatus::Signalled);
        else
            while (!event->IsSet())
                std::this_thread::yield();
        event.reset();
        ASSERT_EQ(semaphore->Wait(kInfinite), WaitStatus::Signalled);
        semaphore.reset();
        // The signaller must have had the mutex before this thread locks and destroys it; from
        // then on, the lock below can succeed only through the signaller's Unlock.
        while (!owned)
            std::this_thread::yield();
        ASSERT_TRUE(mutex->Lock(kInfinite));
        ASSERT_TRUE(mutex->Unlock());
        mutex.reset();
        // Joined last on purpose: a join before the resets would end the overlap that this case is
        // about.
        signaller.join();
    }
}
