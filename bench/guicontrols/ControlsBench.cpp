// The tree control and the list view against their plain peers. Both sides
// of a pair do the same work on the same data in the same run, on one
// thread: the tree builds a fail list's burst of keyed nodes and finds each
// by key; the list sorts its rows by a number read once per row.

#include "bench/support/MedianRatioReporter.h"
#include "bench/support/QtBenchMain.h"
#include "bench/support/StableSortPeer.h"
#include "gui/runtime/controls/listview/ListModel.h"
#include "gui/runtime/controls/tree/TreeControl.h"
#include "gui/runtime/text/Conversions.h"

#include <QHash>
#include <QTreeWidget>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <numeric>
#include <random>
#include <vector>

namespace
{

constexpr int kNodes = 5000;
constexpr int kRows = 10000;

// The 5,000 keys are distinct, since 100003 is prime and i stays below it; a repeated key would
// leave fewer nodes to find than were added. For i = 13 the product is 102947, so the key is
// "R2944".
const QStringList& Keys()
{
    static const QStringList keys = []
    {
        QStringList made;
        for (int i = 0; i < kNodes; ++i)
            made << QStringLiteral("R%1").arg(i * 7919 % 100003);
        return made;
    }();
    return keys;
}

void TreeControlKeyedNodes(benchmark::State& state)
{
    for (auto _ : state)
    {
        // The tree is made and destroyed inside the loop, so each pass adds to an empty tree and
        // its teardown is timed, as it is for the peer.
        gui::TreeControl tree("theInspectionTreeView");
        gui::TreeModel& nodes = tree.Nodes();
        gui::TreeNode& failed = nodes.Add(nullptr, "Failed Components", "Failed Components");
        for (const QString& key : Keys())
            nodes.Add(&failed, key, key + QStringLiteral("\tMissing"), 4);
        std::int64_t found = 0;
        // The lookups start only when all nodes are in. Each node found is a leaf and counts 1, so
        // the sum comes to 5,000.
        for (const QString& key : Keys())
            found += nodes.Item(key).Children() == 0;
        benchmark::DoNotOptimize(found);
    }
    state.SetItemsProcessed(state.iterations() * kNodes);
}
// The repetition count becomes part of the reported name as "/repeats:5", and main pairs the
// benchmarks by that full name.
BENCHMARK(TreeControlKeyedNodes)->Repetitions(5)->Unit(benchmark::kMillisecond);

void QTreeWidgetWithHash(benchmark::State& state)
{
    for (auto _ : state)
    {
        QTreeWidget tree;
        // QTreeWidget has no lookup by key, so the hash supplies it. It holds plain pointers; the
        // items belong to the tree through their parent.
        QHash<QString, QTreeWidgetItem*> byKey;
        auto* failed = new QTreeWidgetItem(&tree, QStringList{"Failed Components"});
        for (const QString& key : Keys())
        {
            auto* item =
                new QTreeWidgetItem(failed, QStringList{key + QStringLiteral("\tMissing")});
            byKey.insert(key, item);
        }
        std::int64_t found = 0;
        // value() gives a null pointer for an unknown key, so the call through it relies on every
        // key having been inserted above.
        for (const QString& key : Keys())
            found += byKey.value(key)->childCount() == 0;
        benchmark::DoNotOptimize(found);
    }
    state.SetItemsProcessed(state.iterations() * kNodes);
}
BENCHMARK(QTreeWidgetWithHash)->Repetitions(5)->Unit(benchmark::kMillisecond);

// File sizes in a shuffled order, as texts.
const std::vector<QString>& Sizes()
{
    // The fixed seed and the single static copy give both sides the same rows in the same order.
    // Sizes may repeat.
    static const std::vector<QString> sizes = []
    {
        std::vector<QString> made;
        std::mt19937 random(7);
        std::uniform_int_distribution<int> size(0, 50'000'000);
        for (int i = 0; i < kRows; ++i)
            made.push_back(QString::number(size(random)));
        return made;
    }();
    return sizes;
}

void ListViewSortByNumber(benchmark::State& state)
{
    gui::ListModel items;
    for (int i = 0; i < kRows; ++i)
    {
        gui::ListItem& item =
            items.Add(QStringLiteral("Row%1").arg(i), QStringLiteral("f%1").arg(i));
        items.SetSubItem(item, 1, Sizes()[static_cast<std::size_t>(i)]);
    }
    // The reset goes through SortBy too, so AppValue() must rise in the order the rows were added
    // for the shuffled order to come back.
    const auto byAdding = [](const gui::ListItem& item)
    { return static_cast<double>(item.AppValue()); };
    const auto bySize = [](const gui::ListItem& item) { return gui::Val(item.SubItem(1)); };
    for (auto _ : state)
    {
        // Without the reset every pass after the first would sort rows already in order. It is a
        // full sort itself, so the clock stops for it.
        state.PauseTiming();
        items.SortBy(byAdding, false); // back to the shuffled order
        state.ResumeTiming();
        items.SortBy(bySize, false);
        benchmark::DoNotOptimize(items.Item(1).AppValue());
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(ListViewSortByNumber)->Repetitions(5)->Unit(benchmark::kMillisecond);

void StableSortOfConvertedKeys(benchmark::State& state)
{
    std::vector<std::pair<double, int>> shuffled;
    // The texts are converted here, outside the timed sort, and each key carries its row's index.
    for (int i = 0; i < kRows; ++i)
        shuffled.emplace_back(Sizes()[static_cast<std::size_t>(i)].toDouble(), i);
    kyv::bench::StableSortKeyedRows(state, shuffled);
}
BENCHMARK(StableSortOfConvertedKeys)->Repetitions(5)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // Each entry is a title, the measured benchmark and its peer. The names must match the
    // registrations above, suffix included.
    kyv::bench::MedianRatioReporter reporter({
        {"tree control, 5,000 keyed nodes added and found / QTreeWidget with QHash",
         "TreeControlKeyedNodes/repeats:5", "QTreeWidgetWithHash/repeats:5"},
        {"list view, 10,000 rows sorted by a number / std::stable_sort of converted keys",
         "ListViewSortByNumber/repeats:5", "StableSortOfConvertedKeys/repeats:5"},
    });
    return kyv::bench::RunWidgetBenchmarks(argc, argv, reporter);
}
