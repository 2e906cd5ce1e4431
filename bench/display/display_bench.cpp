// A full-surface update of a 2352 x 2000 image against memcpy of the same
// bytes: the colour display's UpdateAll (three 8-bit planes into the 24-bit
// buffer) and the 8-bit display's Refresh (the image into the shared display
// surface, and the GUI's event). The ratios show the cost above the copy.

#include "engine/image/display/ColourDisplay.h"
#include "engine/image/display/DirectDisplay.h"
#include "platform/display/DisplayHost.h"
#include "tests/support/installation/TempDrives.h"
#include "tests/support/installation/TestDisplayNamespace.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace
{

// Times two display updates and, for each, a memcpy of as many bytes. The benchmarks build their
// own images and displays, and RatioReporter stores their times by name while the console table is
// printed. main asks it for the two ratios once the runs are over. The names given there must
// match the registered ones exactly.
constexpr int kWidth = 2352;
constexpr int kHeight = 2000;
constexpr std::size_t kPixels = std::size_t{kWidth} * kHeight;

std::vector<unsigned char> Plane(unsigned char seed)
{
    std::vector<unsigned char> plane(kPixels);
    // Values wrap at 256: with seed 1 they run 1, 8, 15 and so on to 253, then 4. Different seeds
    // keep the three colour planes distinct.
    for (std::size_t i = 0; i < kPixels; ++i)
        plane[i] = static_cast<unsigned char>(i * 7 + seed);
    return plane;
}

void BM_ColourUpdateAll(benchmark::State& state)
{
    auto red = Plane(1), green = Plane(2), blue = Plane(3);
    std::vector<unsigned char> bgr(3 * kPixels);
    // The display works on the caller's buffer and planes, so these are declared first and outlive
    // it.
    CColourDisplay display(kWidth, kHeight, 768, 576, 0, bgr.data(), 2);
    display.SetPlanes(red.data(), green.data(), blue.data());
    for (auto _ : state)
    {
        display.UpdateAll();
        benchmark::DoNotOptimize(bgr.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * 3 * kPixels));
}

void BM_MemcpyColourBytes(benchmark::State& state)
{
    // One block of 14112000 bytes, as much as the three planes together, copied in a single call.
    std::vector<unsigned char> bigSource(3 * kPixels, 1), target(3 * kPixels);
    for (auto _ : state)
    {
        std::memcpy(target.data(), bigSource.data(), target.size());
        benchmark::DoNotOptimize(target.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * 3 * kPixels));
}

void BM_SurfaceRefresh(benchmark::State& state)
{
    // The shared surface has to exist before the display is initialised. On failure the benchmark
    // is marked as skipped and gets no ratio.
    if (kyv::display::AttachWindow(1, 0, kWidth, kHeight, 1) != 1)
    {
        state.SkipWithError("no shared display surface");
        return;
    }
    auto image = Plane(5);
    CDirectDisplay display(kWidth, kHeight, 768, 576, 1, image.data(), 0);
    if (display.Initialise() != 1)
    {
        state.SkipWithError("display did not initialise");
        return;
    }
    auto event = kyv::display::TheDisplayHost().Event();
    for (auto _ : state)
    {
        display.Refresh();
        // Clears the event so that the next Refresh signals it afresh; this small cost is part of
        // the measured time.
        event->Reset();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kPixels));
    kyv::display::TheDisplayHost().Release();
}

void BM_MemcpyGreyBytes(benchmark::State& state)
{
    const auto source = Plane(5);
    std::vector<unsigned char> target(kPixels);
    for (auto _ : state)
    {
        std::memcpy(target.data(), source.data(), kPixels);
        benchmark::DoNotOptimize(target.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kPixels));
}

// Without UseRealTime or arguments the registered names stay bare, as main looks them up.
BENCHMARK(BM_ColourUpdateAll)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MemcpyColourBytes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SurfaceRefresh)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MemcpyGreyBytes)->Unit(benchmark::kMillisecond);

// Keeps each run's time per iteration so the ratios can be printed.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        // Failed runs are left out, and a later run of the same name replaces the earlier time.
        // The times are in each benchmark's own unit, so the ratios rely on all four using
        // milliseconds.
        for (const Run& run : runs)
            if (!run.error_occurred)
                times[run.benchmark_name()] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    void PrintRatio(const char* what, const char* ours, const char* peer) const
    {
        const auto a = times.find(ours);
        const auto b = times.find(peer);
        // Prints nothing if either run is absent, for example after a filter on the command line,
        // or if the divisor is zero.
        if (a != times.end() && b != times.end() && b->second > 0)
            std::printf("%s: %.2f x memcpy\n", what, a->second / b->second);
    }
    std::map<std::string, double> times;
};

} // namespace

int main(int argc, char** argv)
{
    // Display objects and engine files of this run only.
    UseOwnDisplayNamespace();
    // Held until main returns, so the temporary drives last through the runs.
    const kyv::testing::TempDrives drives;

    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatio("UpdateAll (planes to 24-bit buffer)", "BM_ColourUpdateAll",
                        "BM_MemcpyColourBytes");
    reporter.PrintRatio("Refresh (8-bit image to shared surface)", "BM_SurfaceRefresh",
                        "BM_MemcpyGreyBytes");
    benchmark::Shutdown();
    return 0;
}
