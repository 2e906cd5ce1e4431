// InitialiseKT4 and ReleaseKT4 of the real engine process, called with
// busctl as an outside client on a private session bus: the simulated
// machine starts with code 0 and an empty text, writes log\Initialise.log,
// releases and starts again; without a registry it answers 13.

#include "SimulatedInstallation.h"

#include "platform/process/Spawn.h"
#include "support/TempDrives.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <signal.h>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

using kyv::testing::SimulatedInstallation;
using kyv::testing::TempDrives;
using namespace std::chrono_literals;

namespace
{

std::string Environment(const char* name)
{
    const char* value = std::getenv(name);
    return value ? value : "";
}

kyv::process::RunResult RunTool(const std::string& program, std::vector<std::string> arguments)
{
    kyv::process::SpawnRequest request;
    request.program = program;
    request.arguments = std::move(arguments);
    request.timeout = 60s;
    request.output = kyv::process::Stream::Capture;
    request.errorOutput = kyv::process::Stream::Capture;
    return kyv::process::RunProgram(request);
}

// One IKT4 method called with busctl; its reply as busctl prints it.
std::string Call(const std::string& method, std::vector<std::string> arguments = {})
{
    std::vector<std::string> words = {"--user", "call",        "Veskor.KT4",
                                      "/KT4",   "Veskor.IKT4", method};
    words.insert(words.end(), arguments.begin(), arguments.end());
    const auto result = RunTool("busctl", words);
    return result.output + result.errorOutput;
}

// The display surface's GUI side in a process of its own.
class DisplayHostProcess
{
public:
    DisplayHostProcess()
    {
        int pipeEnds[2];
        if (::pipe(pipeEnds) != 0)
            return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
        std::string program = Environment("DISPLAY_HOST_PROGRAM");
        char* argv[] = {program.data(), nullptr};
        if (posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv, environ) != 0)
            pid_ = 0;
        posix_spawn_file_actions_destroy(&actions);
        ::close(pipeEnds[1]);
        char text[16] = "";
        const ssize_t read = ::read(pipeEnds[0], text, sizeof text - 1);
        ::close(pipeEnds[0]);
        ready_ = read > 0 && std::string(text).rfind("ready", 0) == 0;
    }
    ~DisplayHostProcess()
    {
        if (pid_ > 0)
        {
            ::kill(pid_, SIGTERM);
            int status = 0;
            ::waitpid(pid_, &status, 0);
        }
    }
    bool Ready() const { return ready_; }

private:
    pid_t pid_ = 0;
    bool ready_ = false;
};

std::string Masked(const std::string& log)
{
    const std::regex time(R"(\d\d:\d\d:\d\d)");
    const std::regex date(R"(\d\d/\d\d/\d\d\d\d)");
    return std::regex_replace(std::regex_replace(log, time, "hh:mm:ss"), date, "dd/mm/yyyy");
}

std::string Golden()
{
    std::ifstream file(std::string(STARTUP_GOLDEN_DIR) + "/Initialise.log", std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// The display objects are named after this process, so that runs of this test
// elsewhere on the machine never share them; the engine the bus starts gets
// the same name.
bool UseDisplayObjectsOfThisProcess()
{
    const std::string space = "kyvstartupbus" + std::to_string(::getpid());
    ::setenv("KYV_DISPLAY_NAMESPACE", space.c_str(), 1);
    const auto result =
        RunTool("busctl", {"--user", "call", "org.freedesktop.DBus", "/org/freedesktop/DBus",
                           "org.freedesktop.DBus", "UpdateActivationEnvironment", "a{ss}", "1",
                           "KYV_DISPLAY_NAMESPACE", space});
    return result.finished && result.exitCode == 0;
}

bool EngineOnTheBus()
{
    const auto result = RunTool("busctl", {"--user", "status", "Veskor.KT4"});
    return result.finished && result.exitCode == 0;
}

} // namespace

TEST(EngineStartupOnTheBus, TheSimulatedMachineStartsReleasesAndStartsAgain)
{
    const std::filesystem::path drives = Environment("KYV_DRIVES");
    const std::filesystem::path registry = Environment("KYV_REGISTRY");
    ASSERT_FALSE(drives.empty());
    SimulatedInstallation installation(drives / "c");
    installation.WriteFiles();
    installation.WriteRegistry(registry);
    ASSERT_TRUE(UseDisplayObjectsOfThisProcess());
    DisplayHostProcess display;
    ASSERT_TRUE(display.Ready());
    const std::string engine = Environment("VESKOR_PROGRAM");
    ASSERT_EQ(RunTool(engine, {"-RegServer"}).exitCode, 0);

    EXPECT_EQ(Call("InitialiseKT4", {"ii", "0", "0"}), "iis 0 0 \"\"\n");
    EXPECT_EQ(Masked(TempDrives::ReadFile(installation.Folder() / "log" / "Initialise.log")),
              Golden());
    EXPECT_EQ(Call("ReleaseKT4"), "i 0\n");
    EXPECT_EQ(Call("InitialiseKT4", {"ii", "0", "0"}), "iis 0 0 \"\"\n");
    EXPECT_EQ(Call("ReleaseKT4"), "i 0\n");

    std::filesystem::remove(registry / "HKEY_LOCAL_MACHINE.reg");
    EXPECT_EQ(Call("InitialiseKT4", {"ii", "0", "0"}),
              "iis 0 13 \"Could Not open config file: inspUnitConfig.xml\"\n");

    // The engine ends five seconds after its last client; then it can be
    // unregistered.
    for (int i = 0; i < 300 && EngineOnTheBus(); ++i)
        std::this_thread::sleep_for(100ms);
    int unregistered = -1;
    for (int i = 0; i < 150 && unregistered != 0; ++i)
    {
        unregistered = RunTool(engine, {"/unregserver"}).exitCode;
        if (unregistered != 0)
            std::this_thread::sleep_for(100ms);
    }
    EXPECT_EQ(unregistered, 0);
}
