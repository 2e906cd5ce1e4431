// ListViewMod.LVSortC against std::stable_sort. Both sides sort the same
// shuffled rows in the same run: the helper reads each row's cell once,
// converts it, and orders the rows by the comparison over those values; the
// peer sorts (key, row) pairs whose keys were converted beforehand.

#include "bench/support/MedianRatioReporter.h"
#include "bench/support/QtBenchMain.h"
#include "bench/support/StableSortPeer.h"
#include "gui/dialogs/lists/ListViewMod.h"
#include "gui/runtime/controls/listview/ListViewControl.h"
#include "gui/runtime/files/FileDates.h"

#include <QDateTime>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <vector>

namespace
{

// Times sorting a filled list view against sorting ready-made numeric keys, once for a column of
// numbers and once for a column of dates. One table of generated cell texts feeds both sides: Fill
// copies it into the list's sub-items, while the peer turns it into doubles before its timing
// starts. The reporter in main looks the results up by run name, so the registrations and the
// strings there have to change together.
constexpr int kRows = 10000;

struct Cells
{
    std::vector<QString> sizes;
    std::vector<QString> dates;
};

// Built on the first call and then kept; the fixed seed gives the same texts in every run.
const Cells& ShuffledCells()
{
    static const Cells cells = []
    {
        Cells made;
        std::mt19937 random(11);
        // Sizes go past the 32-bit range; a double still holds whole numbers of this size exactly.
        std::uniform_int_distribution<long long> size(0, 6'000'000'000LL);
        // Ten years of 365 days make 5,256,000 minutes, so the dates run from the start of 2016 to
        // 29 December 2025.
        std::uniform_int_distribution<int> minutes(0, 10 * 365 * 24 * 60);
        const QDateTime start(QDate(2016, 1, 1), QTime(0, 0));
        for (int i = 0; i < kRows; ++i)
        {
            made.sizes.push_back(QString::number(size(random)));
            made.dates.push_back(gui::DateTimeText(start.addSecs(60LL * minutes(random))));
        }
        return made;
    }();
    return cells;
}

void Fill(gui::ListViewControl& list)
{
    gui::ListModel& rows = list.ListItems();
    for (int i = 0; i < kRows; ++i)
    {
        gui::ListItem& row = rows.Add(QStringLiteral("Row%1").arg(i), QStringLiteral("f%1").arg(i));
        // Sub-item 1 takes the size and 2 the date, the column numbers the registrations pass to
        // LVSortC.
        rows.SetSubItem(row, 1, ShuffledCells().sizes[static_cast<std::size_t>(i)]);
        rows.SetSubItem(row, 2, ShuffledCells().dates[static_cast<std::size_t>(i)]);
    }
}

void LVSortC(benchmark::State& state, int column, int kind)
{
    gui::ListViewControl list("theListView");
    Fill(list);
    const auto byAdding = [](const gui::ListItem& row)
    { return static_cast<double>(row.AppValue()); };
    for (auto _ : state)
    {
        // Without this reset, every iteration after the first would be given rows already in
        // order. The clock is stopped because the reset is itself a sort.
        state.PauseTiming();
        list.ListItems().SortBy(byAdding, false); // back to the shuffled order
        state.ResumeTiming();
        gui::ListViewMod::LVSortC(list, column, kind, 0);
        benchmark::DoNotOptimize(list.ListItems().Item(1).AppValue());
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}

void StableSortOfConvertedKeys(benchmark::State& state, bool dates)
{
    std::vector<std::pair<double, int>> shuffled;
    for (int i = 0; i < kRows; ++i)
    {
        const auto row = static_cast<std::size_t>(i);
        // A date text that does not parse gets key 0, so the row still takes part.
        const double key = dates ? gui::ParseDateText(ShuffledCells().dates[row]).value_or(0)
                                 : ShuffledCells().sizes[row].toDouble();
        shuffled.emplace_back(key, i);
    }
    kyv::bench::StableSortKeyedRows(state, shuffled);
}

// The label becomes part of the run name, here LVSortC/ByNumber/repeats:5.
BENCHMARK_CAPTURE(LVSortC, ByNumber, 1, gui::ListViewMod::kSortByNumber)
    ->Repetitions(5)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(StableSortOfConvertedKeys, Numbers, false)
    ->Repetitions(5)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(LVSortC, ByDate, 2, gui::ListViewMod::kSortByDate)
    ->Repetitions(5)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(StableSortOfConvertedKeys, Dates, true)
    ->Repetitions(5)
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    kyv::bench::MedianRatioReporter reporter({
        {"LVSortC, 10,000 rows by number / std::stable_sort of converted keys",
         "LVSortC/ByNumber/repeats:5", "StableSortOfConvertedKeys/Numbers/repeats:5"},
        {"LVSortC, 10,000 rows by date / std::stable_sort of converted keys",
         "LVSortC/ByDate/repeats:5", "StableSortOfConvertedKeys/Dates/repeats:5"},
    });
    return kyv::bench::RunWidgetBenchmarks(argc, argv, reporter);
}
