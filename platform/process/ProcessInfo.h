#pragma once
// Facts about running processes and the machine's memory, read from /proc.

#include <cstdint>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace kyv::process
{

// The ids of the running processes, in ascending order.
std::vector<pid_t> ProcessIds();

// The file name of the program a process runs (no folder); nothing when the
// process is gone or belongs to someone we may not look at.
std::optional<std::string> ProgramName(pid_t pid);

// Resident set of a process in bytes (0: this process).
std::optional<std::int64_t> WorkingSetBytes(pid_t pid);

struct MemoryStatus
{
    std::int64_t totalBytes = 0;
    std::int64_t availableBytes = 0;
};
std::optional<MemoryStatus> SystemMemory();

// Ends a process at once; false when there is none or it may not be ended.
bool Terminate(pid_t pid);

} // namespace kyv::process
