/*
 * Answers questions about processes and memory from the files and links under /proc, and ends a
 * process by signal. Nothing is kept between calls, so an id that was listed may be gone when it
 * is next used. Both memory functions go through one line reader that yields kB and turn that into
 * bytes; an unreadable file or a missing field becomes an empty optional.
 */
#include "platform/process/ProcessInfo.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <signal.h>
#include <sstream>
#include <unistd.h>

namespace kyv::process
{

namespace
{

std::filesystem::path ProcFolder(pid_t pid)
{
    return std::filesystem::path("/proc") / (pid == 0 ? std::string("self") : std::to_string(pid));
}

// The value in kB of a "Name:   1234 kB" line of a /proc text file.
std::optional<std::int64_t> ReadKilobytes(const std::filesystem::path& file,
                                          const std::string& field)
{
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line))
    {
        // The colon must follow the name directly, so a longer field that merely starts with the
        // same letters is passed over.
        if (line.compare(0, field.size(), field) != 0 || line.size() <= field.size() ||
            line[field.size()] != ':')
            continue;
        std::istringstream values(line.substr(field.size() + 1));
        std::int64_t kilobytes = 0;
        if (values >> kilobytes)
            return kilobytes;
        return std::nullopt;
    }
    return std::nullopt;
}

} // namespace

std::vector<pid_t> ProcessIds()
{
    std::vector<pid_t> ids;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/proc", error))
    {
        const std::string name = entry.path().filename().string();
        if (name.empty() ||
            !std::all_of(name.begin(), name.end(), [](unsigned char c) { return std::isdigit(c); }))
            continue;
        ids.push_back(static_cast<pid_t>(std::stol(name)));
    }
    // Directory order is unspecified, so the ascending order comes from here.
    std::sort(ids.begin(), ids.end());
    return ids;
}

std::optional<std::string> ProgramName(pid_t pid)
{
    if (pid <= 0)
        return std::nullopt;
    std::error_code error;
    const std::filesystem::path program =
        std::filesystem::read_symlink(ProcFolder(pid) / "exe", error);
    if (error || program.empty())
        return std::nullopt;
    std::string name = program.filename().string();
    // A program replaced on disk while running reads "name (deleted)".
    constexpr std::string_view kDeleted = " (deleted)";
    // "tool (deleted)" has 14 characters and loses 10, leaving "tool".
    if (name.size() > kDeleted.size() && name.ends_with(kDeleted))
        name.resize(name.size() - kDeleted.size());
    return name;
}

std::optional<std::int64_t> WorkingSetBytes(pid_t pid)
{
    if (pid < 0)
        return std::nullopt;
    const auto kilobytes = ReadKilobytes(ProcFolder(pid) / "status", "VmRSS");
    if (!kilobytes)
        return std::nullopt;
    // 1234 kB becomes 1263616 bytes.
    return *kilobytes * 1024;
}

std::optional<MemoryStatus> SystemMemory()
{
    const auto total = ReadKilobytes("/proc/meminfo", "MemTotal");
    const auto available = ReadKilobytes("/proc/meminfo", "MemAvailable");
    if (!total || !available)
        return std::nullopt;
    return MemoryStatus{*total * 1024, *available * 1024};
}

bool Terminate(pid_t pid)
{
    // To kill(), 0 means the caller's whole process group and a negative number a group or more,
    // so only positive ids may pass.
    if (pid <= 0)
        return false;
    return kill(pid, SIGKILL) == 0;
}

} // namespace kyv::process
