#pragma once
// One injectable source of time and sleep for the whole process, so that code
// which waits for seconds can be tested in milliseconds.
//
// Every wait, sleep and time stamp of our own code reads the current clock.
// The default is the system clock; a test installs a TestClock, which either
// advances instantly (scale 0) or runs a given factor faster than real time.

#include <chrono>
#include <cstdint>
#include <mutex>

namespace kyv::timing
{

using SteadyTime = std::chrono::steady_clock::time_point;
using WallTime = std::chrono::system_clock::time_point;
using Nanoseconds = std::chrono::nanoseconds;

class Clock
{
public:
    virtual ~Clock() = default;

    virtual SteadyTime SteadyNow() const = 0;
    virtual WallTime WallNow() const = 0;
    virtual void SleepFor(Nanoseconds duration) = 0;

    // How long a blocking wait that gives up after `duration` of this clock's
    // time really blocks.
    virtual Nanoseconds RealWaitFor(Nanoseconds duration) const = 0;
    // Told after such a wait gave up, so a clock whose time does not run by
    // itself can move on by the time waited.
    virtual void WaitTimedOut(Nanoseconds duration) = 0;
};

class SystemClock final : public Clock
{
public:
    SteadyTime SteadyNow() const override;
    WallTime WallNow() const override;
    void SleepFor(Nanoseconds duration) override;
    Nanoseconds RealWaitFor(Nanoseconds duration) const override;
    void WaitTimedOut(Nanoseconds duration) override;
};

// Time for tests. With scale 0 time stands still except for sleeps and timed
// out waits, which return at once and move the time on by their duration.
// With a scale above 0 the clock runs 1/scale times faster than real time:
// a sleep of 10 s with scale 0.001 really lasts 10 ms.
class TestClock final : public Clock
{
public:
    explicit TestClock(double scale = 0.0, WallTime wallStart = WallTime{});

    SteadyTime SteadyNow() const override;
    WallTime WallNow() const override;
    void SleepFor(Nanoseconds duration) override;
    Nanoseconds RealWaitFor(Nanoseconds duration) const override;
    void WaitTimedOut(Nanoseconds duration) override;

    // Moves the time on at once.
    void Advance(Nanoseconds duration);
    // Sets the wall time; the steady time keeps running.
    void SetWallTime(WallTime when);

private:
    Nanoseconds Elapsed() const;

    const double scale_;
    const std::chrono::steady_clock::time_point realStart_;
    mutable std::mutex mutex_;
    Nanoseconds advanced_{0};
    WallTime wallStart_;
    Nanoseconds wallAdjust_{0};
};

// The clock in use on the calling thread: its own if one is installed for it,
// else the process-wide one (the system clock unless a test installed another).
Clock& CurrentClock();
// Installs `clock` (null restores the system clock). The caller keeps it
// alive for as long as it is installed.
void SetClock(Clock* clock);

// Installs a process-wide clock for the lifetime of the object, then restores
// the one before. Every thread without a clock of its own reads it.
class ScopedClock
{
public:
    explicit ScopedClock(Clock& clock);
    ~ScopedClock();
    ScopedClock(const ScopedClock&) = delete;
    ScopedClock& operator=(const ScopedClock&) = delete;

private:
    Clock* previous_;
};

// Installs a clock for the calling thread only, for the lifetime of the
// object: the thread's own sleeps and time stamps read it, every other thread
// keeps the process-wide clock. A test that measures what one call on its own
// thread waits takes this one, so that engine threads sleeping at the same
// time cannot move its time on.
class ThisThreadsClock
{
public:
    explicit ThisThreadsClock(Clock& clock);
    ~ThisThreadsClock();
    ThisThreadsClock(const ThisThreadsClock&) = delete;
    ThisThreadsClock& operator=(const ThisThreadsClock&) = delete;

private:
    Clock* previous_;
};

// Shorthands for the current clock.
SteadyTime SteadyNow();
WallTime WallNow();
void SleepFor(Nanoseconds duration);

} // namespace kyv::timing
