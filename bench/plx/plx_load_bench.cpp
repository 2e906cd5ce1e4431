// Loads a generated placement file of 50 000 locations into a BoardInfo:
// locations per second, and the peak memory of the process afterwards.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <sys/resource.h>

#include <benchmark/benchmark.h>

#include "engine/board/plx/PLXBoardInfoSource.h"
#include "tests/engine/board/plx/PlxFakes.h"
#include "tests/support/installation/TempDrives.h"

namespace
{

class QuietServices : public FakeBoardServices
{
public:
    // Drops the text, so the measured time holds no log output.
    void LogLine(bool, const std::string&) override {}
};

// Writes c:\zqx\cad\big.plx into the drive set.
void MakeBoard(const kyv::testing::TempDrives& drives, int locations)
{
    const std::filesystem::path zqx = drives.DriveC() / "zqx";
    std::filesystem::create_directories(zqx / "cad");
    std::filesystem::create_directories(zqx / "data");
    // The stream is closed when the function returns, which flushes the file before the first load
    // reads it.
    std::ofstream stream(zqx / "cad" / "big.plx");
    stream << "P 1\nf 1000 1000\nf 300000 1000\nf 300000 200000\n";
    const char* types[] = {"r0603", "r0402", "c0805", "u_soic8"};
    for (int i = 0; i < locations; ++i)
    {
        char line[160];
        // Places 250 locations to a row, 1200 apart in x and 900 in y: number 251 is at 3200,
        // 2900. Type and angle both follow i % 4, so each type always has the same angle.
        std::snprintf(line, sizeof line, "d %7d %7d r%-7d %-12s %3d PN%-10d mca-1 r%d SH%d\n",
                      2000 + (i % 250) * 1200, 2000 + (i / 250) * 900, i, types[i % 4],
                      (i % 4) * 90, i % 300, i, i % 40);
        stream << line;
    }
}

void BM_LoadPlx(benchmark::State& state)
{
    const int locations = static_cast<int>(state.range(0));
    const kyv::testing::TempDrives drives;
    MakeBoard(drives, locations);
    FakeTypeLibrary library;
    // These must be the same four names that MakeBoard writes into the file.
    for (const char* name : {"r0603", "r0402", "c0805", "u_soic8"})
    {
        FakeType type;
        type.search1 = 1500;
        type.search2 = 900;
        type.body1 = 1000;
        type.body2 = 500;
        library.types[name] = type;
    }
    QuietServices services;
    for (auto _ : state)
    {
        // The path leaves out the .plx of the file on disk. Source and board are new in each pass,
        // so building and destroying them is timed too. The source is declared first because the
        // board points to it and must go first.
        PLXBoardInfoSource source("c:\\zqx\\cad\\big", 0, 0, 0, 0, true, 0, 0, library, services);
        BoardInfo board;
        board.Source = &source;
        // Checking the count keeps a load that drops locations from passing as a fast one.
        if (!board.Load(false) || static_cast<int>(board.Locations.size()) != locations)
        {
            state.SkipWithError("the board did not load");
            break;
        }
        benchmark::DoNotOptimize(board.Locations.back().X2);
    }
    state.SetItemsProcessed(state.iterations() * locations);
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // Kilobytes to megabytes on Linux; the peak includes writing the file and all passes.
    state.counters["peak_MB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}

BENCHMARK(BM_LoadPlx)->Arg(50000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
