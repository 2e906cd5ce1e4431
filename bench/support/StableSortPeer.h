#pragma once
// The plain peer of the list views' sorts: std::stable_sort of (key, row)
// pairs whose keys were converted once beforehand; each iteration sorts a
// fresh copy of the shuffled pairs (the copy is not timed).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

namespace kyv::bench
{

inline void StableSortKeyedRows(benchmark::State& state,
                                const std::vector<std::pair<double, int>>& shuffled)
{
    std::vector<std::pair<double, int>> rows;
    for (auto _ : state)
    {
        state.PauseTiming();
        rows = shuffled;
        state.ResumeTiming();
        std::stable_sort(rows.begin(), rows.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        benchmark::DoNotOptimize(rows.front().second);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(shuffled.size()));
}

} // namespace kyv::bench
