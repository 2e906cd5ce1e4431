// GeneratePlan on generated boards of 1,000, 10,000 and 50,000 locations:
// time per location, the process's peak memory, and the planning time as a
// fraction of the time the plan's own scans take (the sum of their lengths
// divided by the scan speed), from the median of the iterations. Planning
// must cost a small fraction of the scan it plans.

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/acquisition/Channel.h"
#include "engine/acquisition/methods/Sensor.h"
#include "engine/acquisition/plan/AcquisitionPlan.h"
#include "engine/board/BoardInfo.h"
#include "engine/board/links/BoardCameraGeometry.h"
#include "engine/frame/log/LogState.h"
#include "engine/inspection/plan/QM72InspPlanGenerator.h"
#include "engine/paste/calibration/PasteScales.h"
#include "tests/support/scans/PlanWorld.h"

namespace
{

// A board 300 mm wide and 250 mm deep of `count` seeded locations.
void MakeBoard(BoardInfo& board, int count)
{
    // The seed is fixed, so a given count yields the same board in each run. X2 and Y2 can pass
    // the board's edge by up to 3 mm, since the size is added after the corner is drawn.
    std::mt19937 random(20240601u);
    std::uniform_int_distribution<int> x(0, 300000);
    std::uniform_int_distribution<int> y(0, 250000);
    std::uniform_int_distribution<int> size(100, 3000);
    board.Name = "BENCH";
    board.Panels.emplace_back("1", 0, 0);
    for (int i = 0; i < count; ++i)
    {
        Location location;
        location.name = "1:L" + std::to_string(i);
        location.DeviceType = "r0603";
        location.X1 = x(random);
        location.Y1 = y(random);
        location.X2 = location.X1 + size(random);
        location.Y2 = location.Y1 + size(random);
        location.Width = location.X2 - location.X1;
        location.Height = location.Y2 - location.Y1;
        // The panel is added before the loop, so its address can be stored in each location.
        // Adding panels later could move it and leave these pointers dangling.
        location.ContainingPanel = &board.Panels.front();
        board.Locations.push_back(location);
    }
    board.AddLocations({});
}

// Sums the y travel of each point from its first to its second position; moves between scans do
// not count. At speed 100000, a scan from y 0 to 250000 adds 2.5 s.
double ScanSeconds(const AcquisitionPlan& plan, int speed)
{
    double length = 0;
    for (int i = 0; i < plan.GetPointCount(); ++i)
    {
        const AcquisitionPoint& point = *plan.GetPoint(i);
        length += std::abs(point.Positions[1].y - point.Positions[0].y);
    }
    return length / speed;
}

void BM_GeneratePlan(benchmark::State& state)
{
    // The framework may enter this function several times. Being static, the geometry is installed
    // once, and it outlives the handle declared after it.
    static plan_world::CadIsTable geometry;
    static const auto installed = install_board_camera_geometry(geometry);
    plan_world::DefaultPlanServices services;
    QM72InspPlanGenerator generator{services.Services()};
    PlanGeneratorSettings& settings = generator.MutableSettings();
    settings.ScanSpeed = 100000;
    settings.DynamicOverlap = true;
    settings.BiDirectional = true;
    settings.StaticOverlap = 500;
    Sensor sensor;
    sensor.Width = 2048;
    Channel channel("Scan", nullptr, &sensor, true);
    AcquisitionMethod method("3DPaste", {&channel});
    plan_world::MethodTable acquisition;
    acquisition.methods["3DPaste"] = &method;
    BoardInfo board;
    MakeBoard(board, static_cast<int>(state.range(0)));

    std::vector<double> seconds;
    double scanSeconds = 0;
    for (auto _ : state)
    {
        // Runs before the clock is read, so it counts in the framework's own time but not in the
        // values kept in seconds.
        ClearLogHistory();
        const auto start = std::chrono::steady_clock::now();
        std::unique_ptr<AcquisitionPlan> plan(
            generator.GeneratePlan(&board, {}, &acquisition, false, ""));
        // Taken before the plan is checked, measured and destroyed, so only GeneratePlan is in the
        // figure.
        seconds.push_back(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        if (!plan)
        {
            // The return leaves the counters unset, so a failed run never reaches the division by
            // scanSeconds.
            state.SkipWithError("no plan");
            return;
        }
        scanSeconds = ScanSeconds(*plan, settings.ScanSpeed);
    }
    std::sort(seconds.begin(), seconds.end());
    // With an even number of passes this is the upper of the two middle values: index 2 of 4.
    const double median = seconds[seconds.size() / 2];
    // A median of 0.05 s for 10,000 locations gives 5 us per location.
    state.counters["us_per_location"] = median * 1e6 / static_cast<double>(state.range(0));
    state.counters["planning_over_scan_time"] = median / scanSeconds;
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // Linux gives ru_maxrss in kilobytes. It is a high-water mark of the whole process and never
    // falls, so a size also carries the peak of the sizes run before it.
    state.counters["peak_MB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// Sizes run in ascending order, so an earlier, larger board does not hide the memory peak of a
// smaller one.
BENCHMARK(BM_GeneratePlan)->Arg(1000)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
