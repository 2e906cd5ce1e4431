/*
 * Gives the peer programs their argument parsing, printable logging and a poll loop that serves
 * until told to end. A program calls BlockEndSignals first, so that ServePeer can later take the
 * end signals from a descriptor, then parses its arguments, sets up its device and hands ServePeer
 * the descriptors to wait on with their callbacks. A device that reports frames through a hook
 * reaches the loop by a WakeNote, which ReceivedFrames wires up.
 */
#include "platform/sim/programs/PeerProgram.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/signalfd.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace kyv::sim
{

namespace
{

sigset_t EndSignals()
{
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGTERM);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGHUP);
    return signals;
}

// Reads what the standard input holds; true when it has ended (closed or in
// error).
bool InputEnded()
{
    // One read per wake is enough: bytes left over keep the descriptor readable, so poll returns
    // again.
    char bytes[256];
    const ssize_t read = ::read(STDIN_FILENO, bytes, sizeof bytes);
    return read == 0 || (read < 0 && errno != EAGAIN && errno != EINTR);
}

// A descriptor closed when it goes.
struct Descriptor
{
    int fd = -1;
    explicit Descriptor(int opened) : fd(opened) {}
    ~Descriptor()
    {
        if (fd >= 0)
            ::close(fd);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
};

} // namespace

std::optional<PeerArguments> ParsePeerArguments(int argc, char** argv,
                                                const std::vector<std::string>& valueOptions,
                                                std::string& error)
{
    PeerArguments arguments;
    for (int i = 1; i < argc; ++i)
    {
        const std::string word = argv[i];
        if (word == "--detached")
            arguments.detached = true;
        else if (word == "--owner")
        {
            const std::string value = i + 1 < argc ? argv[++i] : "";
            const char* end = value.data() + value.size();
            const auto [stop, failure] = std::from_chars(value.data(), end, arguments.owner);
            // The whole word must be a positive number: "12x" stops at the x and fails, as do "0"
            // and a missing value, which arrives here as an empty string.
            if (value.empty() || failure != std::errc() || stop != end || arguments.owner <= 0)
            {
                error = "--owner needs a process id";
                return std::nullopt;
            }
        }
        else if (word == "--help" || word == "-h")
            arguments.help = true;
        else if (word == "--fault")
        {
            if (i + 1 >= argc)
            {
                error = "--fault needs a value (name=value)";
                return std::nullopt;
            }
            arguments.faults.emplace_back(argv[++i]);
        }
        else if (word.rfind("--", 0) == 0 && std::find(valueOptions.begin(), valueOptions.end(),
                                                       word.substr(2)) != valueOptions.end())
        {
            if (i + 1 >= argc)
            {
                error = "missing value after " + word;
                return std::nullopt;
            }
            // The next word is taken whatever it looks like, so "--record --detached" names a file
            // "--detached". A repeated option keeps its last value, while --fault gathers them.
            arguments.values[word.substr(2)] = argv[++i];
        }
        else
        {
            error = "unknown argument: " + word;
            return std::nullopt;
        }
    }
    return arguments;
}

void BlockEndSignals()
{
    // Has to run before any thread starts, because threads inherit the mask: one with these
    // signals unblocked would let SIGTERM end the process at once, without the destructors that
    // clean up.
    const sigset_t signals = EndSignals();
    ::pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    // A reader of our output that has gone must not end us.
    std::signal(SIGPIPE, SIG_IGN);
}

std::string PrintableFrame(std::string_view frame)
{
    std::string text;
    for (const unsigned char c : frame)
    {
        // The backslash is doubled so that a carriage return and a literal backslash followed by r
        // stay distinct in the log. A byte such as 0x02 comes out as \x02.
        if (c == '\r')
            text += "\\r";
        else if (c == '\n')
            text += "\\n";
        else if (c == '\t')
            text += "\\t";
        else if (c == '\\')
            text += "\\\\";
        else if (c < 0x20 || c >= 0x7f)
        {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", c);
            text += escaped;
        }
        else
            text += static_cast<char>(c);
    }
    return text;
}

// The caller keeps the count in logged between calls: with logged at 2 and five frames, three
// lines come back and logged becomes 5.
std::string NewFrameLines(const char* program, const std::vector<std::string>& frames,
                          std::size_t& logged)
{
    std::string lines;
    for (; logged < frames.size(); ++logged)
        lines += std::string(program) + ": received " + PrintableFrame(frames[logged]) + "\n";
    return lines;
}

WakeNote::WakeNote() : fd_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

WakeNote::~WakeNote()
{
    if (fd_ >= 0)
        ::close(fd_);
}

// Adds to the eventfd's counter, so several raises before the next Take merge into one wake.
void WakeNote::Raise()
{
    const std::uint64_t one = 1;
    if (fd_ >= 0) [[maybe_unused]]
        const ssize_t written = ::write(fd_, &one, sizeof one);
}

void WakeNote::Take()
{
    std::uint64_t count = 0;
    if (fd_ >= 0) [[maybe_unused]]
        const ssize_t read = ::read(fd_, &count, sizeof count);
}

PeerSource ReceivedFrames(SerialPeer& device, WakeNote& note, std::function<void()> logNewFrames)
{
    // The hook and the callback hold the note by reference, so it must outlive both the device and
    // the serving loop.
    device.SetReceivedHook([&note] { note.Raise(); });
    return {note.Descriptor(), [&note, log = std::move(logNewFrames)]
            {
                // Taken before logging, so that a frame arriving meanwhile raises the note again;
                // the opposite order could swallow its wake.
                note.Take();
                log();
            }};
}

int ServePeer(const std::string& devicePath, const PeerArguments& arguments,
              const std::vector<PeerSource>& sources, const std::function<void()>& finally)
{
    std::printf("%s\n", devicePath.c_str());
    // Output to a pipe is buffered, so without the flush a starter waiting for this line would not
    // get it while the peer serves.
    std::fflush(stdout);
    const sigset_t signals = EndSignals();
    const Descriptor ending(::signalfd(-1, &signals, SFD_CLOEXEC | SFD_NONBLOCK));
    // The owner's end makes its descriptor readable; an owner already gone
    // ends the peer at once.
    const Descriptor owner(
        arguments.owner > 0 ? static_cast<int>(::syscall(SYS_pidfd_open, arguments.owner, 0)) : -1);
    bool serving = ending.fd >= 0 && (arguments.owner <= 0 || owner.fd >= 0);
    // poll skips negative descriptors, so an absent owner or a detached input still fills its slot
    // and the sources start at index 3.
    std::vector<pollfd> waits = {{ending.fd, POLLIN, 0},
                                 {owner.fd, POLLIN, 0},
                                 {arguments.detached ? -1 : STDIN_FILENO, POLLIN, 0}};
    for (const PeerSource& source : sources)
        waits.push_back({source.descriptor, POLLIN, 0});
    while (serving)
    {
        if (::poll(waits.data(), waits.size(), -1) < 0)
        {
            serving = errno == EINTR;
            continue;
        }
        // Sources are served before the end conditions are checked, so input that arrives together
        // with an end signal is still handled.
        for (std::size_t i = 3; i < waits.size(); ++i)
            if (waits[i].revents != 0 && sources[i - 3].ready)
                sources[i - 3].ready();
        if (waits[0].revents != 0 || waits[1].revents != 0)
            serving = false;
        else if (waits[2].revents != 0 && InputEnded())
            serving = false;
    }
    // Gives the caller one last pass for what came in after the final round, before its devices
    // are destroyed.
    if (finally)
        finally();
    return 0;
}

} // namespace kyv::sim
