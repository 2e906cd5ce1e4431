// Barcode packets from a pseudo-terminal peer: 2,000 packets of 20
// characters through the serial reader (its port reads, HandlePacket and
// AddBarcode under the reader's lock), against the same bytes taken by a
// bare loop of one-byte reads on the pseudo-terminal that only counts the
// terminators. Prints ours / peer from the medians of the same run.

#include "bench/support/MedianRatioReporter.h"
#include "engine/results/barcode/SerialBarcode.h"
#include "platform/kernel/NamedObjects.h"
#include "platform/serial/PortNames.h"
#include "platform/sim/serial/PseudoTerminal.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdio>
#include <fcntl.h>
#include <string>
#include <termios.h>
#include <thread>
#include <unistd.h>

namespace
{

constexpr int kPackets = 2000;
constexpr int kPort = 17;
constexpr const char* kKillName = "EvBarcodeBenchKill";

// Each packet is KYV, 17 digits and a carriage return, 21 bytes, so one pass sends 42,000 bytes;
// number 42 is KYV, fifteen zeros and 42.
std::string Packets()
{
    std::string bytes;
    for (int i = 0; i < kPackets; ++i)
    {
        char packet[32];
        std::snprintf(packet, sizeof packet, "KYV%017d\r", i);
        bytes += packet;
    }
    return bytes;
}

void SerialReader(benchmark::State& state)
{
    const auto kill =
        kyv::kernel::CreateEvent(kKillName, kyv::kernel::EventReset::Manual, false).object;
    kyv::sim::PseudoTerminal line;
    // Initialise is given only the port number, so the number must lead to the pseudo-terminal
    // before that call.
    kyv::serial::SetDevicePathForPort(kPort, line.SlavePath());
    BarcodeReaderSettings settings;
    settings.killEventName = kKillName;
    settings.lines = 1;
    settings.storedClusters = 100;
    settings.barcodesPerCluster = 1;
    settings.expectedClusterDuration = 3600;
    CSerialBarcode reader(settings);
    std::string error;
    if (!reader.Initialise(kPort, 115200, 0, 8, 0, "", error))
    {
        state.SkipWithError(error.c_str());
        return;
    }
    const std::string bytes = Packets();
    for (auto _ : state)
    {
        // The counter runs on across passes. The target is fixed before the send: read afterwards,
        // with 500 packets already counted, it would be 500 too high and the loop below would not
        // end.
        const std::uint32_t target = reader.PacketsReceived() + kPackets;
        line.SendToDriver(bytes);
        while (reader.PacketsReceived() < target)
            std::this_thread::yield();
    }
    state.SetItemsProcessed(state.iterations() * kPackets);
}
BENCHMARK(SerialReader)->Unit(benchmark::kMillisecond)->UseRealTime();

void BareReadLoop(benchmark::State& state)
{
    kyv::sim::PseudoTerminal line;
    const int fd = ::open(line.SlavePath().c_str(), O_RDONLY | O_NOCTTY | O_CLOEXEC);
    // Raw mode keeps the terminal from turning '\r' into '\n', which would leave the terminators
    // uncounted, and from holding bytes back until a line is complete.
    termios raw{};
    ::tcgetattr(fd, &raw);
    ::cfmakeraw(&raw);
    ::tcsetattr(fd, TCSANOW, &raw);
    std::atomic<long> terminators{0};
    std::atomic<bool> stop{false};
    std::thread peer(
        [&]
        {
            char c = 0;
            while (!stop && ::read(fd, &c, 1) == 1)
                if (c == '\r')
                    ++terminators;
        });
    const std::string bytes = Packets();
    for (auto _ : state)
    {
        const long target = terminators + kPackets;
        line.SendToDriver(bytes);
        while (terminators < target)
            std::this_thread::yield();
    }
    // The peer tests stop only between reads and blocks inside read. stop is set first, then one
    // byte wakes it; the other way round it could take the byte, see stop still false and block
    // again, and join would not return.
    stop = true;
    line.SendToDriver("\r");
    peer.join();
    ::close(fd);
    state.SetItemsProcessed(state.iterations() * kPackets);
}
BENCHMARK(BareReadLoop)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    // The names carry the /real_time suffix that UseRealTime adds to the registered ones.
    kyv::bench::MedianRatioReporter reporter(
        {{"2,000 barcode packets, reader / bare read loop", "SerialReader/real_time",
          "BareReadLoop/real_time"}});
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
