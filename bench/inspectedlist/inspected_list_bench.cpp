// The passed list of a board of 300,000 records, each of its own location:
// the operator's listing (each name once, in store order) against the floor
// of copying the names into a vector. A linear search for each repeated
// name would make the listing quadratic; the ratio shows it stays linear.

#include "bench/support/MedianRatioReporter.h"
#include "engine/board/BoardElements.h"
#include "engine/cominterfaces/aof/InspectedList.h"
#include "engine/results/legacy/module/RecordFields.h"

#include <benchmark/benchmark.h>

#include <deque>
#include <string>
#include <vector>

namespace
{

constexpr int kRecords = 300000;

struct Board
{
    Board()
    {
        records.reserve(kRecords);
        for (int i = 0; i < kRecords; ++i)
        {
            Location& location = locations.emplace_back();
            location.name = "R" + std::to_string(i);
            location.DeviceType = "r0603";
            ResultRecord& r = records.emplace_back();
            r.location = &location;
        }
    }
    std::deque<Location> locations;
    std::vector<ResultRecord> records;
};

const Board& TheBoard()
{
    static const Board board;
    return board;
}

void InspectedList(benchmark::State& state)
{
    const Board& board = TheBoard();
    for (auto _ : state)
    {
        std::vector<std::string> names;
        list_inspected_locations(
            {0, false, 100, -1}, [] { return kRecords; },
            [&](int j, ResultRecord& r)
            {
                r = board.records[static_cast<std::size_t>(j)];
                return true;
            },
            {&names, nullptr, nullptr});
        benchmark::DoNotOptimize(names.data());
    }
}
BENCHMARK(InspectedList)->Unit(benchmark::kMillisecond)->UseRealTime();

void CopiedNames(benchmark::State& state)
{
    const Board& board = TheBoard();
    for (auto _ : state)
    {
        std::vector<std::string> names;
        ResultRecord r;
        for (int j = 0; j < kRecords; ++j)
        {
            r = board.records[static_cast<std::size_t>(j)];
            names.push_back(kyv::results::LocationName(r));
        }
        benchmark::DoNotOptimize(names.data());
    }
}
BENCHMARK(CopiedNames)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    kyv::bench::MedianRatioReporter reporter(
        {{"300,000 passed records, listing / copied names", "InspectedList/real_time",
          "CopiedNames/real_time"}});
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
