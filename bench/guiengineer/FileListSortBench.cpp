// Sorting the engineering window's file list by name, size and date through
// its column clicks (the list view's model) against std::stable_sort of the
// same 10,000 entries on keys converted once. Both sides sort by the three
// columns in turn, in the order the clicks flip to, within the same run.

#include "bench/support/MedianRatioReporter.h"
#include "bench/support/QtBenchMain.h"
#include "gui/engineer/window/frmEngineer.h"
#include "gui/runtime/files/FileDates.h"

#include <benchmark/benchmark.h>

#include <QString>

#include <algorithm>
#include <random>
#include <vector>

namespace
{

constexpr int kEntries = 10000;

struct Entry
{
    QString name;
    long long size = 0;
    QString date;
};

// The same entries for both sides, in a shuffled order.
const std::vector<Entry>& Entries()
{
    static const std::vector<Entry> entries = []
    {
        std::vector<Entry> made;
        // The raw generator output is used with remainders, not a library distribution, so the
        // entries are the same with any standard library.
        std::mt19937 random(20260301);
        const QDateTime start(QDate(2020, 1, 1), QTime(0, 0));
        for (int i = 0; i < kEntries; ++i)
        {
            // Up to 2,628,000 minutes, five years of 365 days. This draw comes first, then name
            // and size in that order, because braces evaluate left to right.
            const int minutes = static_cast<int>(random() % (60 * 24 * 365 * 5));
            // Names are padded to five digits, so 42 gives "board00042". Two entries can draw the
            // same name.
            made.push_back({QStringLiteral("board%1").arg(random() % 100000, 5, 10, QChar(u'0')),
                            static_cast<long long>(random() % 50000000),
                            gui::DateTimeText(start.addSecs(60LL * minutes))});
        }
        return made;
    }();
    return entries;
}

void ColumnClicks(benchmark::State& state)
{
    gui::frmEngineer window;
    gui::ListModel& rows = window.theListView->ListItems();
    for (const char* header : {"File Name", "Size", "Date"})
        rows.AddColumn(QString::fromLatin1(header));
    long long row = 0;
    for (const Entry& entry : Entries())
    {
        // The row key comes from a counter because names may repeat. The name is the row's own
        // text, column 0; size and date follow as 1 and 2.
        gui::ListItem& item = rows.Add(QStringLiteral("Row") + QString::number(row++), entry.name);
        rows.SetSubItem(item, 1, QString::number(entry.size));
        rows.SetSubItem(item, 2, entry.date);
    }
    for (auto _ : state)
    {
        // No reset between clicks: each sort starts from the order the last one left, as on the
        // peer's side.
        for (int column = 0; column < 3; ++column)
            window.theListView_ColumnClick(column);
        benchmark::DoNotOptimize(rows.Item(1).Text());
    }
    state.SetItemsProcessed(state.iterations() * kEntries * 3);
}

struct Keyed
{
    QString name;
    long long size = 0;
    double date = 0;
};

void StableSortOnConvertedKeys(benchmark::State& state)
{
    std::vector<Keyed> keyed;
    // A date text that cannot be parsed would get the key 0.
    for (const Entry& entry : Entries())
        keyed.push_back({entry.name, entry.size, gui::ParseDateText(entry.date).value_or(0)});
    // Flips before each sort and lives across passes. With three sorts a pass, the first runs name
    // descending, size ascending, date descending, and the next pass the reverse.
    bool descending = false;
    const auto sortBy = [&keyed, &descending](auto key)
    {
        descending = !descending;
        // Descending swaps the operands instead of negating the result, so equal keys still
        // compare as not less and keep their order.
        std::stable_sort(keyed.begin(), keyed.end(),
                         [&key, descending](const Keyed& a, const Keyed& b)
                         { return descending ? key(b) < key(a) : key(a) < key(b); });
    };
    for (auto _ : state)
    {
        // Returns a reference so that comparing names copies no strings.
        sortBy([](const Keyed& k) -> const QString& { return k.name; });
        sortBy([](const Keyed& k) { return k.size; });
        sortBy([](const Keyed& k) { return k.date; });
        benchmark::DoNotOptimize(keyed.front().name);
    }
    state.SetItemsProcessed(state.iterations() * kEntries * 3);
}

BENCHMARK(ColumnClicks)->Repetitions(5)->Unit(benchmark::kMillisecond);
BENCHMARK(StableSortOnConvertedKeys)->Repetitions(5)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // These names must match the registrations above, repetition suffix included.
    kyv::bench::MedianRatioReporter reporter({
        {"File list sort by name, size, date, 10,000 entries / std::stable_sort on keys",
         "ColumnClicks/repeats:5", "StableSortOnConvertedKeys/repeats:5"},
    });
    return kyv::bench::RunWidgetBenchmarks(argc, argv, reporter);
}
