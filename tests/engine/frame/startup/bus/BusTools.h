#pragma once
// Tools of the tests that start the real engine process on a private session
// bus and call it with busctl as an outside client: the environment, one
// method call, the display surface's GUI side in a helper process, whether
// the engine is on the bus, and `gdbus monitor` of the engine's signals.

#include "platform/process/Spawn.h"

#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <signal.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace bus_test
{

using namespace std::chrono_literals;

inline std::string Environment(const char* name)
{
    const char* value = std::getenv(name);
    return value ? value : "";
}

inline kyv::process::RunResult RunTool(const std::string& program,
                                       std::vector<std::string> arguments)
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
inline std::string Call(const std::string& method, std::vector<std::string> arguments = {})
{
    std::vector<std::string> words = {"--user", "call",        "Veskor.KT4",
                                      "/KT4",   "Veskor.IKT4", method};
    words.insert(words.end(), arguments.begin(), arguments.end());
    const auto result = RunTool("busctl", words);
    return result.output + result.errorOutput;
}

inline bool EngineOnTheBus()
{
    const auto result = RunTool("busctl", {"--user", "status", "Veskor.KT4"});
    return result.finished && result.exitCode == 0;
}

// Waits until the engine has ended (five seconds after its last client),
// then unregisters it; the exit code of the last attempt (0 done).
inline int WaitForEndAndUnregister(const std::string& engine)
{
    for (int i = 0; i < 300 && EngineOnTheBus(); ++i)
        std::this_thread::sleep_for(100ms);
    int unregistered = -1;
    for (int i = 0; i < 150 && unregistered != 0; ++i)
    {
        unregistered = RunTool(engine, {"/unregserver"}).exitCode;
        if (unregistered != 0)
            std::this_thread::sleep_for(100ms);
    }
    return unregistered;
}

// Names the display objects after this process, so that runs of these tests
// elsewhere on the machine never share them, and hands the name to the
// programs the bus starts.
inline bool UseDisplayObjectsOfThisProcess()
{
    const std::string space = "kyvbus" + std::to_string(::getpid());
    ::setenv("KYV_DISPLAY_NAMESPACE", space.c_str(), 1);
    const auto result =
        RunTool("busctl", {"--user", "call", "org.freedesktop.DBus", "/org/freedesktop/DBus",
                           "org.freedesktop.DBus", "UpdateActivationEnvironment", "a{ss}", "1",
                           "KYV_DISPLAY_NAMESPACE", space});
    return result.finished && result.exitCode == 0;
}

// The display surface's GUI side in a process of its own, on display objects
// of this process.
class DisplayHostProcess
{
public:
    DisplayHostProcess()
    {
        if (!UseDisplayObjectsOfThisProcess())
            return;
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

// `gdbus monitor` of the engine's name, writing what it sees to a file.
class BusMonitor
{
public:
    explicit BusMonitor(const std::filesystem::path& file) : file_(file)
    {
        const char* argv[] = {"gdbus", "monitor", "--session", "--dest", "Veskor.KT4", nullptr};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, file.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0644);
        if (posix_spawnp(&pid_, "gdbus", &actions, nullptr, const_cast<char**>(argv), environ))
            pid_ = 0;
        posix_spawn_file_actions_destroy(&actions);
    }
    ~BusMonitor() { Stop(); }
    BusMonitor(const BusMonitor&) = delete;
    BusMonitor& operator=(const BusMonitor&) = delete;

    bool Running() const { return pid_ > 0; }
    // What it has seen so far.
    std::string Seen() const
    {
        std::ifstream in(file_, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // Polls until `what` has been seen `count` times; false after `limit`.
    bool WaitFor(const std::string& what, std::chrono::milliseconds limit, int count = 1) const
    {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (Count(Seen(), what) < count)
        {
            if (std::chrono::steady_clock::now() > end)
                return false;
            std::this_thread::sleep_for(50ms);
        }
        return true;
    }
    std::string Stop()
    {
        if (pid_ > 0)
        {
            ::kill(pid_, SIGTERM);
            int status = 0;
            ::waitpid(pid_, &status, 0);
            pid_ = 0;
        }
        return Seen();
    }

    static int Count(const std::string& text, const std::string& what)
    {
        int count = 0;
        for (std::size_t at = text.find(what); at != std::string::npos;
             at = text.find(what, at + 1))
            ++count;
        return count;
    }

private:
    std::filesystem::path file_;
    pid_t pid_ = 0;
};

} // namespace bus_test
