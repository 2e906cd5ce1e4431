// find_dev_type over a full library of 3400 types against a front-to-back
// scan (the way the older code looked types up) and a plain hash map of the
// same names. Every lookup misses the one-entry cache, as a board with many
// types does.

#include "engine/board/legacy/LegacyText.h"
#include "engine/board/legacy/library/ComponentLibrary.h"
#include "engine/board/legacy/library/LibraryLookup.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <unordered_map>
#include <vector>

namespace
{

// Loads the library on the first call and returns the same list afterwards. The load also sets the
// global library_file_name and legacy_start_mode and fills the type table, so it has to come
// before the first lookup; the benchmarks call it ahead of their timed loops.
std::vector<std::string>& Names()
{
    static std::vector<std::string> names;
    // A filled list marks the library as loaded; going on would read it again and add each name a
    // second time.
    if (!names.empty())
        return names;
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "kyv-bench-types";
    std::filesystem::create_directories(folder);
    library_file_name = (folder / "dizovid.dat").string();
    legacy_start_mode = 1;
    std::vector<std::string> lines;
    const char* families = "rcstdlepfhbq";
    for (int i = 0; i < kMaxTypesFromFile; ++i)
    {
        // For example i = 13 gives families[1], number 113 and the name "c0113_13". Letter and
        // number together repeat every 900 types, so only the trailing index keeps the names
        // distinct.
        std::string name = legacy_text::Format("%c%04d_%d", families[i % 12], 100 + i % 900, i);
        lines.push_back("DEVICE " + name);
        lines.push_back("SEARCH 100 100");
        lines.push_back("BODY 1 1 1 1 1 1");
        lines.push_back("THRESH 1 2 3 4 5 6 7 8 9 10 11 12");
        names.push_back(name);
    }
    read_component_library(lines);
    // This name goes into the list only; the lines read above hold no entry for it.
    names.push_back("n0000");
    std::filesystem::remove_all(folder);
    return names;
}

// The older code's lookup: compare the first character, then the name.
int ScanLookup(const char* name)
{
    // The first match from the front wins. main compares the result with find_dev_type directly,
    // so the value for "not found" counts as well.
    for (int i = 0; i < n_dev_types; ++i)
        if (dev_types[i].name[0] == name[0] && std::strcmp(dev_types[i].name, name) == 0)
            return i;
    return -999;
}

void BM_FindDevType(benchmark::State& state)
{
    const std::vector<std::string>& names = Names();
    std::size_t k = 0;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(find_dev_type(names[k].c_str()));
        // The step of 7 never asks for the same name twice running, and reaches every name before
        // it repeats as long as the count is no multiple of 7.
        k = (k + 7) % names.size();
    }
}
BENCHMARK(BM_FindDevType);

void BM_FrontToBackScan(benchmark::State& state)
{
    const std::vector<std::string>& names = Names();
    std::size_t k = 0;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(ScanLookup(names[k].c_str()));
        k = (k + 7) % names.size();
    }
}
BENCHMARK(BM_FrontToBackScan);

void BM_HashMapPeer(benchmark::State& state)
{
    const std::vector<std::string>& names = Names();
    // Filled before the timed loop, so that only the lookups are measured.
    std::unordered_map<std::string, int> map;
    for (std::size_t i = 0; i < names.size(); ++i)
        map.emplace(names[i], static_cast<int>(i));
    std::size_t k = 0;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(map.find(names[k]));
        k = (k + 7) % names.size();
    }
}
BENCHMARK(BM_HashMapPeer);

// The name starts with p, a letter many library types share, so the first character alone does not
// rule it out.
void BM_FindDevTypeMiss(benchmark::State& state)
{
    Names();
    for (auto _ : state)
        benchmark::DoNotOptimize(find_dev_type("pa_no_such_type"));
}
BENCHMARK(BM_FindDevTypeMiss);

} // namespace

// The comparison runs first, and a single mismatch ends the program with a failure before anything
// is timed.
int main(int argc, char** argv)
{
    // Results must not change: every name is found where the scan finds it.
    for (const std::string& name : Names())
        if (find_dev_type(name.c_str()) != ScanLookup(name.c_str()))
            return EXIT_FAILURE;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    // The ratios of one run, on the same names.
    const std::vector<std::string>& names = Names();
    std::unordered_map<std::string, int> map;
    for (std::size_t i = 0; i < names.size(); ++i)
        map.emplace(names[i], static_cast<int>(i));
    // Times 20 rounds over all names in the same stepped order for each lookup. The results are
    // summed and the sum is handed to DoNotOptimize, so the calls cannot be dropped as unused.
    auto time = [&](auto lookup)
    {
        const auto start = std::chrono::steady_clock::now();
        long sum = 0;
        for (int round = 0; round < 20; ++round)
            for (std::size_t k = 0; k < names.size(); ++k)
                sum += lookup(names[(k * 7) % names.size()]);
        benchmark::DoNotOptimize(sum);
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    const double ours = time([](const std::string& n) { return find_dev_type(n.c_str()); });
    const double scan = time([](const std::string& n) { return ScanLookup(n.c_str()); });
    // The iterator needs no check against end(), because each name passed in was also put into the
    // map.
    const double hash = time([&](const std::string& n) { return map.find(n)->second; });
    std::printf("find_dev_type / front-to-back scan: %.3f\n", ours / scan);
    std::printf("find_dev_type / hash map peer:      %.3f\n", ours / hash);
    return 0;
}
