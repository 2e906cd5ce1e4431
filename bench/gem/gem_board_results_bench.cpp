// The board results report to a loopback GEM server stand-in: 3,499 listed
// records built into the report and sent through the host library, message
// by message, until the server has recorded "ProcessingCompleted"; against
// writing the same frames' bytes on one connection to the same server and
// waiting for the same last frame. Prints ours / peer from the medians of the
// same run.

#include "bench/support/MedianRatioReporter.h"
#include "engine/frame/legacy/config/OlderConfig.h"
#include "engine/results/gem/GemBoardReport.h"
#include "engine/results/gem/GemLink.h"
#include "platform/registry/Registry.h"
#include "platform/sim/gem/GemClient.h"
#include "platform/sim/gem/GemLineProtocol.h"
#include "platform/sim/gem/GemServerStandIn.h"
#include "tools/roadworld/TempDrives.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

namespace
{

using namespace std::chrono_literals;

constexpr int kRecords = 3499;
constexpr const char* kLastFrame = "SEND 25603 5000 ProcessingCompleted";

// Each field depends on the record's index alone, so both benchmarks start from identical facts.
// The offsets take both signs: xMicrons runs from -25 to 24 and yMicrons from -15 to 14.
GemBoardFacts BoardFacts()
{
    GemBoardFacts facts;
    facts.barcode = "BENCH0001";
    facts.maxFailed = 300;
    for (int i = 0; i < kRecords; ++i)
    {
        GemReportRecord record;
        record.name = "R" + std::to_string(i);
        record.partType = "r0603";
        record.placement = "PM" + std::to_string(i % 7) + "-F" + std::to_string(i % 40);
        record.counted = 1;
        record.presence = 900 + i % 100;
        record.xMicrons = i % 50 - 25;
        record.yMicrons = i % 30 - 15;
        record.skew = i % 9;
        // Every eleventh record gets a single flag bit chosen by i % 4: record 0 gets 1, record 11
        // gets 8, record 22 gets 4 and record 33 gets 2. That makes 319 flagged records, above the
        // maxFailed of 300.
        record.flags = i % 11 == 0 ? 0x1 << (i % 4) : 0;
        facts.records.push_back(record);
    }
    return facts;
}

// Looks only at the newest recorded frame, so the record has to be cleared before each send;
// otherwise the last frame of the previous iteration would end the wait at once. Gives false after
// 30 seconds without it.
bool WaitForLastFrame(const kyv::gem::GemServerStandIn& server)
{
    return server.WaitUntil([](const std::vector<std::string>& record)
                            { return !record.empty() && record.back() == kLastFrame; },
                            30s);
}

// The order of the members matters: started is initialised by calling Start, so server must
// already be constructed.
struct BenchServer
{
    kyv::testing::TempDrives drives;
    kyv::gem::GemServerStandIn server;
    bool started = server.Start();
};

void SendGemBoardResults(benchmark::State& state)
{
    BenchServer bench;
    kyv::registry::CreateKey(kyv::registry::Hive::LocalMachine, kyv::gem::kGemServerKey);
    kyv::registry::SetValue(kyv::registry::Hive::LocalMachine, kyv::gem::kGemServerKey,
                            kyv::registry::RegistryValue::FromDWord("Port", bench.server.Port()));
    older_config().gemInstalled = 1;
    if (!bench.started || init_gem_link() != 1)
    {
        state.SkipWithError("no GEM server stand-in");
        return;
    }
    const GemBoardFacts facts = BoardFacts();
    long cumulative = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        bench.server.ClearRecord();
        state.ResumeTiming();
        // Building the report is timed together with sending it; the facts were made before the
        // loop.
        send_gem_board_report(build_gem_board_report(facts, cumulative));
        if (!WaitForLastFrame(bench.server))
            state.SkipWithError("the report did not arrive");
    }
    close_gem_link();
    older_config().gemInstalled = 0;
}
BENCHMARK(SendGemBoardResults)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);

void WriteSameBytes(benchmark::State& state)
{
    BenchServer bench;
    kyv::net::TcpSocket socket;
    if (!bench.started || socket.Open() != 0 ||
        socket.Connect(*kyv::net::LookUpHost("127.0.0.1"), bench.server.Port(), 2000) != 0)
    {
        state.SkipWithError("no GEM server stand-in");
        return;
    }
    long cumulative = 0;
    // The report is built once, outside the timing, so the peer is charged for the transfer alone.
    const GemBoardReport report = build_gem_board_report(BoardFacts(), cumulative);
    std::string bytes;
    // Escaping comes before the newline is added, so that each text stays one frame on one line.
    for (const auto* group : {&report.counters, &report.totals, &report.texts})
        for (const std::string& text : *group)
            bytes += "SEND 25613 5000 " + kyv::gem::EscapeLineText(text) + "\n";
    // The completion frame goes last because WaitForLastFrame compares it with the end of the
    // server's record.
    bytes += std::string(kLastFrame) + "\n";
    for (auto _ : state)
    {
        state.PauseTiming();
        bench.server.ClearRecord();
        state.ResumeTiming();
        // All iterations write to the connection opened above, so connecting is not part of the
        // measured time.
        if (socket.SendAll(bytes.data(), bytes.size(), 30000) != 0 ||
            !WaitForLastFrame(bench.server))
            state.SkipWithError("the bytes did not arrive");
    }
}
BENCHMARK(WriteSameBytes)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    // The two names must match what the benchmark library generates, suffixes included: changing
    // Iterations(20) or UseRealTime above means changing them here too.
    kyv::bench::MedianRatioReporter reporter(
        {{"GEM board report of 3,499 records, library / same bytes on one connection",
          "SendGemBoardResults/iterations:20/real_time",
          "WriteSameBytes/iterations:20/real_time"}});
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
