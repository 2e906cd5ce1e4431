// The area histogram of 300,000 results drawn by draw_property_histogram
// (the filters, the tally, the statistics and the drawing on an in-memory
// display), against a plain pass that bins the same area values.

#include "bench/support/MedianRatioReporter.h"
#include "engine/board/BoardElements.h"
#include "engine/frame/startup/ProcessObjects.h"
#include "engine/image/display/DirectDisplay.h"
#include "engine/image/display/DisplayApi.h"
#include "engine/results/ResultsStore.h"
#include "engine/results/charts/PropertyHistogram.h"
#include "engine/results/legacy/StoreEntries.h"
#include "engine/results/legacy/module/RecordFields.h"
#include "engine/results/legacy/module/ResultsModule.h"
#include "tests/support/installation/TempDrives.h"

#include <benchmark/benchmark.h>

#include <deque>
#include <vector>

namespace
{

// Fills a results store once with made-up pad records, then times the engine's histogram call and
// a bare loop over the same areas. FillStore writes each area both to the store and to theAreas,
// so the two benchmarks work on equal data. main owns the locations, the areas and the display
// memory; it sets them up before the benchmarks run and lets go of the display and the store
// before those locals are destroyed.
constexpr int kRecords = 300000;

std::deque<Location>* theLocations = nullptr;
std::vector<int>* theAreas = nullptr;

void FillStore()
{
    SetResultsStore(MakeDevicePtr(new ResultsStore, DeleteDevice<ResultsStore>));
    init_results_store(*TheResultsStore(), kRecords);
    for (int i = 0; i < kRecords; ++i)
    {
        // The record below keeps a pointer to this element, so it must not move: a deque leaves
        // its elements in place when emplace_back grows it, where a vector would not.
        Location& location = theLocations->emplace_back();
        location.name = "1p" + std::to_string(i);
        location.DeviceType = "pad";
        location.MachineFeederHead = "st" + std::to_string(i % 8);
        ResultRecord r(ResultRecord::kIntegers, ResultRecord::kFlags, ResultRecord::kReals,
                       ResultRecord::kStrings);
        r.location = &location;
        // 37 and 700 share no factor, so the areas take every value from 700 to 1399 before
        // repeating: record 1 gives 737, record 19 gives 700 + 703 % 700 = 703.
        const int area = 700 + (i * 37) % 700;
        kyv::results::SetInt(r, OlderColumn::Presence, area);
        kyv::results::SetInt(r, OlderColumn::Counted, 1);
        kyv::results::SetInt(r, OlderColumn::Errors, i % 50 == 0 ? 0x10 : 0);
        TheResultsStore()->AddRecord(r);
        theAreas->push_back(area);
    }
    TheResultsStore()->Commit();
    older_results_module().With([](kyv::results::ResultsModuleState& s)
                                { s.locations.rowCount = kRecords; });
}

void DrawAreaHistogram(benchmark::State& state)
{
    int bins[kyv::results::kHistogramBuffer];
    for (auto _ : state)
        benchmark::DoNotOptimize(draw_property_histogram(bins, 0, 0, 200, 350, 42, "Area", 1, "*"));
    state.SetItemsProcessed(state.iterations() * kRecords);
}
BENCHMARK(DrawAreaHistogram)->Unit(benchmark::kMillisecond)->UseRealTime();

void PlainAreaPass(benchmark::State& state)
{
    for (auto _ : state)
    {
        int bins[kyv::results::kHistogramBuffer] = {};
        long long sum = 0;
        for (int area : *theAreas)
        {
            sum += area;
            // These areas land in bins 70 to 139, so the cap at 199 is not reached; it bounds the
            // index if larger areas are used.
            bins[std::min(area / 10, 199)] += 32;
        }
        benchmark::DoNotOptimize(bins);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kRecords);
}
BENCHMARK(PlainAreaPass)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    kyv::testing::TempDrives drives;
    std::deque<Location> locations;
    std::vector<int> areas;
    theLocations = &locations;
    theAreas = &areas;
    FillStore();
    std::vector<unsigned char> pixels(640 * 480);
    CDirectDisplay display(640, 480, 640, 480, 0, pixels.data(), 0);
    set_frame_display(&display);
    display_attach(0, 0, 0, 0);

    benchmark::Initialize(&argc, argv);
    // UseRealTime adds "/real_time" to a benchmark's name, so the names here must carry it too.
    kyv::bench::MedianRatioReporter reporter(
        {{"area histogram of 300,000 results drawn / a plain pass over their areas",
          "DrawAreaHistogram/real_time", "PlainAreaPass/real_time"}});
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    set_frame_display(nullptr);
    display_attach(0, 0, 0, 0);
    // The store's records point into locations, so the store is released while that deque still
    // exists.
    SetResultsStore({});
    return 0;
}
