// The duplicate name check of the placement table on 300 000 names, one in
// ten a duplicate, against one std::unordered_map pass over the same names
// (the least any duplicate search must do). Prints ours / peer from the
// medians of the run.

#include "bench/common/MedianTimes.h"
#include "engine/board/legacy/cad/PlacementEditing.h"
#include "engine/board/plx/PlacementTable.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

namespace
{

constexpr int kDevices = 300000;

const std::vector<std::string>& Names()
{
    static const std::vector<std::string> names = []
    {
        std::vector<std::string> made;
        made.reserve(kDevices);
        std::mt19937 random(3);
        for (int i = 0; i < kDevices; ++i)
        {
            // Every tenth name repeats one made before it.
            if (i % 10 == 9)
                made.push_back(made[random() % made.size()]);
            else
                made.push_back("c" + std::to_string(i));
        }
        return made;
    }();
    return names;
}

void FillTable()
{
    PlacementTable& table = thePlacementTable;
    const std::vector<std::string>& names = Names();
    for (int i = 0; i < kDevices; ++i)
    {
        dev& d = table.devs[static_cast<size_t>(i)];
        d.name = names[static_cast<size_t>(i)];
        d.parent = d.name;
    }
    table.d_count = kDevices;
}

void BM_DupCheck(benchmark::State& state)
{
    set_plx_max_devices(kDevices);
    alloc_plx_buffers();
    for (auto _ : state)
    {
        state.PauseTiming();
        FillTable();
        state.ResumeTiming();
        benchmark::DoNotOptimize(dup_check(0));
    }
}
BENCHMARK(BM_DupCheck)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_UnorderedMapPass(benchmark::State& state)
{
    const std::vector<std::string>& names = Names();
    for (auto _ : state)
    {
        std::unordered_map<std::string, int> seen;
        seen.reserve(names.size());
        int duplicates = 0;
        for (const std::string& name : names)
            duplicates += seen[name]++ > 0 ? 1 : 0;
        benchmark::DoNotOptimize(duplicates);
    }
}
BENCHMARK(BM_UnorderedMapPass)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    kyv::bench::MedianTimeReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\nours / peer (median real time):\n");
    std::printf("  dup_check 300 000 names / unordered_map pass   %6.2f\n",
                reporter.Ratio("BM_DupCheck/iterations:3", "BM_UnorderedMapPass/iterations:3"));
    benchmark::Shutdown();
    return 0;
}
