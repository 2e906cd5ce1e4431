// Activation under stress: on each of many private session buses, started 16
// at a time, the first call starts the engine through the bus and must be
// answered. The client's call time-out is the hang guard. Each engine is then
// ended by its kill event and its bus stopped.

#include "Veskor/VeskorProxy.h"
#include "platform/instance/Pelorin.h"
#include "platform/kernel/SharedEvent.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <mutex>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

// Worker threads draw bus numbers from a shared atomic counter, run ActivateOnce for each and
// gather the failure texts under a mutex. ActivateOnce starts a daemon, calls the engine through
// it, and then asks that daemon for its id and the engine's process id: the first goes into the
// kill event's name, the second shows when the engine has ended. Registration is done once before
// the threads start and undone once after they have joined, because all buses share it.
extern char** environ;

using namespace std::chrono_literals;

namespace
{

constexpr int kBuses = 200;
// Also the number of worker threads, since each handles one bus at a time.
constexpr int kAtOnce = 16;

std::string Program()
{
    // getenv gives null for an unset variable, which must not reach std::string. The test stops on
    // the empty result.
    const char* program = std::getenv("VESKOR_PROGRAM");
    return program ? program : "";
}

int RunToEnd(std::vector<std::string> args)
{
    // The pointers lead into the strings of args, which must stay unchanged until the spawn. The
    // list has to end with a null.
    std::vector<char*> argv;
    for (auto& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
        return -1;
    int status = 0;
    // A signal death or a failed wait gives -1, so neither can pass for exit code 0.
    return ::waitpid(pid, &status, 0) == pid && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A private session bus: its own dbus-daemon, which finds the engine's
// service file under the test's XDG_DATA_HOME.
class PrivateBus
{
public:
    PrivateBus()
    {
        int pipe[2];
        // Close-on-exec keeps both pipe ends out of other children that parallel workers spawn.
        // The adddup2 copy on stdout stays open in the daemon.
        if (::pipe2(pipe, O_CLOEXEC) != 0)
            return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, pipe[1], STDOUT_FILENO);
        char program[] = "dbus-daemon";
        char session[] = "--session";
        char nofork[] = "--nofork";
        char print[] = "--print-address";
        char* argv[] = {program, session, nofork, print, nullptr};
        if (posix_spawnp(&daemon_, program, &actions, nullptr, argv, environ) != 0)
            daemon_ = 0;
        posix_spawn_file_actions_destroy(&actions);
        ::close(pipe[1]);
        // Our write end is closed by now, so a daemon that fails to start or dies early gives end
        // of file here, and the address stays empty.
        address_ = ReadLine(pipe[0]);
        ::close(pipe[0]);
    }
    ~PrivateBus()
    {
        if (daemon_ > 0)
        {
            ::kill(daemon_, SIGTERM);
            // Waiting after the signal reaps the daemon, so no zombies pile up over the 200 buses.
            int status = 0;
            ::waitpid(daemon_, &status, 0);
        }
    }
    const std::string& Address() const { return address_; }

private:
    static std::string ReadLine(int fd)
    {
        std::string line;
        char c = 0;
        pollfd ready{fd, POLLIN, 0};
        // The 10 s limit applies to each byte, not to the whole line.
        while (::poll(&ready, 1, 10000) == 1 && ::read(fd, &c, 1) == 1 && c != '\n')
            line += c;
        return line;
    }
    pid_t daemon_ = 0;
    std::string address_;
};

std::uint32_t DaemonCall(sdbus::IConnection& connection, const char* method, std::string* text)
{
    auto bus = sdbus::createProxy(connection, "org.freedesktop.DBus", "/org/freedesktop/DBus");
    // With text given, the method is called without arguments and its string reply stored.
    // Otherwise the engine's bus name is the argument and the number is returned.
    if (text)
    {
        bus->callMethod(method).onInterface("org.freedesktop.DBus").storeResultsTo(*text);
        return 0;
    }
    std::uint32_t value = 0;
    bus->callMethod(method)
        .onInterface("org.freedesktop.DBus")
        .withArguments(std::string("Veskor.KT4"))
        .storeResultsTo(value);
    return value;
}

bool Gone(pid_t pid)
{
    // Signal 0 only tests whether the process exists. An error other than ESRCH counts as still
    // there.
    if (::kill(pid, 0) != 0)
        return errno == ESRCH;
    // An ended process that its parent has not reaped still has an id, so state Z counts as gone.
    // If the entry vanishes before it is read, field stays empty and the next poll finds ESRCH.
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string field;
    stat >> field >> field >> field; // pid, (name), state
    return field == "Z";
}

// Activates the engine on a bus of its own; empty on success, else what failed.
std::string ActivateOnce()
{
    // Declared first so that it is destroyed last: the client link closes before its daemon is
    // stopped.
    PrivateBus bus;
    if (bus.Address().empty())
        return "no private bus";
    kyv::bus::ClientLink link(sdbus::createSessionBusConnectionWithAddress(bus.Address()),
                              "Veskor.KT4");
    link.SetCallTimeout(30s);
    kyv::bus::proxy::IKT4Proxy kt4(link);
    kyv::com::Bstr version;
    const HRESULT answer = kt4.GetVersion(&version);
    if (answer != S_OK || version.str() != "3.1.6.02.KRV")
        return "first call answered " + std::to_string(answer);

    std::string busId;
    DaemonCall(link.Connection(), "GetId", &busId);
    const auto engine =
        static_cast<pid_t>(DaemonCall(link.Connection(), "GetConnectionUnixProcessID", nullptr));
    std::shared_ptr<kyv::kernel::SharedEvent> kill;
    const auto name = Pelorin::EmergencyKillEventName("Veskor", busId);
    // Tries for about 5 s (500 times 10 ms), as the event may not exist yet when the first call is
    // answered.
    for (int i = 0; i < 500 && !kill; ++i, std::this_thread::sleep_for(10ms))
        kill = kyv::kernel::SharedEvent::OpenExisting(name);
    if (!kill)
        return "no kill event " + name;
    kill->Set();
    // Allows about 10 s. The engine is not a child of this process, so it is polled instead of
    // waited for.
    for (int i = 0; i < 1000 && !Gone(engine); ++i)
        std::this_thread::sleep_for(10ms);
    if (!Gone(engine))
    {
        ::kill(engine, SIGKILL);
        return "the engine did not end on its kill event";
    }
    return {};
}

} // namespace

TEST(Activation, TheFirstCallOnEachPrivateBusIsAnswered)
{
    ASSERT_FALSE(Program().empty());
    ASSERT_EQ(RunToEnd({Program(), "-RegServer"}), 0);
    std::atomic<int> next{0};
    std::mutex mutex;
    std::vector<std::string> failures;
    std::vector<std::thread> workers;
    for (int w = 0; w < kAtOnce; ++w)
        workers.emplace_back(
            [&]
            {
                // Each fetch-and-increment hands out a number once. The worker that draws 200 or
                // more stops.
                for (int i = next++; i < kBuses; i = next++)
                {
                    std::string failure;
                    // An exception that left the thread function would end the whole test program,
                    // so it becomes a failure text.
                    try
                    {
                        failure = ActivateOnce();
                    }
                    catch (const sdbus::Error& error)
                    {
                        failure = error.what();
                    }
                    if (!failure.empty())
                    {
                        std::lock_guard lock(mutex);
                        failures.push_back("bus " + std::to_string(i) + ": " + failure);
                    }
                }
            });
    for (auto& worker : workers)
        worker.join();
    // The threads have joined, so no lock is needed. The message is built only when the check
    // fails, so front() is not reached on an empty list.
    EXPECT_TRUE(failures.empty()) << failures.size() << " failed, first: " << failures.front();
    EXPECT_EQ(RunToEnd({Program(), "-UnregServer"}), 0);
}
