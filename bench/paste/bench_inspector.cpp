// Locations per second through the inspection control with 1, 2, 4 and 8
// inspectors: a run of 2,000 location images of 200 pixels in points of 100,
// from the ready queue to the committed records (the containers are filled
// before the timing starts).

#include "bench/paste/BenchEngine.h"
#include "bench/paste/InspectorBench.h"
#include "engine/acquisition/ImageContainer.h"
#include "engine/acquisition/plan/AcquisitionPlan.h"
#include "engine/acquisition/queue/ReadyQueue.h"
#include "engine/board/BoardElements.h"
#include "engine/board/BoardInfo.h"
#include "engine/inspection/control/InspectionControl.h"
#include "engine/inspection/inspector/InspectorTypeLibrary.h"
#include "engine/results/InspectionResults.h"
#include "engine/results/ResultsStore.h"
#include "engine/results/legacy/StoreEntries.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <deque>
#include <memory>
#include <vector>

namespace
{

// Plays a whole acquisition, markers and location images, through a ready queue into an
// InspectionControl and waits for its end. All locations share the picture and type of one
// BenchLocation, so the work per location is the same for any number of inspectors. Location
// containers are reused between passes, while store, queue and markers are renewed with the timer
// stopped. The ratio printer later finds the medians by benchmark name.
constexpr int kLocations = 2000;
constexpr int kSize = 200;

// The bench location's device type, whatever its name.
class OneTypeLibrary : public InspectorTypeLibrary
{
public:
    explicit OneTypeLibrary(const benchpaste::BenchLocation& loc)
    {
        // For the 200-pixel picture the deposit is 100 by 50 pixels, and the search size below is
        // 190 both ways.
        geometry_.bodyWidth = loc.location.nominalWidth;
        geometry_.bodyLength = loc.location.nominalHeight;
        geometry_.searchFirst = kSize - 10;
        geometry_.searchSecond = kSize - 10;
        geometry_.cameraValue = 100;
    }
    // Answers any name with the same geometry. It only reads a member that does not change after
    // construction, so the inspectors can share one library without a lock.
    bool Select(const std::string&, const std::string&, int, DeviceTypeGeometry& out) override
    {
        out = geometry_;
        return true;
    }
    void SetPadSize(const std::string&, const std::string&, int, int, int) override {}
    bool StoredImagePadSize(const std::string&, int&, int&) override { return false; }
    std::string Parameters(const std::string&) override { return {}; }

private:
    DeviceTypeGeometry geometry_;
};

void BM_InspectionControl(benchmark::State& state)
{
    // Static because the library calls this function several times, for each inspector count and
    // while it settles the iterations; the picture is drawn and its type registered once.
    static benchpaste::BenchLocation loc(kSize, 0);
    ResultsStore store;
    init_results_store(store, kLocations);
    OneTypeLibrary types(loc);
    InspectorUnit unit;
    InspectorCalibrations calibrations;
    InspectorServices services{benchpaste::TheEngine().services, store, types, unit, calibrations};
    ReadyQueue queue;
    CInspectionResults results;
    BoardInfo board;
    AcquisitionPlan plan;
    plan.SetLocationCount(kLocations);
    // Declared after the services, queue and results that it is given, so it is destroyed before
    // them.
    InspectionControl control(services);
    control.Initialise(nullptr, static_cast<int>(state.range(0)), &queue, &results);

    // The containers point at these elements, so the deque must not change size once the loop
    // starts.
    std::deque<Location> locations(kLocations);
    std::vector<std::unique_ptr<ImageContainer>> containers;
    for (int i = 0; i < kLocations; ++i)
    {
        locations[static_cast<std::size_t>(i)].name = "R" + std::to_string(i);
        locations[static_cast<std::size_t>(i)].DeviceType = loc.typeName;
        containers.push_back(std::make_unique<ImageContainer>(1, nullptr));
    }
    // Owns the markers, while the queue gets bare pointers. They must live until the run has
    // ended; growth of the vector moves only the owners, so pointers handed out earlier stay
    // valid.
    std::vector<std::unique_ptr<ImageContainer>> markers;
    const auto marker = [&](ImageContainerType type)
    {
        markers.push_back(std::make_unique<ImageContainer>(0, nullptr));
        markers.back()->type = type;
        return markers.back().get();
    };
    for (auto _ : state)
    {
        // Everything up to ResumeTiming is preparation. The store was set up for 2000 locations,
        // one pass's worth, so it is emptied first.
        state.PauseTiming();
        store.Clear();
        markers.clear();
        queue.Reset();
        queue.SetActive(true);
        std::vector<ImageContainer*> items{marker(AcquisitionStartMarker)};
        for (int i = 0; i < kLocations; ++i)
        {
            // A point opens at 0, 100 and so on to 1900 and closes at 99 to 1999, which makes 20
            // points. kLocations must stay a multiple of 100, or the last point would get no end
            // marker. With the outer markers and the closing null the list has 2043 entries.
            if (i % 100 == 0)
                items.push_back(marker(AcquisitionPointStartMarker));
            ImageContainer* c = containers[static_cast<std::size_t>(i)].get();
            c->type = LocationImage;
            c->Location = &locations[static_cast<std::size_t>(i)];
            ImageInfo* info =
                c->AddImage(loc.image.Data(), kSize, kSize, loc.image.WidthStep(), false);
            // The deposit's centre in the picture, 99.5 in both directions for this size.
            info->CentreX = loc.location.centreX;
            info->CentreY = loc.location.centreY;
            info->ReferenceLevel = benchpaste::kBoardGrey;
            items.push_back(c);
            if (i % 100 == 99)
                items.push_back(marker(AcquisitionPointEndMarker));
        }
        items.push_back(marker(AcquisitionEndMarker));
        items.push_back(nullptr);
        state.ResumeTiming();
        // The run is started before the queue is filled, so its start-up is part of the measured
        // time.
        control.StartInspection(&board, &plan, 1, false);
        queue.EnqueueMany(items);
        // The wait also guards the next pass, which deletes the markers and clears the store.
        control.WaitForInspectionEnd(-1);
        benchmark::DoNotOptimize(store.Committed());
    }
    state.SetItemsProcessed(state.iterations() * kLocations);
}
BENCHMARK(BM_InspectionControl)
    ->Arg(1)
    ->Arg(2)
    ->Arg(4)
    ->Arg(8)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

} // namespace

void PrintInspectionControlRatios(const kyv::bench::MedianTimeReporter& times)
{
    const std::string one = "BM_InspectionControl/1/real_time";
    // Without a one-inspector result, as when a filter left it out, there is nothing to compare
    // with.
    if (times.Median(one) <= 0)
        return;
    const std::string bare = "BM_MeasureLocation/200/0/real_time";
    const std::string openCv = "BM_OpenCvPipeline/200/real_time";
    std::printf("inspection control, one inspector (median time per location)\n");
    if (const double r = times.Ratio(one, bare); r > 0)
        std::printf("  / bare measure_location loop: %.2f (the inspector's overhead)\n", r);
    if (const double r = times.Ratio(one, openCv); r > 0)
        std::printf("  / OpenCV pipeline:            %.2f\n", r);
    std::printf("inspection control, throughput against one inspector\n");
    // The one-inspector time goes first here, so the ratio is a speed-up: if four inspectors need
    // a quarter of the time, it prints 4.00.
    for (int n : {2, 4, 8})
        if (const double r =
                times.Ratio(one, "BM_InspectionControl/" + std::to_string(n) + "/real_time");
            r > 0)
            std::printf("  %d inspectors: %.2f x\n", n, r);
}
