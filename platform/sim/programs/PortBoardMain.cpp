// sim_portboard: the simulated digital I/O port board as a program.
//
//   sim_portboard --socket PATH [--inputs B0,B1,B2,B3] [--control FILE] [--detached]
//                 [--owner PID]
//
// Listens at PATH (a local socket, sequenced packets) for the kernel port
// driver of an engine (KYV_SIM_PORT_BOARD names it there) and prints PATH.
// The four data ports read the input levels given (decimal bytes, a 0 bit an
// active line; 255 each until given); with --control it makes FILE a named
// pipe (or takes the one there) and each line "B0,B1,B2,B3" written to it
// sets them anew. Every change of a data port's written value is logged on
// standard error as "sim_portboard: port <p> <value>" (value as 0xNN). Serves
// until SIGTERM, SIGINT or SIGHUP, until its standard input closes (not with
// --detached) or its owner has ended; the socket and a pipe it made go with
// it.

#include "platform/sim/portboard/PortBoardServer.h"
#include "platform/sim/portboard/PortBoardSimulator.h"
#include "platform/sim/portboard/PortBoardWire.h"
#include "platform/sim/programs/LinePipe.h"
#include "platform/sim/programs/PeerProgram.h"

#include <array>
#include <cstdio>
#include <string>

namespace
{

constexpr const char* kUsage =
    "usage: sim_portboard --socket PATH [--inputs B0,B1,B2,B3] [--control FILE] [--detached]\n"
    "                     [--owner PID]\n"
    "  Serves a simulated digital I/O port board at the local socket PATH and prints it.\n"
    "  --inputs    the input levels of data ports 0-3 (0 to 255 each, a 0 bit an active\n"
    "              line; 255 each without)\n"
    "  --control   a named pipe (made when missing); each line B0,B1,B2,B3 written to\n"
    "              it sets the input levels anew\n"
    "  Ends on SIGTERM, SIGINT or SIGHUP, when standard input closes (unless\n"
    "  --detached) or when the owner ends. Each change of a data port's written\n"
    "  value is logged on standard error.\n";

// A control line is four short numbers; anything much longer is refused whole.
constexpr std::size_t kMaximumControlLine = 256;

int Refuse(const std::string& problem)
{
    std::fprintf(stderr, "sim_portboard: %s\n%s", problem.c_str(), kUsage);
    return 2;
}

bool SetInputs(const std::string& text)
{
    const auto levels = kyv::sim::ParsePortBoardInputs(text);
    if (!levels)
        return false;
    for (int port = 0; port < kyv::sim::kPortBoardPorts; ++port)
        kyv::sim::PortBoard().SetInput(port, (*levels)[static_cast<std::size_t>(port)]);
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    using namespace kyv::sim;
    BlockEndSignals();
    std::string error;
    const auto arguments = ParsePeerArguments(argc, argv, {"socket", "inputs", "control"}, error);
    if (!arguments)
        return Refuse(error);
    if (arguments->help)
    {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (!arguments->faults.empty())
        return Refuse("no fault knobs (the driver's are the engine's: portboard.<knob>)");
    const auto socket = arguments->values.find("socket");
    if (socket == arguments->values.end())
        return Refuse("--socket is needed");
    PortBoard().Reset();
    if (const auto inputs = arguments->values.find("inputs");
        inputs != arguments->values.end() && !SetInputs(inputs->second))
        return Refuse("bad input levels " + inputs->second + " (four, 0 to 255 each)");

    PortBoardServer server;
    if (!server.Listen(socket->second, error))
    {
        std::fprintf(stderr, "sim_portboard: %s\n", error.c_str());
        return 1;
    }
    LinePipe control;
    if (const auto path = arguments->values.find("control");
        path != arguments->values.end() && !control.Open(path->second, error))
    {
        std::fprintf(stderr, "sim_portboard: %s\n", error.c_str());
        return 1;
    }
    // The last value written at each data port; -1 before the first write.
    std::array<int, kPortBoardPorts> ports{-1, -1, -1, -1};
    const auto logWrite = [&ports](int offset, int value)
    {
        if (offset % 2 != 0 || ports[static_cast<std::size_t>(offset / 2)] == value)
            return;
        ports[static_cast<std::size_t>(offset / 2)] = value;
        std::fprintf(stderr, "sim_portboard: port %d 0x%02x\n", offset / 2, value);
    };
    return ServePeer(socket->second, *arguments,
                     {{server.Descriptor(),
                       [&]
                       {
                           server.Serve(PortBoard(), logWrite);
                           std::fflush(stderr);
                       }},
                      {control.Descriptor(), [&]
                       {
                           for (const std::string& line : control.TakeLines(kMaximumControlLine))
                               std::fprintf(stderr, "sim_portboard: %s%s\n",
                                            SetInputs(line) ? "inputs " : "control line refused: ",
                                            PrintableFrame(line).c_str());
                           std::fflush(stderr);
                       }}});
}
