/*
 * Exercises kernel objects found by name, first within one process and then as events in shared
 * memory that other processes can open. Creating on a name in use returns the living object with
 * its first settings, and a name lasts only while something holds its object. The cross-process
 * tests fork: the child sets the event and reports through its exit code, while the parent waits
 * on the event and then collects that code.
 */
#include "platform/kernel/NamedObjects.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <string>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace std::chrono_literals;
using namespace kyv::kernel;

namespace
{

// Shared memory names are visible to the whole system, so the process id keeps test runs going on
// at the same time from opening each other's events.
std::string UniqueName(const std::string& base)
{
    return base + "." + std::to_string(getpid());
}

} // namespace

TEST(NamedObjects, CreateOnAnExistingNameReturnsThatObject)
{
    const auto first = CreateEvent("EvZqxKillRequest", EventReset::Manual, false);
    ASSERT_TRUE(first.object);
    EXPECT_FALSE(first.alreadyExists);

    // Both the Auto mode and the initial signal asked for here are ignored, since the event
    // already exists as Manual and unset.
    const auto second = CreateEvent("EvZqxKillRequest", EventReset::Auto, true);
    EXPECT_TRUE(second.alreadyExists);
    EXPECT_EQ(second.object, first.object);
    EXPECT_EQ(second.object->ResetMode(), EventReset::Manual);
    EXPECT_FALSE(second.object->IsSet());

    EXPECT_EQ(OpenEvent("EvZqxKillRequest"), first.object);
    EXPECT_EQ(OpenEvent("evzqxkillrequest"), nullptr); // names are exact
}

TEST(NamedObjects, NameHeldByAnotherKindGivesNothing)
{
    const auto mutex = CreateMutex("MuZqxRequest", false);
    ASSERT_TRUE(mutex.object);
    // The kinds share one set of names, so a mutex blocks an event or semaphore of the same name,
    // and the failed attempts leave the mutex in place.
    EXPECT_FALSE(CreateEvent("MuZqxRequest", EventReset::Auto, false).object);
    EXPECT_FALSE(OpenSemaphore("MuZqxRequest"));
    EXPECT_EQ(OpenMutex("MuZqxRequest"), mutex.object);
}

TEST(NamedObjects, NameGoesWithTheLastHolder)
{
    {
        const auto semaphore = CreateSemaphore("SeTransient", 1, 3);
        ASSERT_TRUE(semaphore.object);
        EXPECT_TRUE(OpenSemaphore("SeTransient"));
    }
    // The inner scope held the only lasting reference, so the name is free again and the next
    // create makes a new semaphore.
    EXPECT_FALSE(OpenSemaphore("SeTransient"));
    EXPECT_FALSE(CreateSemaphore("SeTransient", 0, 1).alreadyExists);
}

TEST(NamedObjects, UnnamedObjectsAreAlwaysNew)
{
    const auto a = CreateEvent("", EventReset::Manual, false);
    const auto b = CreateEvent("", EventReset::Manual, false);
    ASSERT_TRUE(a.object && b.object);
    EXPECT_NE(a.object, b.object);
    EXPECT_FALSE(b.alreadyExists);
}

TEST(SharedEvent, SegmentNameStaysInsideShmWhateverTheName)
{
    for (const char* name : {"../../etc/passwd", "Global\\EvZqxSubClass", "a/b", ""})
    {
        const std::string segment = SharedEvent::SegmentName(name);
        EXPECT_EQ(segment.front(), '/') << name;
        EXPECT_EQ(segment.find('/', 1), std::string::npos) << name;
        EXPECT_EQ(segment.find(".."), std::string::npos) << name;
    }
    // Simply replacing the slash with an underscore would give both names one segment and join two
    // unrelated events.
    EXPECT_NE(SharedEvent::SegmentName("a/b"), SharedEvent::SegmentName("a_b"));
}

TEST(SharedEvent, SameNameInOneProcessIsOneObject)
{
    const std::string name = UniqueName("EvShareLocal");
    const auto first = CreateSharedEvent(name, EventReset::Manual, false);
    ASSERT_TRUE(first.object);
    EXPECT_FALSE(first.alreadyExists);
    const auto second = CreateSharedEvent(name, EventReset::Manual, false);
    EXPECT_TRUE(second.alreadyExists);
    EXPECT_EQ(second.object, first.object);
}

TEST(SharedEvent, SegmentIsRemovedWithTheLastHandle)
{
    const std::string name = UniqueName("EvShareGone");
    {
        const auto event = CreateSharedEvent(name, EventReset::Manual, true);
        ASSERT_TRUE(event.object);
    }
    EXPECT_FALSE(OpenSharedEvent(name));
    // Asks the system directly, because a failed open alone would not show that the segment itself
    // is gone.
    const int fd = shm_open(SharedEvent::SegmentName(name).c_str(), O_RDONLY, 0);
    EXPECT_LT(fd, 0);
}

TEST(SharedEvent, SignalsAcrossProcesses)
{
    const std::string name = UniqueName("EvZqxKill");
    const auto created = CreateSharedEvent(name, EventReset::Auto, false);
    ASSERT_TRUE(created.object);

    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0)
    {
        // The child sees the existing event and sets it.
        bool existed = false;
        // Asks for Manual on purpose: the parent's Auto mode must hold, which the check after the
        // parent's wait confirms.
        auto event = SharedEvent::CreateOrOpen(name, EventReset::Manual, false, &existed);
        if (!event || !existed)
            _exit(2);
        event->Set();
        // Released by hand because _exit runs no destructors. For the same reason the child's
        // inherited copy of the parent's handle is never destroyed.
        event.reset();
        _exit(0);
    }
    EXPECT_EQ(created.object->Wait(kInfinite), WaitStatus::Signalled);
    // The wait itself consumed the signal.
    EXPECT_FALSE(created.object->IsSet()); // auto reset
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST(SharedEvent, WaitAnyNoticesASignalFromAnotherProcess)
{
    const std::string name = UniqueName("EvZqxEmergencyStop");
    const auto shared = CreateSharedEvent(name, EventReset::Manual, false);
    ASSERT_TRUE(shared.object);
    Event local(EventReset::Manual, false);

    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0)
    {
        auto event = SharedEvent::OpenExisting(name);
        if (!event)
            _exit(2);
        event->Set();
        _exit(0);
    }
    // The local event is never set, so only the child's signal can end this wait, and it must be
    // reported as index 1.
    const WaitResult result = WaitAny({&local, shared.object.get()}, kInfinite);
    EXPECT_EQ(result.status, WaitStatus::Signalled);
    EXPECT_EQ(result.index, 1u);
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST(SharedEvent, TimedWaitTimesOut)
{
    const auto shared = CreateSharedEvent(UniqueName("EvIdle"), EventReset::Manual, false);
    ASSERT_TRUE(shared.object);
    EXPECT_EQ(shared.object->Wait(5ms), WaitStatus::TimedOut);
    shared.object->Set();
    EXPECT_EQ(shared.object->Wait(0ms), WaitStatus::Signalled);
    // A Manual event stays set after a successful wait, until Reset clears it.
    EXPECT_TRUE(shared.object->IsSet());
    shared.object->Reset();
    EXPECT_FALSE(shared.object->IsSet());
}
