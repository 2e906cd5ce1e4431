// sim_barcode: the simulated serial barcode reader as a program.
//
//   sim_barcode [--packets FILE] [--detached]
//
// Prints the path of its pseudo-terminal. With --packets it makes FILE a
// named pipe (or uses the one there) and sends each line written to it as one
// barcode packet ending in CR. Logs what it receives from the engine (the
// init string) on standard error ("sim_barcode: received <bytes>") and
// serves until SIGTERM, SIGINT or SIGHUP, or until its standard input closes
// (not with --detached). A pipe it made goes with it.

#include "platform/sim/barcode/SimulatedBarcodeReader.h"
#include "platform/sim/programs/LinePipe.h"
#include "platform/sim/programs/PeerProgram.h"

#include <cstdio>
#include <string>

namespace
{

constexpr const char* kUsage =
    "usage: sim_barcode [--packets FILE] [--detached]\n"
    "  Serves a simulated barcode reader on a pseudo-terminal and prints its path.\n"
    "  --packets   a named pipe (made when missing); each line written to it is\n"
    "              sent as one packet ending in CR\n"
    "  Ends on SIGTERM, SIGINT or SIGHUP, or when standard input closes (unless\n"
    "  --detached). What the engine sends is logged on standard error.\n";

// A line longer than this is sent in pieces of this size: the reader takes
// at most 400 characters per packet anyway.
constexpr std::size_t kMaximumLine = 4096;

void Send(kyv::sim::SimulatedBarcodeReader& reader, const std::string& line)
{
    if (!reader.SendPacket(line))
        std::fprintf(stderr, "sim_barcode: the line refused a packet\n");
    std::fprintf(stderr, "sim_barcode: sent %s\n", kyv::sim::PrintableFrame(line).c_str());
}

} // namespace

int main(int argc, char** argv)
{
    using namespace kyv::sim;
    BlockEndSignals();
    std::string error;
    const auto arguments = ParsePeerArguments(argc, argv, {"packets"}, error);
    if (!arguments || !arguments->faults.empty())
    {
        std::fprintf(stderr, "sim_barcode: %s\n%s", arguments ? "no fault knobs" : error.c_str(),
                     kUsage);
        return 2;
    }
    if (arguments->help)
    {
        std::fputs(kUsage, stdout);
        return 0;
    }
    SimulatedBarcodeReader reader;
    if (!reader.IsOpen())
    {
        std::fprintf(stderr, "sim_barcode: no pseudo-terminal: %s\n", reader.Error().c_str());
        return 1;
    }
    LinePipe pipe;
    if (const auto found = arguments->values.find("packets");
        found != arguments->values.end() && !pipe.Open(found->second, error))
    {
        std::fprintf(stderr, "sim_barcode: %s\n", error.c_str());
        return 1;
    }
    std::size_t logged = 0;
    const auto logReceived = [&]
    {
        const std::string& received = reader.Received();
        if (received.size() > logged)
        {
            std::fprintf(stderr, "sim_barcode: received %s\n",
                         PrintableFrame(received.substr(logged)).c_str());
            logged = received.size();
        }
        std::fflush(stderr);
    };
    return ServePeer(reader.DevicePath(), *arguments,
                     {{reader.LineDescriptor(), logReceived},
                      {pipe.Descriptor(),
                       [&]
                       {
                           for (const std::string& line : pipe.TakeLines(kMaximumLine))
                               Send(reader, line);
                           std::fflush(stderr);
                       }}},
                     logReceived);
}
