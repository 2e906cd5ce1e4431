// sim_lighting: the simulated serial lighting controller as a program.
//
//   sim_lighting [--family lqc410|older] [--revision TEXT] [--fault NAME=VALUE]...
//                [--detached]
//
// Prints the path of its pseudo-terminal, logs each frame it receives on
// standard error ("sim_lighting: received <frame>"), and serves until
// SIGTERM, SIGINT or SIGHUP, or until its standard input closes (not with
// --detached).

#include "platform/sim/lighting/SimulatedLightingController.h"
#include "platform/sim/programs/PeerProgram.h"

#include <cstdio>
#include <string>

namespace
{

constexpr const char* kUsage =
    "usage: sim_lighting [--family lqc410|older] [--revision TEXT] [--fault NAME=VALUE]... "
    "[--detached]\n"
    "  Serves a simulated lighting controller on a pseudo-terminal and prints its path.\n"
    "  --fault   sets a fault knob: silent, noise-before-reply (repeatable)\n"
    "  Ends on SIGTERM, SIGINT or SIGHUP, or when standard input closes (unless\n"
    "  --detached). Each frame received is logged on standard error.\n";

} // namespace

int main(int argc, char** argv)
{
    using namespace kyv::sim;
    BlockEndSignals();
    std::string error;
    const auto arguments = ParsePeerArguments(argc, argv, {"family", "revision"}, error);
    if (!arguments)
    {
        std::fprintf(stderr, "sim_lighting: %s\n%s", error.c_str(), kUsage);
        return 2;
    }
    if (arguments->help)
    {
        std::fputs(kUsage, stdout);
        return 0;
    }
    LightingControllerFamily family = LightingControllerFamily::LQC410;
    if (const auto found = arguments->values.find("family"); found != arguments->values.end())
    {
        if (found->second == "older")
            family = LightingControllerFamily::Older;
        else if (found->second != "lqc410")
        {
            std::fprintf(stderr, "sim_lighting: unknown family %s\n%s", found->second.c_str(),
                         kUsage);
            return 2;
        }
    }
    WakeNote received;
    SimulatedLightingController controller(family);
    if (!controller.IsOpen())
    {
        std::fprintf(stderr, "sim_lighting: no pseudo-terminal: %s\n", controller.Error().c_str());
        return 1;
    }
    if (const auto found = arguments->values.find("revision"); found != arguments->values.end())
        controller.SetRevision(found->second);
    if (!ApplyFaultArguments(controller.Knobs(), *arguments, error))
    {
        std::fprintf(stderr, "sim_lighting: %s\n%s", error.c_str(), kUsage);
        return 2;
    }
    std::size_t logged = 0;
    const auto logFrames = [&]
    {
        std::fputs(NewFrameLines("sim_lighting", controller.FrameTexts(), logged).c_str(), stderr);
        std::fflush(stderr);
    };
    return ServePeer(controller.DevicePath(), *arguments,
                     {ReceivedFrames(controller, received, logFrames)}, logFrames);
}
