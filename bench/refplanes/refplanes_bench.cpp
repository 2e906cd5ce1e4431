// The reference planes at a board of 50,000 locations: the inspectors'
// offset look-ups against std::unordered_map look-ups of the same keys, and
// reading a 50,000-line ".ref" text against a plain std::istream word
// tokeniser over the same text. Prints both ratios.

#include "engine/paste/refplanes/RefFileText.h"
#include "engine/paste/refplanes/RefPlaneOffsetTable.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <unordered_map>
#include <vector>

namespace
{

// Names, table, map and file text are each built once, on first use, and shared by the four work
// functions. Before any benchmark runs, main calls all four data sources through its equality
// check, which both proves that the two sides agree and moves the building cost out of the
// timings. The benchmarks then time the work functions one by one. The printed ratios come from a
// separate timing loop, not from the library's figures.
constexpr int kLocations = 50000;

const std::vector<std::string>& Names()
{
    static const std::vector<std::string> names = []
    {
        std::vector<std::string> list;
        // Gives R0, C1, U2, R3 and so on; the running number makes each name unique, so no entry
        // replaces another.
        for (int i = 0; i < kLocations; ++i)
            list.push_back((i % 3 == 0 ? "R" : i % 3 == 1 ? "C" : "U") + std::to_string(i));
        return list;
    }();
    return names;
}

const RefPlaneOffsetTable& Table()
{
    static const RefPlaneOffsetTable table = []
    {
        RefPlaneOffsetTable t(RefPlaneTableSizeFor(kLocations));
        // Offsets run from -25 to 24, and each group of 50 sums to -25. The map is filled by the
        // same formula, so over 50,000 names the sum to match is 1000 * -25 = -25,000.
        for (int i = 0; i < kLocations; ++i)
            t.Insert(Names()[static_cast<std::size_t>(i)], "p0603", i % 50 - 25, 3, 0);
        return t;
    }();
    return table;
}

const std::unordered_map<std::string, int>& Map()
{
    static const std::unordered_map<std::string, int> map = []
    {
        std::unordered_map<std::string, int> m;
        for (int i = 0; i < kLocations; ++i)
            m.emplace(Names()[static_cast<std::size_t>(i)], i % 50 - 25);
        return m;
    }();
    return map;
}

const std::string& FileText()
{
    static const std::string text = []
    {
        // The writer gets a copy, which leaves the shared constant table out of its reach.
        RefPlaneOffsetTable table = Table();
        return RefFileText(RefPlaneRecord("acme", "01/02/26 10:11:12"), table, 0, {});
    }();
    return text;
}

long TableLookups()
{
    long sum = 0;
    for (const std::string& name : Names())
        sum += Table().Lookup(name, 0);
    return sum;
}

// The result of find is dereferenced unchecked; this holds because the map is filled from the very
// names looked up here.
long MapLookups()
{
    long sum = 0;
    for (const std::string& name : Names())
        sum += Map().find(name)->second;
    return sum;
}

int ReadTable()
{
    // Record and table are new on each call, so the measured time includes building the table, and
    // the entry count reflects this one read.
    RefPlaneRecord record("", "");
    RefPlaneOffsetTable table(RefPlaneTableSizeFor(kLocations));
    ReadRefText(FileText(), record, table, 0, 510);
    return table.EntryCount();
}

std::size_t TokeniseWords()
{
    // The stream takes its own copy of the text, and that copy is part of the peer's time.
    std::istringstream stream(FileText());
    std::string word;
    std::size_t words = 0;
    while (stream >> word)
        ++words;
    return words;
}

void BM_TableLookups(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(TableLookups());
}
BENCHMARK(BM_TableLookups)->Unit(benchmark::kMillisecond);

void BM_UnorderedMapLookups(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(MapLookups());
}
BENCHMARK(BM_UnorderedMapLookups)->Unit(benchmark::kMillisecond);

void BM_ReadRefText(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(ReadTable());
}
BENCHMARK(BM_ReadRefText)->Unit(benchmark::kMillisecond);

void BM_IstreamWords(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(TokeniseWords());
}
BENCHMARK(BM_IstreamWords)->Unit(benchmark::kMillisecond);

// Returns the total of five rounds, not a mean; both sides of a ratio use the same count, so it
// cancels out.
template <class Work> double Seconds(Work work)
{
    const auto start = std::chrono::steady_clock::now();
    for (int round = 0; round < 5; ++round)
        benchmark::DoNotOptimize(work());
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

} // namespace

int main(int argc, char** argv)
{
    // Results must not change: the table answers what the map holds, and
    // the file reads back whole.
    if (TableLookups() != MapLookups() || ReadTable() != kLocations)
        return EXIT_FAILURE;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // These calls time the work afresh after the library has shut down, so the ratios are printed
    // even when a benchmark filter left some benchmarks out.
    std::printf("offset look-ups / std::unordered_map:  %.3f\n",
                Seconds(TableLookups) / Seconds(MapLookups));
    std::printf(".ref reader / std::istream words:      %.3f\n",
                Seconds(ReadTable) / Seconds(TokeniseWords));
    return 0;
}
