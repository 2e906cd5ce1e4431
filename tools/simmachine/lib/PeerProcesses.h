#pragma once
// The background programs of a profile (the serial peers and the display
// surface's holder): started detached in a process group of their own, with
// their output and error output in files of the run folder, and a pid file
// each ("<pid> <start time>") by which a later command stops them. The start
// time (from /proc) makes sure a pid reused by another program is never
// signalled.

#include "tools/simmachine/lib/ProfileLayout.h"

#include <chrono>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace kyv::simmachine
{

class PeerProcesses
{
public:
    explicit PeerProcesses(const ProfileLayout& layout) : layout_(layout) {}

    // Starts `program` as the peer `name` (a plain name), waits at most
    // `limit` for the first line of its output and answers it; nothing, with
    // `error`, when it did not start, ended or said nothing in time (it is
    // stopped then).
    std::optional<std::string> Start(const std::string& name, const std::string& program,
                                     const std::vector<std::string>& arguments,
                                     std::chrono::milliseconds limit, std::string& error);

    // The names of the peers whose pid file names a process that still runs.
    std::vector<std::string> Running() const;

    // Ends every peer of a pid file (SIGTERM, SIGKILL after `grace`), removes
    // the pid files; the names of those it ended. False with `error` when one
    // would not end.
    bool StopAll(std::chrono::milliseconds grace, std::vector<std::string>& stopped,
                 std::string& error) const;

    std::filesystem::path OutputFile(const std::string& name) const;
    std::filesystem::path LogFile(const std::string& name) const;
    std::filesystem::path PidFile(const std::string& name) const;

private:
    ProfileLayout layout_;
};

// The start time of a running process (clock ticks since boot, /proc), or
// nothing for a process that has ended (a zombie counts as ended).
std::optional<unsigned long long> ProcessStartTime(pid_t pid);

// The machine's owner for a command run by `parent`: the parent, or, when
// the parent is a copy its own parent forked (a shell's subshell for a
// command substitution, "$(simmachine up ... 2>/dev/null)", which ends as
// soon as the command has), the first ancestor that is not such a copy.
pid_t MachineOwner(pid_t parent);

} // namespace kyv::simmachine
