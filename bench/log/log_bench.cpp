// General log throughput: LogMessage with the file log on and off, against a
// plain fprintf of a line of the same length to a file.

#include "engine/frame/log/Log.h"
#include "engine/frame/log/LogState.h"
#include "engine/frame/registry/RootPaths.h"
#include "platform/paths/Paths.h"
#include "tests/support/installation/TempDrives.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

namespace fs = std::filesystem;

namespace
{

// The run's private drive set, removed at the end.
kyv::testing::TempDrives* theDrives = nullptr;

void LogLines(benchmark::State& state)
{
    int i = 0;
    for (auto _ : state)
        LogMessage("InspectionControl::Run", "inspection", LOG_LEVEL_GENERAL, LOG_NEITHER,
                   "board %d view %d done", i++, 17);
    state.SetItemsProcessed(state.iterations());
}

void BM_LogMessageOn(benchmark::State& state)
{
    ResetGeneralLogForTesting();
    set_log_mask(LOG_LEVEL_GENERAL, true);
    LogLines(state);
    ResetGeneralLogForTesting();
}
BENCHMARK(BM_LogMessageOn);

// File logging off; the crash history (on by default) still takes each line.
void BM_LogMessageOffWithHistory(benchmark::State& state)
{
    ResetGeneralLogForTesting();
    LogLines(state);
    ResetGeneralLogForTesting();
}
BENCHMARK(BM_LogMessageOffWithHistory);

// Everything off: only the mask test is left.
void BM_LogMessageOff(benchmark::State& state)
{
    ResetGeneralLogForTesting();
    TheGeneralLogSettings().crashLogActive = false;
    LogLines(state);
    ResetGeneralLogForTesting();
}
BENCHMARK(BM_LogMessageOff);

// The same amount of text per line, written and flushed as the log does.
void BM_FprintfToFile(benchmark::State& state)
{
    std::FILE* file = std::fopen((theDrives->Root() / "plain.log").c_str(), "w");
    const std::string padding(150, ' ');
    int i = 0;
    for (auto _ : state)
    {
        std::fprintf(file, "2010/02/02_14:05:33.123\tinspection\t%s\"board %d view %d done\"\n",
                     padding.c_str(), i++, 17);
        std::fflush(file);
    }
    std::fclose(file);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FprintfToFile);

// Prints the usual table, then each log case's cost against fprintf.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs)
            nanosecondsPerLine_[run.benchmark_name()] = run.GetAdjustedRealTime();
    }
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        auto peer = nanosecondsPerLine_.find("BM_FprintfToFile");
        if (peer == nanosecondsPerLine_.end() || peer->second <= 0)
            return;
        std::printf("\nTime per line against fprintf + fflush to a file (%.1f ns):\n",
                    peer->second);
        for (const auto& [name, time] : nanosecondsPerLine_)
        {
            if (name != peer->first)
                std::printf("  %-30s %10.1f ns  %8.4f x\n", name.c_str(), time,
                            time / peer->second);
        }
    }

private:
    std::map<std::string, double> nanosecondsPerLine_;
};

} // namespace

int main(int argc, char** argv)
{
    kyv::testing::TempDrives drives;
    fs::create_directories(drives.DriveC() / "zqx" / "log");
    SetInstallationRoot("c:\\zqx\\");
    theDrives = &drives;
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
