// 300,000 location records added and committed per acquisition point of 100
// to a results store reserved for them, against a reserved vector of the
// same fixed-size records filled by copy. Prints ours / peer from the
// medians of the same run, and the bytes one record takes.

#include "bench/support/MedianRatioReporter.h"
#include "engine/results/ResultsStore.h"
#include "engine/results/legacy/StoreEntries.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

namespace
{

constexpr int kRecords = 300000;
constexpr int kPerPoint = 100;

ResultRecord Sample()
{
    ResultRecord record;
    for (int i = 0; i < ResultRecord::kIntegers; ++i)
        record.Int(i) = i * 7;
    record.Real(0) = 1.5;
    record.String(0) = "R1 pad 1";
    return record;
}

void StoreAddAndCommit(benchmark::State& state)
{
    ResultsStore store;
    init_results_store(store, kRecords);
    const ResultRecord record = Sample();
    for (auto _ : state)
    {
        store.Clear();
        for (int i = 0; i < kRecords; ++i)
        {
            store.AddRecord(record);
            if (i % kPerPoint == kPerPoint - 1)
                store.Commit();
        }
        benchmark::DoNotOptimize(store.Committed());
    }
    state.SetItemsProcessed(state.iterations() * kRecords);
}
BENCHMARK(StoreAddAndCommit)->Unit(benchmark::kMillisecond)->UseRealTime();

void ReservedVector(benchmark::State& state)
{
    std::vector<ResultRecord> records;
    records.reserve(kRecords);
    const ResultRecord record = Sample();
    for (auto _ : state)
    {
        records.clear();
        for (int i = 0; i < kRecords; ++i)
            records.push_back(record);
        benchmark::DoNotOptimize(records.data());
    }
    state.SetItemsProcessed(state.iterations() * kRecords);
}
BENCHMARK(ReservedVector)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    std::printf("bytes per record: %zu (values inline, texts beyond the short-string room "
                "allocate)\n",
                sizeof(ResultRecord));
    kyv::bench::MedianRatioReporter reporter(
        {{"300,000 records, store / reserved vector", "StoreAddAndCommit/real_time",
          "ReservedVector/real_time"}});
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
