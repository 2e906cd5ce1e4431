/*
 * Checks a single wait over a list of kernel objects plus one file descriptor. An object is
 * reported by its place in the list and the descriptor by the index after the last object, which
 * is 1 beside one object and 0 with an empty list. Endless waits are ended from a second thread,
 * while the timeout runs on a test clock.
 */
#include "platform/kernel/Event.h"
#include "platform/kernel/Waitable.h"
#include "platform/time/Clock.h"

#include <gtest/gtest.h>

#include <poll.h>
#include <thread>
#include <unistd.h>

using namespace std::chrono_literals;
using namespace kyv::kernel;

namespace
{

// Owns both ends until the test ends. Keeping the write end open matters, since closing it would
// make the read end report a hang-up.
struct Pipe
{
    Pipe() { EXPECT_EQ(::pipe(fds), 0); }
    ~Pipe()
    {
        ::close(fds[0]);
        ::close(fds[1]);
    }
    int ReadEnd() const { return fds[0]; }
    void Put() const { ASSERT_EQ(::write(fds[1], "x", 1), 1); }
    int fds[2] = {-1, -1};
};

} // namespace

TEST(WaitAnyOrDescriptor, ReadyDescriptorCountsAfterTheObjects)
{
    Pipe pipe;
    pipe.Put();
    Event quiet(EventReset::Manual, false);
    Waitable* const objects[] = {&quiet};
    WaitResult result = WaitAnyOrDescriptor(objects, pipe.ReadEnd(), POLLIN, 0ms);
    EXPECT_EQ(result.status, WaitStatus::Signalled);
    EXPECT_EQ(result.index, 1u);

    // An object signalled together with the descriptor wins.
    quiet.Set();
    // The test has not read the byte back, so both sources are ready and the lower index must win.
    result = WaitAnyOrDescriptor(objects, pipe.ReadEnd(), POLLIN, 0ms);
    EXPECT_EQ(result.index, 0u);
}

TEST(WaitAnyOrDescriptor, EventSetFromAnotherThreadEndsAnEndlessWait)
{
    Pipe pipe;
    Event stop(EventReset::Manual, false);
    Waitable* const objects[] = {&stop};
    std::thread setter(
        [&]
        {
            std::this_thread::sleep_for(20ms);
            stop.Set();
        });
    const WaitResult result = WaitAnyOrDescriptor(objects, pipe.ReadEnd(), POLLIN, kInfinite);
    // Joined before the checks, because destroying a joinable thread ends the program.
    setter.join();
    EXPECT_EQ(result.status, WaitStatus::Signalled);
    EXPECT_EQ(result.index, 0u);
}

TEST(WaitAnyOrDescriptor, DataFromAnotherThreadEndsAnEndlessWait)
{
    Pipe pipe;
    std::thread writer(
        [&]
        {
            std::this_thread::sleep_for(20ms);
            pipe.Put();
        });
    const WaitResult result = WaitAnyOrDescriptor({}, pipe.ReadEnd(), POLLIN, kInfinite);
    writer.join();
    EXPECT_EQ(result.status, WaitStatus::Signalled);
    EXPECT_EQ(result.index, 0u);
}

TEST(WaitAnyOrDescriptor, TimesOutOnTheInjectedClockAndRefusesBadInput)
{
    kyv::timing::TestClock clock(0.0);
    kyv::timing::ScopedClock scoped(clock);
    Pipe pipe;
    const auto start = clock.SteadyNow();
    EXPECT_EQ(WaitAnyOrDescriptor({}, pipe.ReadEnd(), POLLIN, 10s).status, WaitStatus::TimedOut);
    // The wait has moved the test clock by exactly its timeout.
    EXPECT_EQ(clock.SteadyNow() - start, 10s);

    EXPECT_EQ(WaitAnyOrDescriptor({}, -1, POLLIN, 0ms).status, WaitStatus::Failed);
    Waitable* const nullEntry[] = {nullptr};
    EXPECT_EQ(WaitAnyOrDescriptor(nullEntry, pipe.ReadEnd(), POLLIN, 0ms).status,
              WaitStatus::Failed);
}
