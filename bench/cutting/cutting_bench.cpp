// The cutting of one 1000-line block of a 2352-column scan holding 2000
// locations of 64 x 64 pixels: (1) the ready control's whole ProgressEvent
// without dynamic alignment against memcpy of the same rows in the same run;
// (2) the whole ProgressEvent with the surface references and dynamic
// alignment against the real-time budget of one block every 100 ms (the
// fastest scan, 200000 um/s at 20 um per line). All on one thread.

#include "engine/acquisition/Channel.h"
#include "engine/acquisition/ImageContainer.h"
#include "engine/acquisition/plan/AcquisitionPoint.h"
#include "engine/acquisition/queue/ReadyQueue.h"
#include "engine/board/BoardElements.h"
#include "engine/frame/config/ConfigSection.h"
#include "engine/frame/registry/RootPaths.h"
#include "engine/inspection/CoordinateSystemOracle.h"
#include "engine/inspection/acquisitioncontrol/AcquisitionUnit.h"
#include "engine/inspection/readycontrol/ReadyControl.h"
#include "engine/paste/calibration/PasteScales.h"
#include "platform/time/Clock.h"

#include "bench/common/MedianTimes.h"
#include "support/installation/TempDrives.h"
#include "support/scans/BufferedImageSource.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <deque>
#include <random>
#include <vector>

namespace
{

// Measures how long ReadyControl takes to cut one block of a synthetic scan into location images,
// and compares it with plain row copies and with a time budget. Cutting builds the whole setup
// once: scales, configuration, queue, control, locations and scan point. Its Block method then
// feeds the same block to the control in each iteration and empties the queue with the timer
// paused. Corners supplies the same positions to the cutting and to the copy. main must set up the
// temporary drives before the runs, because Cutting writes its configuration file there.
constexpr int kColumns = 2352;
constexpr int kBlock = 1000;
constexpr int kScanLines = 3000;
constexpr int kLocations = 2000;
constexpr int kSide = 64;
constexpr int kMicrons = 20; // per pixel and per scan line
// 1000 lines of 20 um are 20000 um, which at 200000 um/s take 0.1 s.
constexpr double kBudgetSeconds = 0.1;
constexpr int kStartX = 50000;

kyv::testing::TempDrives* theDrives = nullptr;

// Fixed answers for the control's questions to its owner. The oracle is a member, so the pointer
// handed out is valid as long as the unit lives.
struct BenchUnit : AcquisitionUnit
{
    std::optional<std::string> BoardName() override { return "BRD1"; }
    bool IsInitialised() override { return true; }
    CameraViewSettings GetCameraView() override { return {}; }
    int GetScanEndMargin() override { return 0; }
    bool IsPanelBoard() override { return false; }
    bool IsDeviceTypeInspection() override { return false; }
    bool IsBareBoardTraining() override { return false; }
    int GetMaxSearchArea() override { return 0; }
    int GetMinSearchArea() override { return 0; }
    CoordinateSystemOracle* GetOracle() override { return &oracle; }
    bool Abort(bool, bool) override { return true; }
    CoordinateSystemOracle oracle;
};

// Random grey levels over the whole scan.
class BlockSource : public kyv::testing::BufferedImageSource
{
public:
    BlockSource() : BufferedImageSource(kColumns, kScanLines)
    {
        // A fixed seed gives the same picture in each run; the grey levels lie between 60 and 99.
        std::mt19937 random(5);
        for (unsigned char& pixel : pixels)
            pixel = static_cast<unsigned char>(60 + random() % 40);
    }
};

// The top-left pixels of the locations, all inside the first block.
std::vector<std::pair<int, int>> Corners()
{
    // The fixed seed makes both callers get the same list. x runs from 0 to 2286 and y from 0 to
    // 933, so the last row a location can touch is 933 + 63 = 996, still within the 1000 lines of
    // the block.
    std::vector<std::pair<int, int>> corners;
    std::mt19937 random(11);
    for (int i = 0; i < kLocations; ++i)
        corners.emplace_back(static_cast<int>(random() % (kColumns - kSide - 1)),
                             static_cast<int>(random() % (kBlock - kSide - 2)));
    // Ordered by first row, the order in which a scan in positive Y reaches them.
    std::sort(corners.begin(), corners.end(),
              [](const auto& a, const auto& b) { return a.second < b.second; });
    return corners;
}

struct Cutting
{
    explicit Cutting(bool dynamicAlign)
    {
        older_paste_scales().SetXScale({kMicrons, 1});
        older_paste_scales().SetYScale({kMicrons, 1});
        older_paste_scales().SetScanResolution(kMicrons);
        const std::string xml = std::string("<Config><S><DynamicAlign>") +
                                (dynamicAlign ? "true" : "false") + "</DynamicAlign></S></Config>";
        // Written through the temporary drive's real folder and loaded below by its c: path.
        // DynamicAlign is the one setting that differs between the two cutting benchmarks.
        kyv::testing::TempDrives::WriteFile(theDrives->DriveC() / "cfg" / "ready.xml", xml);
        ConfigSectionPtr root = XMLConfig::Load("c:\\cfg\\ready.xml");
        queue.Initialise();
        queue.SetActive(true);
        ready.SetOwners(&unit, nullptr);
        // The queue is initialised and active before the control receives it. If the file did not
        // load, the control gets an empty section pointer.
        ready.Initialise(&queue, root ? root->GetSection("/Config/S") : ConfigSectionPtr());
        // The scan oracle's X offset: the start less half the scan width.
        const int offsetX = kStartX - static_cast<int>((kColumns * kMicrons + 1) * 0.5 + 0.5);
        for (const auto& [x, y] : Corners())
        {
            Location location;
            location.name = "L";
            location.Inspect = true;
            // Pixels to microns, with an offset of 50000 - 23521 = 26479. For x = 0 the centre is
            // 26479 + 32 * 20 = 27119, so X1 is 26479 and X2 is 27758: 1280 um with both ends
            // included, or 64 pixels.
            const int cx = offsetX + (x + kSide / 2) * kMicrons;
            const int cy = (y + kSide / 2) * kMicrons;
            location.X1 = cx - kSide * kMicrons / 2;
            location.X2 = cx + kSide * kMicrons / 2 - 1;
            location.Y1 = cy - kSide * kMicrons / 2;
            location.Y2 = cy + kSide * kMicrons / 2 - 1;
            location.XPosition = cx;
            location.YPosition = cy;
            locations.push_back(location);
        }
        point.SetType(AcquisitionPoint::Scan);
        point.SetScanDirection(AcquisitionPoint::ScanInY);
        point.SetScanSense(AcquisitionPoint::Positive);
        point.SetPosition(0, kStartX, 0);
        point.SetPosition(1, kStartX, kScanLines * kMicrons);
        point.ScanLineLength = kScanLines;
        // The point keeps addresses of the deque's elements, so they are collected once the deque
        // is complete.
        for (Location& location : locations)
            point.GetLocations().push_back(&location);
        source.Start(point);
    }
    // One block; the images go back to their pool outside the measure.
    int Block(benchmark::State& state)
    {
        // Puts the point back to its first location, so that each iteration cuts the same 2000
        // again.
        point.NextLocationIndex = 0;
        ready.ProgressEvent(&source, kBlock, kScanLines);
        state.PauseTiming();
        int images = 0;
        while (queue.Count() > 0)
        {
            // An empty answer ends the loop even if the count was above zero.
            ImageContainer* container = queue.Dequeue();
            if (!container)
                break;
            // Containers of other types are returned as well but not counted. The type is read
            // before the container goes back to its pool.
            images += container->type == LocationImage ? 1 : 0;
            container->Pool->Return(container);
        }
        state.ResumeTiming();
        return images;
    }

    // Members are destroyed in reverse order, so the control goes before the queue and the unit it
    // points to, and the point before its locations.
    BenchUnit unit;
    ReadyQueue queue;
    ReadyControl ready;
    BlockSource source;
    std::deque<Location> locations;
    AcquisitionPoint point;
};

void CutBlock(benchmark::State& state, bool dynamicAlign)
{
    Cutting cutting(dynamicAlign);
    int images = 0;
    for (auto _ : state)
        images = cutting.Block(state);
    // Checks the count of the last iteration; a run that cut too few would otherwise show a
    // flattering time.
    if (images != kLocations)
        state.SkipWithError(("not every location was cut: " + std::to_string(images)).c_str());
    state.counters["images"] = images;
}

void BM_CutBlock(benchmark::State& state)
{
    CutBlock(state, false);
}
// The repetitions and the real-time setting become part of the benchmark's name, which main spells
// out when it asks for the median.
BENCHMARK(BM_CutBlock)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5);

void BM_ProgressEventWithAlignment(benchmark::State& state)
{
    CutBlock(state, true);
}
BENCHMARK(BM_ProgressEventWithAlignment)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(5);

void BM_MemcpySameRows(benchmark::State& state)
{
    BlockSource source;
    const std::vector<std::pair<int, int>> corners = Corners();
    std::vector<unsigned char> out(std::size_t(kLocations) * kSide * kSide);
    for (auto _ : state)
    {
        // Packs the locations one after another, 64 bytes per row, 8192000 bytes in total.
        unsigned char* to = out.data();
        for (const auto& [x, y] : corners)
            for (int row = 0; row < kSide; ++row, to += kSide)
                std::memcpy(to, source.pixels.data() + std::size_t(y + row) * kColumns + x, kSide);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_MemcpySameRows)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5);

} // namespace

int main(int argc, char** argv)
{
    kyv::testing::TempDrives drives;
    theDrives = &drives;
    SetInstallationRoot("c:\\zqx\\");
    kyv::timing::TestClock clock(0.0);
    // The engine reads this clock during the runs, while the benchmark library times with its own.
    kyv::timing::SetClock(&clock);
    benchmark::Initialize(&argc, argv);
    kyv::bench::MedianTimeReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    // The clock is a local object, so the engine's pointer to it is cleared before it goes away.
    kyv::timing::SetClock(nullptr);
    const double cut = reporter.Median("BM_CutBlock/repeats:5/real_time");
    const double copy = reporter.Median("BM_MemcpySameRows/repeats:5/real_time");
    const double event = reporter.Median("BM_ProgressEventWithAlignment/repeats:5/real_time");
    if (cut > 0 && copy > 0)
        std::printf("Cutting %d locations of %dx%d / memcpy of the same rows: %.2f\n", kLocations,
                    kSide, kSide, cut / copy);
    // The median is in seconds: 0.02 would print as 0.200 of the budget and 20.00 ms.
    if (event > 0)
        std::printf("ProgressEvent with alignment / the 100 ms block budget: %.3f (%.2f ms)\n",
                    event / kBudgetSeconds, event * 1000);
    return 0;
}
