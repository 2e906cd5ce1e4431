// sim_plc: the simulated machine-I/O PLC as a program.
//
//   sim_plc [--period-ms N] [--inputs W0,W1,W2,W3] [--fault NAME=VALUE]... [--detached]
//
// Prints the path of its pseudo-terminal, sends its input words every period
// (500 ms unless told), logs each frame it receives on standard error
// ("sim_plc: received <frame>"), and serves until SIGTERM, SIGINT or SIGHUP,
// or until its standard input closes (not with --detached).

#include "platform/sim/plc/SimulatedPlc.h"
#include "platform/sim/programs/PeerProgram.h"

#include <charconv>
#include <cstdio>
#include <string>
#include <vector>

namespace
{

constexpr const char* kUsage =
    "usage: sim_plc [--period-ms N] [--inputs W0,W1,W2,W3] [--fault NAME=VALUE]... "
    "[--detached]\n"
    "  Serves a simulated machine-I/O PLC on a pseudo-terminal and prints its path.\n"
    "  --period-ms   milliseconds between input packets (10 to 60000, default 500)\n"
    "  --inputs      the four input words in decimal (0 to 65535 each; default all 0)\n"
    "  --fault       sets a fault knob: silent, corrupt-next-input-packet, garbage,\n"
    "                trailer (repeatable)\n"
    "  Ends on SIGTERM, SIGINT or SIGHUP, or when standard input closes (unless\n"
    "  --detached). Each frame received is logged on standard error.\n";

constexpr int kPeriodMinimum = 10;
constexpr int kPeriodMaximum = 60000;
constexpr int kWordMaximum = 0xFFFF;

bool ParseNumber(const std::string& text, int minimum, int maximum, int& value)
{
    const char* end = text.data() + text.size();
    const auto [stop, failure] = std::from_chars(text.data(), end, value);
    return failure == std::errc() && stop == end && value >= minimum && value <= maximum;
}

// "W0,W1,W2,W3": exactly four words.
bool ParseInputs(const std::string& text, std::vector<int>& words)
{
    std::size_t start = 0;
    for (;;)
    {
        const std::size_t comma = text.find(',', start);
        int word = 0;
        if (words.size() == 4 ||
            !ParseNumber(text.substr(start, comma - start), 0, kWordMaximum, word))
            return false;
        words.push_back(word);
        if (comma == std::string::npos)
            return words.size() == 4;
        start = comma + 1;
    }
}

} // namespace

int main(int argc, char** argv)
{
    using namespace kyv::sim;
    BlockEndSignals();
    std::string error;
    const auto arguments = ParsePeerArguments(argc, argv, {"period-ms", "inputs"}, error);
    if (!arguments)
    {
        std::fprintf(stderr, "sim_plc: %s\n%s", error.c_str(), kUsage);
        return 2;
    }
    if (arguments->help)
    {
        std::fputs(kUsage, stdout);
        return 0;
    }
    int period = 500;
    if (const auto found = arguments->values.find("period-ms");
        found != arguments->values.end() &&
        !ParseNumber(found->second, kPeriodMinimum, kPeriodMaximum, period))
    {
        std::fprintf(stderr, "sim_plc: bad --period-ms %s\n%s", found->second.c_str(), kUsage);
        return 2;
    }
    std::vector<int> inputs;
    if (const auto found = arguments->values.find("inputs"); found != arguments->values.end())
    {
        if (!ParseInputs(found->second, inputs))
        {
            std::fprintf(stderr, "sim_plc: bad --inputs %s\n%s", found->second.c_str(), kUsage);
            return 2;
        }
    }
    SimulatedPlc plc;
    if (!plc.IsOpen())
    {
        std::fprintf(stderr, "sim_plc: no pseudo-terminal: %s\n", plc.Error().c_str());
        return 1;
    }
    plc.SetPeriod(std::chrono::milliseconds(period));
    for (std::size_t word = 0; word < inputs.size(); ++word)
        plc.SetInputWord(static_cast<int>(word), inputs[word]);
    if (!ApplyFaultArguments(plc.Knobs(), *arguments, error))
    {
        std::fprintf(stderr, "sim_plc: %s\n%s", error.c_str(), kUsage);
        return 2;
    }
    plc.Run();
    std::size_t logged = 0;
    return ServePeer(plc.DevicePath(), !arguments->detached,
                     [&]
                     {
                         std::fputs(NewFrameLines("sim_plc", plc.Frames(), logged).c_str(), stderr);
                         std::fflush(stderr);
                     });
}
