// The synthesised board through the machine's road in one process: the
// simulated grabber delivers the scan's blocks as fast as the stage on the
// scaled clock (200 times real time) makes them, far faster than the scan's
// real line rate, so the road's own processing sets the pace.
//
// Each block's processing (rectification, cutting, handing its location
// images to the ready queue) runs from the grabber's surface-filled signal
// to the block's images reaching the queue; a scan's lines are the lines
// the scene was asked for between its point markers, in blocks of the frame
// store's 1000-line surfaces, the last holding the rest. The board's time
// runs from its first block to its last record committed by the unit's
// inspector.
//
// Printed from the medians of the run: lines per second of the blocks'
// processing and of the whole board, each divided by the scan's line rate
// at the board's ScanSpeed (100 mm/s) and ScanResolution (20 microns) and at
// the 200 mm/s cap; per block, the processing time divided by the block's
// delivery interval at both speeds (median and worst). Then location images
// the road cut, inspected again by the inspection control with 1, 2, 4 and 8
// inspectors (the unit runs one): the time per location and its ratio to one
// inspector.
//
// The board has 50,000 locations on one panel; --locations=N (before the
// benchmark's own flags) picks another size.

#include "bench/common/MedianTimes.h"
#include "tools/accuracy/road/InspectorReplay.h"
#include "tools/accuracy/run/AccuracyRun.h"
#include "tools/accuracy/synth/SynthRoad.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

namespace
{

using Clock = std::chrono::steady_clock;

constexpr double kScanResolutionUm = 20;
constexpr double kScanSpeedUmPerS = 100000;
constexpr double kCapUmPerS = 200000;
constexpr int kLinesPerBlock = 1000;
// The location images kept for the inspectors' part, and how many locations
// the inspectors inspect each time.
constexpr std::size_t kCapturedImages = 2000;
constexpr int kReplayLocations = 20000;

int theLocations = 50000;

// The scene, counting the 3-D lines it is asked for.
class CountingScene final : public kyv::sim::HeightProvider
{
public:
    explicit CountingScene(std::shared_ptr<const kyv::sim::HeightProvider> scene)
        : scene_(std::move(scene))
    {
    }
    double HeightAt(int column, double stageY) const override
    {
        return HeightAtStage(column, 0, stageY);
    }
    double HeightAtStage(int column, double stageX, double stageY) const override
    {
        if (column == 0)
            ++lines;
        return scene_->HeightAtStage(column, stageX, stageY);
    }
    mutable std::atomic<long long> lines{0};

private:
    std::shared_ptr<const kyv::sim::HeightProvider> scene_;
};

// A run's blocks: when each was delivered and handed on, and each scan's
// lines and blocks; the first location images.
class BlockTimes : public accuracy::RoadTap
{
public:
    explicit BlockTimes(const CountingScene& scene) : scene_(scene) {}
    void BlockDelivered() override
    {
        std::lock_guard lock(mutex_);
        delivered.push_back(Clock::now());
    }
    void BlockHandedOn(const std::vector<ImageContainer*>& images) override
    {
        std::lock_guard lock(mutex_);
        handed.push_back(Clock::now());
        ++scanBlocks_;
        for (const ImageContainer* image : images)
            if (image != nullptr && captured.size() < kCapturedImages)
                captured.push_back(accuracy::CaptureImage(*image));
    }
    void Marker(const ImageContainer* item) override
    {
        if (item == nullptr || item->type != AcquisitionPointEndMarker)
            return;
        std::lock_guard lock(mutex_);
        const long long lines = scene_.lines.load();
        for (long long left = lines - linesSoFar_; scanBlocks_ > 0; --scanBlocks_)
        {
            blockLines.push_back(scanBlocks_ > 1 ? kLinesPerBlock : std::max(0LL, left));
            left -= kLinesPerBlock;
        }
        linesSoFar_ = lines;
    }

    std::vector<Clock::time_point> delivered;
    std::vector<Clock::time_point> handed;
    std::vector<long long> blockLines;
    std::vector<accuracy::CapturedImage> captured;

private:
    const CountingScene& scene_;
    std::mutex mutex_;
    long long linesSoFar_ = 0;
    int scanBlocks_ = 0;
};

struct RunResults
{
    std::vector<double> processingSecondsPerLine; // per block
    double blockSeconds = 0;                      // all blocks' processing
    double boardSeconds = 0;                      // first block to the last record
    long long lines = 0;
};

std::vector<RunResults> theRuns;
const kyv::boardsynth::SynthBoard* theBoard = nullptr;
std::vector<accuracy::CapturedImage> theImages;

const kyv::boardsynth::SynthBoard& Board()
{
    if (theBoard == nullptr)
    {
        accuracy::AccuracyOptions options;
        options.locations = theLocations;
        theBoard = new kyv::boardsynth::SynthBoard(accuracy::BoardOf(options, false, 2));
    }
    return *theBoard;
}

// One run of the board; false with `failure` when it did not complete.
bool RunBoard(RunResults& results, std::string& failure)
{
    const kyv::boardsynth::SynthBoard& board = Board();
    const accuracy::RoadBoard road = accuracy::RoadBoardOf(board);
    auto scene = std::make_shared<CountingScene>(
        std::make_shared<accuracy::RoadScene>(board, accuracy::RoadMapping(), 1));
    BlockTimes times(*scene);
    accuracy::MachineRoad machine;
    machine.SetTap(&times);
    if (!machine.Inspect(road, scene, failure))
        return false;
    const Clock::time_point end = Clock::now();
    if (times.delivered.empty() || times.delivered.size() != times.handed.size() ||
        times.handed.size() != times.blockLines.size())
    {
        failure = "blocks delivered, handed on and counted differ";
        return false;
    }
    for (std::size_t i = 0; i < times.handed.size(); ++i)
    {
        const double seconds =
            std::chrono::duration<double>(times.handed[i] - times.delivered[i]).count();
        results.blockSeconds += seconds;
        results.lines += times.blockLines[i];
        if (times.blockLines[i] > 0)
            results.processingSecondsPerLine.push_back(seconds / times.blockLines[i]);
    }
    results.boardSeconds = std::chrono::duration<double>(end - times.delivered.front()).count();
    if (theImages.empty())
        theImages = std::move(times.captured);
    return true;
}

// The manual time of an iteration: the sum of its blocks' processing times.
void BM_RoadBlocks(benchmark::State& state)
{
    for (auto _ : state)
    {
        RunResults results;
        std::string failure;
        if (!RunBoard(results, failure))
        {
            state.SkipWithError(failure.substr(0, 300).c_str());
            break;
        }
        state.SetIterationTime(std::max(results.blockSeconds, 1e-6));
        state.counters["lines"] = static_cast<double>(results.lines);
        state.counters["board_s"] = results.boardSeconds;
        theRuns.push_back(std::move(results));
    }
}
BENCHMARK(BM_RoadBlocks)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(3);

// Real time per iteration; items are locations.
void BM_Inspectors(benchmark::State& state)
{
    if (theImages.empty())
    {
        RunResults results;
        std::string failure;
        if (!RunBoard(results, failure) || theImages.empty())
        {
            state.SkipWithError("the road gave no location images");
            return;
        }
    }
    const int copies = std::max(
        1, kReplayLocations / static_cast<int>(std::max<std::size_t>(1, theImages.size())));
    accuracy::InspectorReplay replay(accuracy::RoadBoardOf(Board()), theImages, copies);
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

// Takes --locations=N out of the arguments.
bool TakeLocations(int& argc, char** argv)
{
    constexpr const char* kFlag = "--locations=";
    int kept = 1;
    for (int i = 1; i < argc; ++i)
    {
        if (std::strncmp(argv[i], kFlag, std::strlen(kFlag)) != 0)
        {
            argv[kept++] = argv[i];
            continue;
        }
        const std::string value = argv[i] + std::strlen(kFlag);
        if (value.empty() || value.size() > 6 ||
            value.find_first_not_of("0123456789") != std::string::npos)
            return false;
        theLocations = std::stoi(value);
        if (theLocations < 1 || theLocations > kyv::boardsynth::kMaxLocationsPerPanel)
            return false;
    }
    argc = kept;
    return true;
}

void PrintRoadRatios(const kyv::bench::MedianTimeReporter& reporter)
{
    const double blocks = reporter.Median("BM_RoadBlocks/iterations:1/repeats:3/manual_time");
    if (blocks <= 0 || theRuns.empty())
        return;
    const long long lines = theRuns.front().lines;
    std::vector<double> boards;
    std::vector<double> perLine;
    for (const RunResults& run : theRuns)
    {
        boards.push_back(run.boardSeconds);
        perLine.insert(perLine.end(), run.processingSecondsPerLine.begin(),
                       run.processingSecondsPerLine.end());
    }
    const double board = Median(boards);
    const double block = Median(perLine);
    const double worst = *std::max_element(perLine.begin(), perLine.end());
    std::printf("board of %d locations, %lld lines, %zu blocks a run\n", theLocations, lines,
                perLine.size() / theRuns.size());
    for (const double speed : {kScanSpeedUmPerS, kCapUmPerS})
    {
        const double lineRate = speed / kScanResolutionUm;
        std::printf("at %.0f mm/s (%.0f lines/s):\n", speed / 1000, lineRate);
        std::printf("  lines per second of the blocks' processing / line rate: %.2f\n",
                    lines / blocks / lineRate);
        std::printf("  lines per second of the whole board / line rate:        %.2f\n",
                    lines / board / lineRate);
        std::printf("  per block, processing / delivery interval: median %.3f, worst %.3f\n",
                    block * lineRate, worst * lineRate);
    }
}

void PrintInspectorRatios(const kyv::bench::MedianTimeReporter& reporter)
{
    const double one = reporter.Median("BM_Inspectors/1/repeats:3/real_time");
    if (one <= 0 || theImages.empty())
        return;
    const int copies = std::max(1, kReplayLocations / static_cast<int>(theImages.size()));
    const double locations = static_cast<double>(theImages.size()) * copies;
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

} // namespace

int main(int argc, char** argv)
{
    if (!TakeLocations(argc, argv))
    {
        std::fprintf(stderr, "bench_endtoend: --locations=N takes 1 to %d\n",
                     kyv::boardsynth::kMaxLocationsPerPanel);
        return 2;
    }
    benchmark::Initialize(&argc, argv);
    kyv::bench::MedianTimeReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    // The ratios, from the medians of this run.
    PrintRoadRatios(reporter);
    PrintInspectorRatios(reporter);
    return 0;
}
