// The server module's idle shutdown, the registration switches and the bus
// service files.

#include "engine/comobject/ServerModule.h"
#include "engine/comobject/ServiceFiles.h"

#include "TempEnvironment.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <fstream>
#include <mutex>
#include <sstream>

using namespace std::chrono_literals;

namespace
{

// A one-way latch between the module's quit callback and the waiting test. No member takes quit
// back to false, so each test makes its own flag.
struct QuitFlag
{
    std::mutex mutex;
    std::condition_variable changed;
    bool quit = false;
    void Set()
    {
        std::lock_guard lock(mutex);
        quit = true;
        // Notifying with the mutex still held means the waiting test cannot wake, return and
        // destroy changed while notify_all is still using it.
        changed.notify_all();
    }
    bool WaitSet(std::chrono::milliseconds limit)
    {
        std::unique_lock lock(mutex);
        // The predicate is checked before the first sleep, so a Set that came earlier is not
        // missed, and a spurious wake-up does not end the wait. The result is quit itself: false
        // means the limit passed without a Set.
        return changed.wait_for(lock, limit, [&] { return quit; });
    }
};

// A file that cannot be opened reads as "", so a missing service file shows up as a failed
// comparison, not as an exception.
std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace

TEST(ServerModule, QuitsAfterTheLastClientLeaves)
{
    // Declared before module and so destroyed after it: the callback holds a reference to flag,
    // which must stay valid as long as module exists.
    QuitFlag flag;
    ServerModule module(50ms);
    module.StartMonitor([&] { flag.Set(); });
    module.Lock();
    module.Lock();
    module.Unlock();
    // Two locks less one unlock leave 1, so clients are counted and the first to leave does not
    // release the server.
    EXPECT_EQ(module.LockCount(), 1);
    module.Unlock();
    // The 10 s are only an upper bound; the wait returns as soon as the flag is set.
    EXPECT_TRUE(flag.WaitSet(10s));
}

TEST(ServerModule, NoClientEverMeansQuitAfterTheIdleTime)
{
    // As a server started by hand, or activated by a call that no client
    // lock follows: it does not wait for a first client for ever.
    QuitFlag flag;
    ServerModule module(100ms);
    module.StartMonitor([&] { flag.Set(); });
    EXPECT_TRUE(flag.WaitSet(10s));
}

TEST(ServerModule, AClientWithinTheFirstIdleTimeKeepsTheServer)
{
    QuitFlag flag;
    ServerModule module(300ms);
    module.StartMonitor([&] { flag.Set(); });
    module.Lock();
    // Three idle times of 300 ms pass with the lock held, so a countdown that ignored the lock
    // would have fired by now.
    EXPECT_FALSE(flag.WaitSet(900ms));
    module.Unlock();
    EXPECT_TRUE(flag.WaitSet(10s));
}

TEST(ServerModule, AClientBackWithinTheIdleTimeKeepsTheServer)
{
    QuitFlag flag;
    ServerModule module(400ms);
    module.StartMonitor([&] { flag.Set(); });
    module.Lock();
    module.Unlock();
    module.Lock(); // back at once, well within the idle time
    // Three idle times of 400 ms: the countdown begun by the first Unlock must not carry on past
    // the second Lock.
    EXPECT_FALSE(flag.WaitSet(1200ms));
    module.Unlock();
    EXPECT_TRUE(flag.WaitSet(10s));
}

TEST(ServerSwitches, ScannedFromEachDashOrSlash)
{
    struct Case
    {
        const char* commandLine;
        ServerSwitch expected;
    };
    const Case cases[] = {
        {"", ServerSwitch::None},
        {"-RegServer", ServerSwitch::RegServer},
        {"/regserver", ServerSwitch::RegServer},
        {"-UNREGSERVER", ServerSwitch::UnregServer},
        {"-Embedding", ServerSwitch::None},
        {"-Embedding -RegServer", ServerSwitch::RegServer},
        {"RegServer", ServerSwitch::None},             // needs its "-" or "/"
        {"-RegServer -Embedding", ServerSwitch::None}, // must end the command line
        {"-RegServerX", ServerSwitch::None},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ScanServerSwitch(c.commandLine), c.expected) << c.commandLine;
}

TEST(ServiceFiles, WrittenForBothNamesAndRemoved)
{
    const auto folder = TheTempEnvironment().Root() / "services-test";
    ::setenv("XDG_DATA_HOME", folder.c_str(), 1);
    // Asserted before anything is written, so that a wrong folder ends the test before files are
    // put there or removed.
    ASSERT_EQ(ServiceFileFolder(), folder / "dbus-1" / "services");

    ASSERT_EQ(RegisterServer("/opt/kyv/bin/Veskor"), S_OK);
    EXPECT_EQ(ReadFile(ServiceFileFolder() / "Veskor.KT4.service"),
              "[D-BUS Service]\nName=Veskor.KT4\nExec=/opt/kyv/bin/Veskor\n");
    EXPECT_EQ(ReadFile(ServiceFileFolder() / "Kyv.KT4.service"),
              "[D-BUS Service]\nName=Kyv.KT4\nExec=/opt/kyv/bin/Veskor\n");

    // Registering over the files of the first call succeeds and replaces their Exec line. The
    // space in this path makes the quotes necessary.
    ASSERT_EQ(RegisterServer("/opt/my kyv/Veskor"), S_OK);
    EXPECT_NE(ReadFile(ServiceFileFolder() / "Kyv.KT4.service").find("Exec='/opt/my kyv/Veskor'"),
              std::string::npos);
    EXPECT_EQ(RegisterServer("relative/Veskor"), E_INVALIDARG);
    // The path is put between single quotes when it needs them, so one that contains such a quote
    // is refused.
    EXPECT_EQ(RegisterServer("/opt/it's/Veskor"), E_INVALIDARG);

    EXPECT_EQ(UnregisterServer(), S_OK);
    EXPECT_FALSE(std::filesystem::exists(ServiceFileFolder() / "Veskor.KT4.service"));
    EXPECT_FALSE(std::filesystem::exists(ServiceFileFolder() / "Kyv.KT4.service"));
    EXPECT_EQ(UnregisterServer(), S_OK); // nothing left to remove is no failure
}
