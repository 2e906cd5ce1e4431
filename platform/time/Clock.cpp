/*
 * Supplies time and sleep through a replaceable clock. The free functions ask CurrentClock, which
 * prefers the calling thread's own clock to the process-wide one. SystemClock passes calls on to
 * the real clocks, while TestClock computes its time from a fixed real start, the time advanced by
 * hand and, with a scale above 0, the scaled real time. The two scope classes remember the clock
 * they replace, so nested ones must end in reverse order.
 */
#include "platform/time/Clock.h"

#include <atomic>
#include <thread>

namespace kyv::timing
{

SteadyTime SystemClock::SteadyNow() const
{
    return std::chrono::steady_clock::now();
}

WallTime SystemClock::WallNow() const
{
    return std::chrono::system_clock::now();
}

void SystemClock::SleepFor(Nanoseconds duration)
{
    if (duration > Nanoseconds::zero())
        std::this_thread::sleep_for(duration);
}

Nanoseconds SystemClock::RealWaitFor(Nanoseconds duration) const
{
    return duration;
}

void SystemClock::WaitTimedOut(Nanoseconds) {}

// A scale that is not above 0 becomes exactly 0, which the comparison in WaitTimedOut relies on.
TestClock::TestClock(double scale, WallTime wallStart)
    : scale_(scale > 0.0 ? scale : 0.0), realStart_(std::chrono::steady_clock::now()),
      wallStart_(wallStart)
{
}

Nanoseconds TestClock::Elapsed() const
{
    Nanoseconds elapsed;
    {
        std::lock_guard lock(mutex_);
        elapsed = advanced_;
    }
    if (scale_ > 0.0)
    {
        // Real time is stretched by the scale: with 0.01, 50 ms of real time count as 5 s.
        const auto real = std::chrono::steady_clock::now() - realStart_;
        elapsed +=
            Nanoseconds(static_cast<std::int64_t>(static_cast<double>(real.count()) / scale_));
    }
    return elapsed;
}

SteadyTime TestClock::SteadyNow() const
{
    return realStart_ + Elapsed();
}

WallTime TestClock::WallNow() const
{
    Nanoseconds adjust;
    WallTime start;
    {
        // The lock ends before Elapsed is called, since Elapsed takes the same mutex, which is not
        // recursive.
        std::lock_guard lock(mutex_);
        adjust = wallAdjust_;
        start = wallStart_;
    }
    return start + std::chrono::duration_cast<WallTime::duration>(Elapsed() + adjust);
}

void TestClock::SleepFor(Nanoseconds duration)
{
    if (duration <= Nanoseconds::zero())
        return;
    if (scale_ > 0.0)
        std::this_thread::sleep_for(RealWaitFor(duration));
    else
        Advance(duration);
}

Nanoseconds TestClock::RealWaitFor(Nanoseconds duration) const
{
    return Nanoseconds(static_cast<std::int64_t>(static_cast<double>(duration.count()) * scale_));
}

void TestClock::WaitTimedOut(Nanoseconds duration)
{
    // With a scale above 0 the real wait has already moved the time on, and advancing here would
    // count it twice.
    if (scale_ == 0.0)
        Advance(duration);
}

void TestClock::Advance(Nanoseconds duration)
{
    std::lock_guard lock(mutex_);
    advanced_ += duration;
}

void TestClock::SetWallTime(WallTime when)
{
    // Read before locking, because Elapsed locks the mutex itself.
    const Nanoseconds elapsed = Elapsed();
    std::lock_guard lock(mutex_);
    wallStart_ = when;
    // Cancels the time elapsed so far, so the wall clock starts at `when`: set after 5 s, it shows
    // `when` plus 2 s once 7 s have elapsed.
    wallAdjust_ = -elapsed;
}

namespace
{

SystemClock theSystemClock;
std::atomic<Clock*> theClock{&theSystemClock};
thread_local Clock* thisThreadsClock = nullptr;

} // namespace

Clock& CurrentClock()
{
    if (thisThreadsClock != nullptr)
        return *thisThreadsClock;
    // Pairs with the release store in SetClock, so a thread that sees a new clock also sees it
    // fully built.
    return *theClock.load(std::memory_order_acquire);
}

void SetClock(Clock* clock)
{
    theClock.store(clock ? clock : &theSystemClock, std::memory_order_release);
}

ScopedClock::ScopedClock(Clock& clock) : previous_(theClock.load(std::memory_order_acquire))
{
    SetClock(&clock);
}

ScopedClock::~ScopedClock()
{
    SetClock(previous_);
}

// The pointer is thread-local, so the object must be destroyed on the thread that made it.
ThisThreadsClock::ThisThreadsClock(Clock& clock) : previous_(thisThreadsClock)
{
    thisThreadsClock = &clock;
}

ThisThreadsClock::~ThisThreadsClock()
{
    thisThreadsClock = previous_;
}

SteadyTime SteadyNow()
{
    return CurrentClock().SteadyNow();
}

WallTime WallNow()
{
    return CurrentClock().WallNow();
}

void SleepFor(Nanoseconds duration)
{
    CurrentClock().SleepFor(duration);
}

} // namespace kyv::timing
