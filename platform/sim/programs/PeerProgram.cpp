#include "platform/sim/programs/PeerProgram.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <poll.h>
#include <unistd.h>

namespace kyv::sim
{

namespace
{

constexpr long kPollNanoseconds = 50'000'000;

sigset_t EndSignals()
{
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGTERM);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGHUP);
    return signals;
}

// True when the standard input has ended (closed or in error).
bool InputEnded()
{
    pollfd input{STDIN_FILENO, POLLIN, 0};
    if (::poll(&input, 1, 0) <= 0)
        return false;
    if (input.revents & (POLLERR | POLLNVAL))
        return true;
    char bytes[256];
    const ssize_t read = ::read(STDIN_FILENO, bytes, sizeof bytes);
    return read == 0 || (read < 0 && errno != EAGAIN && errno != EINTR);
}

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

std::string NewFrameLines(const char* program, const std::vector<std::string>& frames,
                          std::size_t& logged)
{
    std::string lines;
    for (; logged < frames.size(); ++logged)
        lines += std::string(program) + ": received " + PrintableFrame(frames[logged]) + "\n";
    return lines;
}

int ServePeer(const std::string& devicePath, bool watchInput, const std::function<void()>& poll)
{
    std::printf("%s\n", devicePath.c_str());
    std::fflush(stdout);
    const sigset_t signals = EndSignals();
    const timespec wait{0, kPollNanoseconds};
    for (;;)
    {
        const int received = ::sigtimedwait(&signals, nullptr, &wait);
        if (poll)
            poll();
        if (received > 0)
            break;
        if (watchInput && InputEnded())
            break;
    }
    return 0;
}

} // namespace kyv::sim
