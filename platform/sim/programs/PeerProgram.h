#pragma once
// What the simulated serial devices share as programs: their common options,
// the end signals, and the serving loop.
//
// A peer program prints the path of its pseudo-terminal (the port the engine
// opens) as the one line of its standard output, logs every frame it
// receives on its standard error, and serves until SIGTERM, SIGINT or SIGHUP
// arrives, its standard input closes (unless it was started with
// --detached, as a background peer whose input is /dev/null), or the
// process named by "--owner PID" (the owner of the machine it belongs to)
// has ended. It leaves no file behind: the pseudo-terminal goes with the
// process. "--fault name=value" (repeatable) sets one of its simulator's
// fault knobs.
//
// While it serves it sleeps in one wait on every descriptor that can bring
// it work (its end signals, its input, its owner, its control pipes and the
// device's note of a received frame): it never polls.

#include "platform/sim/knobs/FaultKnobs.h"
#include "platform/sim/serial/SerialPeer.h"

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
    // The owner's process id ("--owner PID"); 0: none.
    int owner = 0;
    // "--name value" options, by name without the dashes.
    std::map<std::string, std::string> values;
    // The "--fault name=value" settings, in order.
    std::vector<std::string> faults;
};

// Reads "--detached", "--help", "--owner PID", "--fault name=value" and
// "--name value" for the names in `valueOptions`; nothing on an unknown
// option, a missing value or a bad owner (`error` says which).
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

// A descriptor the serving loop waits on, and what to do when it becomes
// readable (read what is there, so that the wait does not wake again).
struct PeerSource
{
    int descriptor = -1;
    std::function<void()> ready;
};

// A note between threads that a poll(2) wait can take: Raise() from any
// thread, Take() on the serving thread.
class WakeNote
{
public:
    WakeNote();
    ~WakeNote();
    WakeNote(const WakeNote&) = delete;
    WakeNote& operator=(const WakeNote&) = delete;
    int Descriptor() const { return fd_; }
    void Raise();
    void Take();

private:
    int fd_ = -1;
};

// The source that runs `logNewFrames` whenever the device has received
// bytes (its reader raises `note`, which must outlive the device's reader).
PeerSource ReceivedFrames(SerialPeer& device, WakeNote& note, std::function<void()> logNewFrames);

// Prints `devicePath`, then serves until an end signal, the end of the
// standard input (unless detached) or the owner's end, calling each
// source's `ready` when its descriptor is readable; `finally` runs once at
// the end. The process's exit code: 0.
int ServePeer(const std::string& devicePath, const PeerArguments& arguments,
              const std::vector<PeerSource>& sources, const std::function<void()>& finally = {});

} // namespace kyv::sim
