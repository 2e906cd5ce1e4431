// sim_widthdriver: the simulated serial conveyor-width driver as a program.
//
//   sim_widthdriver [--result CODE] [--delay MS] [--silent yes] [--detached]
//
// Prints the path of its pseudo-terminal, logs each line it receives on
// standard error ("sim_widthdriver: received <line>"), and serves until
// SIGTERM, SIGINT or SIGHUP, or until its standard input closes (not with
// --detached).

#include "platform/sim/programs/PeerProgram.h"
#include "platform/sim/widthdriver/SimulatedWidthDriver.h"

#include <charconv>
#include <cstdio>
#include <string>

namespace
{

constexpr const char* kUsage =
    "usage: sim_widthdriver [--result CODE] [--delay MS] [--silent yes] [--detached]\n"
    "  Serves a simulated conveyor-width driver on a pseudo-terminal and prints its path.\n"
    "  --result  the homing's result code (0 homed, 1-5 failures)\n"
    "  --delay   how long a homing takes, in milliseconds\n"
    "  --silent  yes: answers nothing\n";

bool Number(const std::string& text, long& value)
{
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size();
}

} // namespace

int main(int argc, char** argv)
{
    using namespace kyv::sim;
    BlockEndSignals();
    std::string error;
    const auto arguments = ParsePeerArguments(argc, argv, {"result", "delay", "silent"}, error);
    if (!arguments)
    {
        std::fprintf(stderr, "sim_widthdriver: %s\n%s", error.c_str(), kUsage);
        return 2;
    }
    if (arguments->help)
    {
        std::fputs(kUsage, stdout);
        return 0;
    }
    WakeNote received;
    SimulatedWidthDriver driver;
    if (!driver.IsOpen())
    {
        std::fprintf(stderr, "sim_widthdriver: no pseudo-terminal: %s\n", driver.Error().c_str());
        return 1;
    }
    for (const auto& [name, text] : arguments->values)
    {
        long value = 0;
        if (name == "silent")
            driver.SetSilent(text == "yes");
        else if (!Number(text, value))
        {
            std::fprintf(stderr, "sim_widthdriver: --%s needs a number\n%s", name.c_str(), kUsage);
            return 2;
        }
        else if (name == "result")
            driver.SetResult(static_cast<int>(value));
        else
            driver.SetDelay(std::chrono::milliseconds(value));
    }
    std::size_t logged = 0;
    const auto logFrames = [&]
    {
        std::fputs(NewFrameLines("sim_widthdriver", driver.Lines(), logged).c_str(), stderr);
        std::fflush(stderr);
    };
    return ServePeer(driver.DevicePath(), *arguments, {ReceivedFrames(driver, received, logFrames)},
                     logFrames);
}
