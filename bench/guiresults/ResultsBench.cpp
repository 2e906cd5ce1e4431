// The repeatability grid and statistics against their plain peers. Both
// sides of a pair work on the same shuffled values in the same run.

#include "bench/support/MedianRatioReporter.h"
#include "bench/support/QtBenchMain.h"
#include "bench/support/StableSortPeer.h"
#include "gui/results/window/ResultsMath.h"
#include "gui/runtime/controls/grid/FlexGridModel.h"
#include "gui/runtime/text/Conversions.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

namespace
{

// Times two jobs over 30,000 generated rows: filling a grid and sorting it on one column, and
// working out a mean and a deviation for each group of three values. Each job has a leaner peer
// that reads the same table. The two tables are built on first use from fixed seeds, and the
// functions fetch them ahead of their timed loops so that the building is not counted. main then
// pairs the runs by name.
constexpr int kRows = 30000;
constexpr int kCols = 9;
constexpr int kSortCol = 6;
// Three runs of every location.
constexpr int kRuns = 3;

const std::vector<double>& ShuffledMeans()
{
    static const std::vector<double> means = []
    {
        std::mt19937 random(23);
        // Drawing whole hundredths and dividing by 100 gives values from -500.00 to 5000.00 with
        // at most two decimals. There are 550,001 possible values, so some of the 30,000 will be
        // equal.
        std::uniform_int_distribution<int> hundredths(-50000, 500000);
        std::vector<double> made;
        for (int i = 0; i < kRows; ++i)
            made.push_back(hundredths(random) / 100.0);
        return made;
    }();
    return means;
}

void FillAndSortGrid(benchmark::State& state)
{
    const auto& means = ShuffledMeans();
    for (auto _ : state)
    {
        // A new grid each time means the sort starts from the shuffled order; building and filling
        // it count towards the time.
        gui::FlexGridModel grid;
        grid.SetCols(kCols);
        // The extra row is row 0, which the fill leaves alone. Data starts at row 1, hence the row
        // - 1 when reading the means.
        grid.SetRows(kRows + 1);
        // Only column 6 differs from row to row. The other eight cells repeat their column's
        // label, such as c0, so one iteration writes 270,000 texts.
        for (int row = 1; row <= kRows; ++row)
            for (int col = 0; col < kCols; ++col)
                grid.SetTextMatrix(row, col,
                                   col == kSortCol
                                       ? gui::NumberText(means[static_cast<std::size_t>(row - 1)])
                                       : QStringLiteral("c%1").arg(col));
        grid.Sort(kSortCol, true);
        benchmark::DoNotOptimize(grid.TextMatrix(1, kSortCol));
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}

void StableSortOfParsedKeys(benchmark::State& state)
{
    std::vector<std::pair<double, int>> shuffled;
    // The keys are the doubles themselves, without a trip through text, each paired with its row
    // index.
    for (int i = 0; i < kRows; ++i)
        shuffled.emplace_back(ShuffledMeans()[static_cast<std::size_t>(i)], i);
    kyv::bench::StableSortKeyedRows(state, shuffled);
}

const std::vector<double>& Measurements()
{
    static const std::vector<double> values = []
    {
        std::mt19937 random(29);
        std::uniform_int_distribution<int> measured(50, 250);
        std::vector<double> made;
        // The list is flat: location j owns entries j * 3 to j * 3 + 2, so location 2 has 6, 7 and
        // 8.
        for (int i = 0; i < kRows * kRuns; ++i)
            made.push_back(measured(random));
        return made;
    }();
    return values;
}

// Per location: the rounded mean and the deviation about it, as the report.
void ReportStatistics(benchmark::State& state)
{
    const auto& values = Measurements();
    // One buffer serves all locations, which keeps allocation out of the loop. All its entries are
    // overwritten before StandardDeviation reads them.
    std::vector<double> location(kRuns);
    for (auto _ : state)
    {
        double total = 0;
        for (int j = 0; j < kRows; ++j)
        {
            double sum = 0;
            for (int k = 0; k < kRuns; ++k)
            {
                location[static_cast<std::size_t>(k)] =
                    values[static_cast<std::size_t>(j * kRuns + k)];
                sum += location[static_cast<std::size_t>(k)];
            }
            total += gui::ResultsMath::Round2(sum / kRuns) +
                     gui::ResultsMath::StandardDeviation(location);
        }
        benchmark::DoNotOptimize(total);
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}

// Per location: Welford's one-pass mean and deviation.
void WelfordStatistics(benchmark::State& state)
{
    const auto& values = Measurements();
    for (auto _ : state)
    {
        double total = 0;
        for (int j = 0; j < kRows; ++j)
        {
            double mean = 0;
            double squares = 0;
            for (int k = 0; k < kRuns; ++k)
            {
                const double value = values[static_cast<std::size_t>(j * kRuns + k)];
                const double delta = value - mean;
                mean += delta / (k + 1);
                // One factor uses the mean before this value and the other the mean after it, so
                // this must follow the update. For 60, 90, 120 the mean goes 60, 75, 90 and
                // squares goes 0, 450, 1800, giving a deviation of sqrt(1800 / 2) = 30.
                squares += delta * (value - mean);
            }
            // Dividing by the runs less one needs at least two runs; a single run would give 0 /
            // 0.
            total += mean + std::sqrt(squares / (kRuns - 1));
        }
        benchmark::DoNotOptimize(total);
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}

BENCHMARK(FillAndSortGrid)->Repetitions(5)->Unit(benchmark::kMillisecond);
BENCHMARK(StableSortOfParsedKeys)->Repetitions(5)->Unit(benchmark::kMillisecond);
BENCHMARK(ReportStatistics)->Repetitions(5)->Unit(benchmark::kMillisecond);
BENCHMARK(WelfordStatistics)->Repetitions(5)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    kyv::bench::MedianRatioReporter reporter({
        {"FlexGridModel, 30,000 x 9 filled and sorted / std::stable_sort of parsed keys",
         "FillAndSortGrid/repeats:5", "StableSortOfParsedKeys/repeats:5"},
        {"Report statistics of 30,000 locations x 3 runs / one-pass Welford",
         "ReportStatistics/repeats:5", "WelfordStatistics/repeats:5"},
    });
    return kyv::bench::RunWidgetBenchmarks(argc, argv, reporter);
}
