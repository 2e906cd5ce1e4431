// The synthesised board through the machine's road in one process: the
// simulated grabber delivers the scan's blocks as fast as the stage on the
// scaled clock (200 times real time) makes them, far faster than the scan's
// real line rate, so the road's own processing sets the pace. Each block's
// processing (rectification, cutting, handing the location images to the
// ready queue) is the time the ready control reports for it; the board's
// inspection time per location is what the inspector reports.
//
// Printed from the medians of the run: lines processed per second divided
// by the scan's line rate at the board's ScanSpeed (100 mm/s) and
// ScanResolution (20 microns), and at the 200 mm/s cap; per block, the
// processing time divided by the block's delivery interval at both speeds;
// the time per location of the unit's inspector. Then the location images
// the road cut, inspected again by the inspection control (kCopies times
// over) with 1, 2, 4 and 8 inspectors: the time per location and its ratio
// to one inspector.
//
// The board is the largest the in-process road scans (one swath): a board
// of several swaths does not complete there yet, and the unit runs one
// inspector.

#include "bench/common/MedianTimes.h"
#include "tools/accuracy/road/InspectorReplay.h"
#include "tools/accuracy/run/AccuracyRun.h"
#include "tools/accuracy/synth/SynthRoad.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <regex>
#include <string>
#include <vector>

namespace
{

constexpr int kLocations = 40;
constexpr double kScanResolutionUm = 20;
constexpr double kScanSpeedUmPerS = 100000;
constexpr double kCapUmPerS = 200000;
// Each captured location image is inspected this many times over.
constexpr int kCopies = 25;
// The frame store's surfaces hold 1000 lines.
constexpr int kLinesPerBlock = 1000;

// What a run's log says of its blocks and inspections. A scan of n lines
// comes in blocks of kLinesPerBlock, the last holding the rest.
struct RunFigures
{
    std::vector<double> blockSeconds;
    std::vector<int> blockLines;
    long long lines = 0;
    double msPerLocation = 0;
};

RunFigures FiguresOf(const std::string& log)
{
    RunFigures figures;
    static const std::regex block("Callback event took ([0-9]+)ms to process");
    static const std::regex scan("About to acquire ([0-9]+) lines");
    static const std::regex location("Average Location inspection time=([0-9.]+)ms");
    for (auto it = std::sregex_iterator(log.begin(), log.end(), block);
         it != std::sregex_iterator(); ++it)
        figures.blockSeconds.push_back(std::stod((*it)[1]) / 1000);
    for (auto it = std::sregex_iterator(log.begin(), log.end(), scan); it != std::sregex_iterator();
         ++it)
    {
        const int lines = std::stoi((*it)[1]);
        figures.lines += lines;
        for (int done = 0; done < lines; done += kLinesPerBlock)
            figures.blockLines.push_back(std::min(kLinesPerBlock, lines - done));
    }
    std::smatch found;
    if (std::regex_search(log, found, location))
        figures.msPerLocation = std::stod(found[1]);
    return figures;
}

// Per block: its processing time / its lines.
std::vector<double> theSecondsPerLine;
std::vector<double> theMsPerLocation;
long long theLines = 0;

// The manual time of an iteration: the sum of its blocks' processing times.
void BM_RoadBlocks(benchmark::State& state)
{
    accuracy::AccuracyOptions options;
    options.locations = kLocations;
    const kyv::boardsynth::SynthBoard board = accuracy::BoardOf(options, false, 2);
    const accuracy::MachineRoad road;
    for (auto _ : state)
    {
        std::string failure;
        std::string log;
        if (!accuracy::InspectBoard(road, board, options.seed, failure, &log))
        {
            state.SkipWithError(failure.substr(0, 200).c_str());
            break;
        }
        const RunFigures figures = FiguresOf(log);
        if (figures.blockSeconds.empty() ||
            figures.blockSeconds.size() != figures.blockLines.size())
        {
            state.SkipWithError("the run's log does not name its blocks");
            break;
        }
        double seconds = 0;
        for (const double block : figures.blockSeconds)
            seconds += block;
        state.SetIterationTime(std::max(seconds, 1e-6));
        for (std::size_t i = 0; i < figures.blockSeconds.size(); ++i)
            theSecondsPerLine.push_back(figures.blockSeconds[i] / figures.blockLines[i]);
        theMsPerLocation.push_back(figures.msPerLocation);
        theLines = figures.lines;
        state.counters["lines"] = static_cast<double>(figures.lines);
        state.counters["blocks"] = static_cast<double>(figures.blockSeconds.size());
        state.counters["ms_per_location"] = figures.msPerLocation;
    }
}
BENCHMARK(BM_RoadBlocks)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(5);

// The road's location images, captured once.
struct CapturedBoard
{
    kyv::boardsynth::SynthBoard board;
    accuracy::RoadBoard road;
    std::vector<accuracy::CapturedImage> images;
};

const CapturedBoard* TheCapturedBoard()
{
    static const CapturedBoard* captured = []() -> const CapturedBoard*
    {
        auto made = std::make_unique<CapturedBoard>();
        accuracy::AccuracyOptions options;
        options.locations = kLocations;
        made->board = accuracy::BoardOf(options, false, 2);
        made->road = accuracy::RoadBoardOf(made->board);
        accuracy::ImageCapture capture;
        accuracy::MachineRoad road;
        road.SetLocationImageTap([&](const ImageContainer& c) { capture.Add(c); });
        std::string failure;
        if (!accuracy::InspectBoard(road, made->board, options.seed, failure))
            return nullptr;
        made->images = capture.Take();
        return made.release();
    }();
    return captured;
}

// Real time per iteration; items are locations.
void BM_Inspectors(benchmark::State& state)
{
    const CapturedBoard* captured = TheCapturedBoard();
    if (captured == nullptr || captured->images.empty())
    {
        state.SkipWithError("the road gave no location images");
        return;
    }
    accuracy::InspectorReplay replay(captured->road, captured->images, kCopies);
    for (auto _ : state)
        if (!replay.Run(static_cast<int>(state.range(0))) ||
            replay.Committed() != replay.Locations())
        {
            state.SkipWithError("the inspection control did not inspect every location");
            break;
        }
    state.SetItemsProcessed(state.iterations() * replay.Locations());
    state.counters["locations"] = replay.Locations();
}
BENCHMARK(BM_Inspectors)
    ->Arg(1)
    ->Arg(2)
    ->Arg(4)
    ->Arg(8)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(3);

double Median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    kyv::bench::MedianTimeReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    const CapturedBoard* captured = TheCapturedBoard();
    const double locations =
        captured != nullptr ? static_cast<double>(captured->images.size()) * kCopies : 0;
    const double one = reporter.Median("BM_Inspectors/1/repeats:3/real_time");
    if (one > 0 && locations > 0)
    {
        std::printf("time per location with n inspectors (%.0f location images of the road):\n",
                    locations);
        for (const int n : {1, 2, 4, 8})
        {
            const double t =
                reporter.Median("BM_Inspectors/" + std::to_string(n) + "/repeats:3/real_time");
            if (t > 0)
                std::printf("  %d: %.3f ms, ratio to one inspector %.3f\n", n, t / locations * 1000,
                            t / one);
        }
    }
    const double run = reporter.Median("BM_RoadBlocks/iterations:1/repeats:5/manual_time");
    if (run <= 0 || theLines == 0)
        return 0;
    const double lineRate = kScanSpeedUmPerS / kScanResolutionUm;
    const double capRate = kCapUmPerS / kScanResolutionUm;
    const double linesPerSecond = theLines / run;
    std::printf("board of %d locations, %lld lines a board\n", kLocations, theLines);
    std::printf("lines processed per second / line rate at ScanSpeed %.0f mm/s: %.2f\n",
                kScanSpeedUmPerS / 1000, linesPerSecond / lineRate);
    std::printf("lines processed per second / line rate at %.0f mm/s: %.2f\n", kCapUmPerS / 1000,
                linesPerSecond / capRate);
    // A block's delivery interval is its lines over the line rate.
    const double block = Median(theSecondsPerLine);
    const double worst = *std::max_element(theSecondsPerLine.begin(), theSecondsPerLine.end());
    for (const double rate : {lineRate, capRate})
        std::printf("per block, processing / delivery interval at %.0f mm/s: median %.3f, worst"
                    " %.3f\n",
                    rate * kScanResolutionUm / 1000, block * rate, worst * rate);
    std::printf("time per location, one inspector: %.2f ms (median of the runs)\n",
                Median(theMsPerLocation));
    return 0;
}
