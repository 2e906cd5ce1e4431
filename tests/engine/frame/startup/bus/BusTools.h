#pragma once
// Tools of the tests that start the real engine process on a private session
// bus and call it with busctl as an outside client: the environment, one
// method call, the display surface's GUI side in a helper process, and
// whether the engine is on the bus.

#include "platform/process/Spawn.h"

#include <chrono>
#include <cstdlib>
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

} // namespace bus_test
