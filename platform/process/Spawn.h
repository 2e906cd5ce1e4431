#pragma once
// Starting programs with an argument list. No shell is ever involved: every
// argument reaches the program exactly as given.

#include <chrono>
#include <filesystem>
#include <string>
#include <sys/types.h>
#include <vector>

namespace kyv::process
{

// What becomes of a program's standard output or error output.
enum class Stream
{
    Inherit, // shared with this process
    Capture, // collected into the result (only when waiting)
    Discard, // /dev/null
    File,    // written to a file, created or emptied first
};

enum class OnTimeout
{
    Kill,         // end the program (and its process group) and report the time-out
    LeaveRunning, // report the time-out and let it run on
};

struct SpawnRequest
{
    // A path, or a bare name looked up in PATH.
    std::string program;
    // The arguments after the program name.
    std::vector<std::string> arguments;
    // Empty: this process's current folder.
    std::filesystem::path workingDirectory;

    bool wait = true;
    // Negative: no limit. Runs on the injectable clock.
    std::chrono::milliseconds timeout{-1};
    OnTimeout onTimeout = OnTimeout::Kill;

    Stream output = Stream::Inherit;
    std::filesystem::path outputFile;
    Stream errorOutput = Stream::Inherit;
    std::filesystem::path errorFile;

    // The program leads a process group of its own, so ending it on a time-out
    // also ends what it started.
    bool newProcessGroup = true;
    // Added to the program's nice value (0: unchanged).
    int niceIncrement = 0;
};

struct RunResult
{
    bool started = false;
    // errno of a failed start.
    int startError = 0;
    pid_t pid = -1;
    // The program ended within the time-out (always false when not waiting).
    bool finished = false;
    bool timedOut = false;
    // Exit status when finished: the exit code, or 128 + signal number when
    // a signal ended it.
    int exitCode = -1;
    std::string output;
    std::string errorOutput;
};

// Starts the program; waits when asked. A program that is not waited for,
// or left running after a time-out, is reaped in the background.
RunResult RunProgram(const SpawnRequest& request);

// A short text for a failed start or run, for logs and errors.
std::string DescribeResult(const SpawnRequest& request, const RunResult& result);

} // namespace kyv::process
