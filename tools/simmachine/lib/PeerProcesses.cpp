/*
 * Starts, lists and stops background programs that can outlive the command that started them.
 * Start spawns a peer, records its pid and start time in a file of the run folder and polls the
 * peer's output file for a first line. Running and StopAll know the peers only through those pid
 * files, so they also work from another process. Signals are sent only by Stop, which first
 * compares the recorded start time with the one in /proc. MachineOwner stands apart from this and
 * walks up the process tree.
 */
#include "tools/simmachine/lib/PeerProcesses.h"

#include "platform/paths/Files.h"
#include "platform/process/Spawn.h"

#include <csignal>
#include <fstream>
#include <iterator>
#include <sstream>
#include <system_error>
#include <thread>

namespace kyv::simmachine
{

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace
{

constexpr const char* kPidSuffix = ".pid";
constexpr std::chrono::milliseconds kPollInterval{20};

struct PidRecord
{
    pid_t pid = 0;
    unsigned long long startTime = 0;
};

// A file that cannot be opened gives an empty string, which the callers take as no record, no
// process or no output yet.
std::string ReadText(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::optional<PidRecord> ReadPidFile(const fs::path& file)
{
    std::istringstream text(ReadText(file));
    PidRecord record;
    long long pid = 0;
    // Pids of 1 and below are refused because kill takes 0 and negative numbers as process groups,
    // and 1 is init.
    if (!(text >> pid >> record.startTime) || pid <= 1 || pid > 0x3FFFFFFF)
        return std::nullopt;
    record.pid = static_cast<pid_t>(pid);
    return record;
}

// True while the process of the record runs (same pid, same start time).
bool StillRunning(const PidRecord& record)
{
    const auto started = ProcessStartTime(record.pid);
    return started && *started == record.startTime;
}

bool WaitForEnd(const PidRecord& record, std::chrono::milliseconds limit)
{
    const auto end = std::chrono::steady_clock::now() + limit;
    while (StillRunning(record))
    {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(kPollInterval);
    }
    return true;
}

// Can take about twice `grace`: one wait after SIGTERM and one after SIGKILL. A process that is
// already gone counts as stopped and gets no signal.
bool Stop(const PidRecord& record, std::chrono::milliseconds grace)
{
    if (!StillRunning(record))
        return true;
    ::kill(record.pid, SIGTERM);
    if (WaitForEnd(record, grace))
        return true;
    if (StillRunning(record))
        ::kill(record.pid, SIGKILL);
    return WaitForEnd(record, grace);
}

} // namespace

std::optional<unsigned long long> ProcessStartTime(pid_t pid)
{
    const std::string stat = ReadText(fs::path("/proc") / std::to_string(pid) / "stat");
    // "pid (name) state ppid ..."; the name may hold spaces and parentheses.
    const std::size_t close = stat.rfind(')');
    if (close == std::string::npos)
        return std::nullopt;
    std::istringstream fields(stat.substr(close + 1));
    std::string state;
    fields >> state;
    // A zombie keeps its /proc entry until its parent reaps it, so without this test a peer that
    // has ended would look alive.
    if (state.empty() || state == "Z" || state == "X")
        return std::nullopt;
    // The start time is the 22nd field; the state was the 3rd.
    std::string skipped;
    // Skips fields 4 to 21, 18 in all, so the next read gets field 22.
    for (int field = 4; field < 22; ++field)
        fields >> skipped;
    unsigned long long startTime = 0;
    if (!(fields >> startTime))
        return std::nullopt;
    return startTime;
}

namespace
{

// The parent of a process (0 when it cannot be read).
pid_t ParentOf(pid_t pid)
{
    const std::string stat = ReadText(fs::path("/proc") / std::to_string(pid) / "stat");
    const std::size_t close = stat.rfind(')');
    if (close == std::string::npos)
        return 0;
    std::istringstream fields(stat.substr(close + 1));
    std::string state;
    pid_t parent = 0;
    // The parent's pid directly follows the state; a failed read leaves 0, which ends the walk in
    // MachineOwner.
    fields >> state >> parent;
    return parent;
}

// A process's program and arguments, as /proc gives them.
std::string CommandOf(pid_t pid)
{
    return ReadText(fs::path("/proc") / std::to_string(pid) / "cmdline");
}

} // namespace

pid_t MachineOwner(pid_t parent)
{
    pid_t owner = parent;
    // Example: shell 500 forks subshell 510, which keeps its command line. From 510 the walk moves
    // to 500 and stops there if the process above 500 has another command line. It climbs at most
    // 16 levels.
    for (int depth = 0; depth < 16; ++depth)
    {
        const pid_t above = ParentOf(owner);
        const std::string command = CommandOf(owner);
        // An empty command line proves no copy, since two that cannot be read would compare equal.
        if (above <= 1 || command.empty() || command != CommandOf(above))
            break;
        owner = above;
    }
    return owner;
}

fs::path PeerProcesses::OutputFile(const std::string& name) const
{
    return layout_.Run() / (name + ".out");
}

fs::path PeerProcesses::LogFile(const std::string& name) const
{
    return layout_.Run() / (name + ".log");
}

fs::path PeerProcesses::PidFile(const std::string& name) const
{
    return layout_.Run() / (name + kPidSuffix);
}

std::optional<std::string> PeerProcesses::Start(const std::string& name, const std::string& program,
                                                const std::vector<std::string>& arguments,
                                                std::chrono::milliseconds limit, std::string& error)
{
    process::SpawnRequest request;
    request.program = program;
    request.arguments = arguments;
    // The peer keeps running while the loop below reads its output from the file.
    request.wait = false;
    request.output = process::Stream::File;
    request.outputFile = OutputFile(name);
    request.errorOutput = process::Stream::File;
    request.errorFile = LogFile(name);
    request.newProcessGroup = true;
    const process::RunResult result = process::RunProgram(request);
    if (!result.started)
    {
        error = name + ": " + process::DescribeResult(request, result);
        return std::nullopt;
    }
    const auto startTime = ProcessStartTime(result.pid);
    PidRecord record{result.pid, startTime.value_or(0)};
    std::error_code failure;
    // Without a pid file a later StopAll could not find the peer, so a failed write stops it here.
    if (!startTime || !files::WriteFileAtomic(PidFile(name),
                                              std::to_string(record.pid) + " " +
                                                  std::to_string(record.startTime) + "\n",
                                              failure))
    {
        error = name + ": " + (startTime ? "cannot write its pid file" : "ended at once") +
                "; see " + LogFile(name).string();
        Stop(record, 1s);
        return std::nullopt;
    }
    const auto end = std::chrono::steady_clock::now() + limit;
    for (;;)
    {
        const std::string output = ReadText(OutputFile(name));
        // Only a line with its end counts: "rea" keeps the loop waiting, "ready" and a line end
        // give "ready".
        if (const std::size_t line = output.find('\n'); line != std::string::npos)
            return output.substr(0, line);
        if (!StillRunning(record) || std::chrono::steady_clock::now() > end)
            break;
        std::this_thread::sleep_for(kPollInterval);
    }
    // Worded before Stop runs, because afterwards the peer would normally count as ended in both
    // cases.
    error = name + ": " + (StillRunning(record) ? "said nothing in time" : "ended") + "; see " +
            LogFile(name).string();
    Stop(record, 1s);
    fs::remove(PidFile(name), failure);
    return std::nullopt;
}

std::vector<std::string> PeerProcesses::Running() const
{
    std::vector<std::string> running;
    std::error_code failure;
    for (const auto& entry : fs::directory_iterator(layout_.Run(), failure))
    {
        if (entry.path().extension() != kPidSuffix)
            continue;
        if (const auto record = ReadPidFile(entry.path()); record && StillRunning(*record))
            running.push_back(entry.path().stem().string());
    }
    return running;
}

bool PeerProcesses::StopAll(std::chrono::milliseconds grace, std::vector<std::string>& stopped,
                            std::string& error) const
{
    bool allEnded = true;
    std::error_code failure;
    // The paths are gathered first because the second loop removes files, and it is unspecified
    // whether a directory_iterator under way notices that.
    std::vector<fs::path> pidFiles;
    for (const auto& entry : fs::directory_iterator(layout_.Run(), failure))
        if (entry.path().extension() == kPidSuffix)
            pidFiles.push_back(entry.path());
    for (const fs::path& file : pidFiles)
    {
        const std::string name = file.stem().string();
        const auto record = ReadPidFile(file);
        if (record && StillRunning(*record))
        {
            if (!Stop(*record, grace))
            {
                error += (error.empty() ? "" : "; ") + name + " (pid " +
                         std::to_string(record->pid) + ") did not end";
                allEnded = false;
                // The pid file stays, so a later StopAll can try this peer again.
                continue;
            }
            stopped.push_back(name);
        }
        // A stale or unreadable pid file is removed here too, but its name does not go into
        // `stopped`.
        fs::remove(file, failure);
    }
    return allEnded;
}

} // namespace kyv::simmachine
