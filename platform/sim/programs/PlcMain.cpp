// sim_plc: the simulated machine-I/O PLC as a program.
//
//   sim_plc [--period-ms N] [--inputs W0,W1,W2,W3] [--control FILE] [--fault NAME=VALUE]...
//           [--detached]
//
// Prints the path of its pseudo-terminal, sends its input words every period
// (500 ms unless told), logs each frame it receives on standard error
// ("sim_plc: received <frame>"), and serves until SIGTERM, SIGINT or SIGHUP,
// or until its standard input closes (not with --detached).

#include "platform/sim/plc/PlcInputWords.h"
#include "platform/sim/plc/SimulatedPlc.h"
#include "platform/sim/programs/LinePipe.h"
#include "platform/sim/programs/PeerProgram.h"

#include <array>
#include <charconv>
#include <cstdio>
#include <string>
#include <vector>

namespace
{

constexpr const char* kUsage =
    "usage: sim_plc [--period-ms N] [--inputs W0,W1,W2,W3] [--control FILE] "
    "[--fault NAME=VALUE]... [--detached]\n"
    "  Serves a simulated machine-I/O PLC on a pseudo-terminal and prints its path.\n"
    "  --period-ms   milliseconds between input packets (10 to 60000, default 500)\n"
    "  --inputs      the four input words in decimal (0 to 65535 each; default all 0)\n"
    "  --control     a named pipe (made when missing); each line W0,W1,W2,W3 written\n"
    "                to it sets the input words the next input packet carries\n"
    "  --fault       sets a fault knob: silent, corrupt-next-input-packet, garbage,\n"
    "                trailer (repeatable)\n"
    "  Ends on SIGTERM, SIGINT or SIGHUP, or when standard input closes (unless\n"
    "  --detached). Each frame received is logged on standard error.\n";

constexpr int kPeriodMinimum = 10;
constexpr int kPeriodMaximum = 60000;
constexpr std::size_t kMaximumControlLine = 256;

// A line of the control pipe: new input words, which the next input packet
// carries; any other line is refused and changes nothing.
void TakeInputWords(kyv::sim::SimulatedPlc& plc, const std::string& line)
{
    const auto words = kyv::sim::ParsePlcInputWords(line);
    if (!words)
    {
        std::fprintf(stderr, "sim_plc: control line refused: %s\n",
                     kyv::sim::PrintableFrame(line).c_str());
        return;
    }
    for (std::size_t word = 0; word < words->size(); ++word)
        plc.SetInputWord(static_cast<int>(word), (*words)[word]);
    std::fprintf(stderr, "sim_plc: inputs %s\n", line.c_str());
}

bool ParseNumber(const std::string& text, int minimum, int maximum, int& value)
{
    const char* end = text.data() + text.size();
    const auto [stop, failure] = std::from_chars(text.data(), end, value);
    return failure == std::errc() && stop == end && value >= minimum && value <= maximum;
}

} // namespace

int main(int argc, char** argv)
{
    using namespace kyv::sim;
    BlockEndSignals();
    std::string error;
    const auto arguments =
        ParsePeerArguments(argc, argv, {"period-ms", "inputs", "control"}, error);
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
    std::array<int, 4> inputs{};
    if (const auto found = arguments->values.find("inputs"); found != arguments->values.end())
    {
        const auto parsed = kyv::sim::ParsePlcInputWords(found->second);
        if (!parsed)
        {
            std::fprintf(stderr, "sim_plc: bad --inputs %s\n%s", found->second.c_str(), kUsage);
            return 2;
        }
        inputs = *parsed;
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
    LinePipe control;
    if (const auto found = arguments->values.find("control");
        found != arguments->values.end() && !control.Open(found->second, error))
    {
        std::fprintf(stderr, "sim_plc: %s\n", error.c_str());
        return 1;
    }
    plc.Run();
    std::size_t logged = 0;
    return ServePeer(plc.DevicePath(), !arguments->detached,
                     [&]
                     {
                         for (const std::string& line : control.TakeLines(kMaximumControlLine))
                             TakeInputWords(plc, line);
                         std::fputs(NewFrameLines("sim_plc", plc.Frames(), logged).c_str(), stderr);
                         std::fflush(stderr);
                     });
}
