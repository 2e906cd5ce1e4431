// frmEngineer.SearchFileWithExtension against a directory walk with stat.
// Both sides read the same folder of 20,000 image files in the same run: the
// window lists every match with its name, size and date into its list view;
// the peer walks the folder and stats each entry, keeping the same three.

#include "bench/support/MedianRatioReporter.h"
#include "bench/support/QtBenchMain.h"
#include "gui/engineer/window/frmEngineer.h"

#include <benchmark/benchmark.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{

constexpr int kFiles = 20000;

// The drive folder with c:\scans holding the files, made once.
const std::filesystem::path& Scans()
{
    static const std::filesystem::path scans = []
    {
        char pattern[] = "/tmp/kyv-bench-engineer-XXXXXX";
        const std::filesystem::path root = ::mkdtemp(pattern);
        ::setenv("KYV_DRIVES", root.c_str(), 1);
        const std::filesystem::path folder = root / "c" / "scans";
        std::filesystem::create_directories(folder);
        for (int i = 0; i < kFiles; ++i)
            std::ofstream(folder / ("board" + std::to_string(i) + ".pgm")) << "P5 1 1 255\n";
        return folder;
    }();
    return scans;
}

void SearchFileWithExtension(benchmark::State& state)
{
    Scans();
    gui::frmEngineer window;
    for (auto _ : state)
    {
        window.SearchFileWithExtension(*window.theListView, QStringLiteral("c:\\scans"),
                                       QStringLiteral("*.p*"), 15);
        benchmark::DoNotOptimize(window.theListView->ListItems().Count());
    }
    state.SetItemsProcessed(state.iterations() * kFiles);
}

struct Listed
{
    std::string name;
    long long size;
    long long modified;
};

void DirectoryIteratorWithStat(benchmark::State& state)
{
    const std::filesystem::path& folder = Scans();
    for (auto _ : state)
    {
        std::vector<Listed> rows;
        for (const auto& entry : std::filesystem::directory_iterator(folder))
        {
            struct stat info
            {
            };
            if (::stat(entry.path().c_str(), &info) != 0)
                continue;
            rows.push_back({entry.path().filename().string(), static_cast<long long>(info.st_size),
                            static_cast<long long>(info.st_mtime)});
        }
        benchmark::DoNotOptimize(rows.data());
    }
    state.SetItemsProcessed(state.iterations() * kFiles);
}

BENCHMARK(SearchFileWithExtension)->Repetitions(5)->Unit(benchmark::kMillisecond);
BENCHMARK(DirectoryIteratorWithStat)->Repetitions(5)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    kyv::bench::MedianRatioReporter reporter({
        {"SearchFileWithExtension, 20,000 files / directory_iterator with stat",
         "SearchFileWithExtension/repeats:5", "DirectoryIteratorWithStat/repeats:5"},
    });
    return kyv::bench::RunWidgetBenchmarks(argc, argv, reporter);
}
