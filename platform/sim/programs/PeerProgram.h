#pragma once
// What the simulated serial devices share as programs: their common options,
// the end signals, and the serving loop.
//
// A peer program prints the path of its pseudo-terminal (the port the engine
// opens) as the one line of its standard output, logs every frame it
// receives on its standard error, and serves until SIGTERM, SIGINT or SIGHUP
// arrives, or its standard input closes (unless it was started with
// --detached, as a background peer whose input is /dev/null). It leaves no
// file behind: the pseudo-terminal goes with the process. "--fault
// name=value" (repeatable) sets one of its simulator's fault knobs.

#include "platform/sim/knobs/FaultKnobs.h"

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kyv::sim
{

struct PeerArguments
{
    bool detached = false;
    bool help = false;
    // "--name value" options, by name without the dashes.
    std::map<std::string, std::string> values;
    // The "--fault name=value" settings, in order.
    std::vector<std::string> faults;
};

// Reads "--detached", "--help", "--fault name=value" and "--name value" for
// the names in `valueOptions`; nothing on an unknown option or a missing
// value (`error` says which).
std::optional<PeerArguments> ParsePeerArguments(int argc, char** argv,
                                                const std::vector<std::string>& valueOptions,
                                                std::string& error);

// Sets the "--fault" settings on the device's knobs; false, with `error`,
// at the first it refuses.
template <class Device>
bool ApplyFaultArguments(FaultKnobs<Device> knobs, const PeerArguments& arguments,
                         std::string& error)
{
    for (const std::string& setting : arguments.faults)
        if (!knobs.Apply(setting, error))
            return false;
    return true;
}

// Blocks the end signals in this thread and every thread it starts later;
// call first in main.
void BlockEndSignals();

// A frame as one printable line: control characters and bytes outside
// ASCII as \r, \n, \t or \xNN.
std::string PrintableFrame(std::string_view frame);

// The log lines "<program>: received <frame>" of the frames from index
// `logged` on; moves `logged` past them.
std::string NewFrameLines(const char* program, const std::vector<std::string>& frames,
                          std::size_t& logged);

// Prints `devicePath`, then calls `poll` about every 50 ms (to log new
// frames) until an end signal or, when `watchInput`, the end of the standard
// input; `poll` runs once more at the end. The process's exit code: 0.
int ServePeer(const std::string& devicePath, bool watchInput, const std::function<void()>& poll);

} // namespace kyv::sim
