// The engineering window's two trees on the fake engine in process, each
// against a plain peer holding the same records, in the same run:
// - the results tree's passed root opened over 50,000 passed locations (one
//   node each, fetched from the engine at the opening) against the same
//   records pushed into a std::vector;
// - the grouped error list of 10,000 failures over 100 device types against
//   the same grouping into a hash of groups with their counted texts;
// - the board tree of 50,000 locations over 2,000 part numbers and 2,000
//   device types built and fully opened (every branch fetched) against a
//   QTreeWidget filled with the same nodes directly.

#include "FakeConnection.h"
#include "FakeEngine.h"

#include "bench/support/MedianRatioReporter.h"
#include "bench/support/QtBenchMain.h"
#include "gui/engineer/window/frmEngineer.h"
#include "gui/runtime/engine/EngineSession.h"
#include "gui/runtime/globals/Globals.h"

#include "Veskor/VeskorTypes.h"

#include <QHash>
#include <QTreeWidget>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace
{

using guitest::OutI4;
using kyv::bus::recording::RecordedCall;

// Must equal kLocations: the passed list takes its names from the board's locations but its error
// texts and item count from this number.
constexpr int kPassed = 50000;
constexpr int kFailures = 10000;
constexpr int kFailureGroups = 100;
constexpr int kLocations = 50000;
// 50,000 locations over 2,000 part numbers gives each part 25 locations.
constexpr int kPartNumbers = 2000;

QString Numbered(const char* prefix, int i)
{
    return QString::fromLatin1(prefix) + QString::number(i);
}

// Packs the texts as the engine's lists are passed here: an array of variants, each holding one
// string. An empty list gives an array of no elements.
kyv::com::Variant TextList(const QStringList& texts)
{
    kyv::com::SafeArray array(kyv::com::VT_VARIANT, static_cast<std::size_t>(texts.size()));
    for (qsizetype i = 0; i < texts.size(); ++i)
        array.Set(static_cast<std::size_t>(i),
                  kyv::com::Variant(kyv::com::Bstr(texts[i].toStdString())));
    return kyv::com::Variant(array);
}

// A list of one algorithm record. Its key letters are the start of the board's type names, such as
// "pa_p17".
kyv::com::Variant AlgorithmList()
{
    sAlgorithm record{};
    record.name = kyv::com::Bstr("Paste");
    record.keyLetters = kyv::com::Bstr("pa");
    kyv::com::SafeArray array(kyv::com::VT_VARIANT, 1);
    array.Set(0, kyv::com::Variant(ToRecord(record)));
    return kyv::com::Variant(array);
}

// The board: location i has part number i % 2000 and device type
// "pa_" + its part number.
struct Board
{
    Board()
    {
        for (int i = 0; i < kLocations; ++i)
            locations << Numbered("r", i);
        for (int p = 0; p < kPartNumbers; ++p)
        {
            // Part number and device type share the index p, so "P17" belongs with "pa_p17".
            partNumbers << Numbered("P", p);
            types << Numbered("pa_p", p);
        }
        // Location r2017 falls to part 2017 % 2000 = 17, so "P17" collects r17, r2017 and so on up
        // to r48017.
        for (int i = 0; i < kLocations; ++i)
            byPart[partNumbers[i % kPartNumbers]] << locations[i];
        // The answers are packed ahead of time, so that the fake engine only looks one up while
        // the clock runs. A type has the same locations as its part, so both maps hold the same
        // list.
        for (int p = 0; p < kPartNumbers; ++p)
        {
            byPartList.insert(partNumbers[p], TextList(byPart[partNumbers[p]]));
            byTypeList.insert(types[p], byPartList.value(partNumbers[p]));
        }
        locationList = TextList(locations);
    }
    QStringList locations;
    QStringList partNumbers;
    QStringList types;
    QHash<QString, QStringList> byPart;
    QHash<QString, kyv::com::Variant> byPartList;
    QHash<QString, kyv::com::Variant> byTypeList;
    kyv::com::Variant locationList;
};

// Built once and never changed. The callback set in ScriptBoard keeps a reference to it, which
// stays good because the static outlives the benchmarks.
const Board& TheBoard()
{
    static const Board board;
    return board;
}

// The fake engine taken as the engine object, with the engineering window;
// made once.
struct InProcess
{
    // The order matters: the drives folder and its variable are set and the session is taken
    // first, so that all of them are in place when the window is constructed.
    InProcess()
    {
        // The process id in the name keeps two runs at the same time out of each other's folder.
        const auto drives = std::filesystem::temp_directory_path() /
                            ("kyv-bench-engineer-trees-" + std::to_string(::getpid()));
        std::filesystem::create_directories(drives / "c" / "zqx" / "log");
        ::setenv("KYV_DRIVES", drives.c_str(), 1);
        gui::EngineSession::Take(connection.CreateObject());
        window = std::make_unique<gui::frmEngineer>();
    }
    // Declared before the connection, which is initialised with a reference to it; members are
    // built in the order they are declared.
    guitest::FakeEngine engine;
    guitest::FakeConnection connection{engine};
    std::unique_ptr<gui::frmEngineer> window;
};

// The benchmarks that use the window share this one instance and its fake engine, so each scripts
// the answers it needs before its loop.
InProcess& TheEngine()
{
    // The pointer is never deleted, so the window's destructor does not run during static
    // teardown, after main has returned.
    static InProcess* inProcess = new InProcess(); // lives to the program's end
    return *inProcess;
}

// A missing input and one that is not a string both come back as empty text, which the location
// callback in ScriptBoard answers with the whole board.
QString InputText(const RecordedCall& call, const char* name)
{
    const kyv::com::Variant* value = call.Input(name);
    return value && value->Type() == kyv::com::VT_BSTR
               ? QString::fromStdString(value->GetBstr().str())
               : QString();
}

// The lists run in parallel: entry i of each describes the same component. The passed case gives
// no groups at all.
void ScriptInspectedList(guitest::FakeEngine& engine, const QStringList& names,
                         const QStringList& errors, const QStringList& groups)
{
    engine.Returns("IActionOnFailure::GetInspectedList", {{"passedFailedList", TextList(names)},
                                                          {"errorList", TextList(errors)},
                                                          {"partList", TextList(groups)}});
}

void PassedRootExpand(benchmark::State& state)
{
    InProcess& c = TheEngine();
    const QStringList names = TheBoard().locations;
    // One error text per name, so the two lists have the same length.
    ScriptInspectedList(c.engine, names, QStringList(kPassed, QString()), {});
    gui::systemState = kyvWaitingForBoard;
    gui::TreeControl& tree = *c.window->theInspectionTreeView_;
    for (auto _ : state)
    {
        // Closing and emptying the tree is not part of the opening being measured. The call record
        // is cleared here too, so it does not grow from pass to pass.
        state.PauseTiming();
        c.window->ClearInspectionListTree();
        c.engine.ClearCalls();
        // Looked up again after each clear, so the reference belongs to the tree as it now stands.
        gui::TreeNode& passed = tree.Nodes().Item(QStringLiteral("Passed Components"));
        state.ResumeTiming();
        // The opening is what fetches the nodes, so this one call is the measured work.
        tree.SetExpanded(passed, true);
        benchmark::DoNotOptimize(passed.Children());
    }
    state.SetItemsProcessed(state.iterations() * kPassed);
}

struct Record
{
    QString name;
    QString error;
    QString group;
};

void VectorInsert(benchmark::State& state)
{
    const QStringList& names = TheBoard().locations;
    for (auto _ : state)
    {
        // No space is reserved, so the vector's regrowth is part of the peer's time. The names are
        // shared QString copies, so no characters are copied.
        std::vector<Record> records;
        for (const QString& name : names)
            records.push_back({name, QString(), QString()});
        benchmark::DoNotOptimize(records.data());
    }
    state.SetItemsProcessed(state.iterations() * kPassed);
}

// Failure 250 goes to group 250 % 100 = 50, "pa_type50". Each of the 100 groups gets 100 failures,
// and neighbours in the list never share a group.
struct Failures
{
    Failures()
    {
        for (int i = 0; i < kFailures; ++i)
        {
            names << Numbered("r", i);
            errors << QStringLiteral("Low Volume.");
            groups << Numbered("pa_type", i % kFailureGroups);
        }
    }
    QStringList names;
    QStringList errors;
    QStringList groups;
};

const Failures& TheFailures()
{
    static const Failures failures;
    return failures;
}

void GroupedGetErrors(benchmark::State& state)
{
    InProcess& c = TheEngine();
    const Failures& f = TheFailures();
    ScriptInspectedList(c.engine, f.names, f.errors, f.groups);
    // The limit equals the number of failures scripted, so it leaves room for the whole list.
    c.engine.Returns("IActionOnFailure::GetMaxErrorsForDisplay",
                     {OutI4("MaxErrorsForDisplay", kFailures)});
    c.engine.Returns("ICalibration::GetDisplayByPartNumberStatus",
                     {OutI4("DisplayByPartNumber", 1)});
    for (auto _ : state)
    {
        state.PauseTiming();
        c.window->ClearInspectionListTree();
        c.engine.ClearCalls();
        state.ResumeTiming();
        c.window->GetErrors(true);
        benchmark::DoNotOptimize(c.window->theInspectionTreeView_->Nodes().Count());
    }
    state.SetItemsProcessed(state.iterations() * kFailures);
}

void HashGrouping(benchmark::State& state)
{
    const Failures& f = TheFailures();
    for (auto _ : state)
    {
        QHash<QString, std::pair<int, std::vector<QString>>> groups;
        for (qsizetype i = 0; i < f.names.size(); ++i)
        {
            // The first failure of a group creates its entry with a count of 0 and no rows, so the
            // increment below needs no special case.
            auto& group = groups[f.groups[i]];
            ++group.first;
            group.second.push_back(f.names[i] + QStringLiteral("\t") + f.errors[i]);
        }
        QStringList texts;
        // Makes one text per group, such as "(100)  pa_type50". The hash gives the groups in no
        // fixed order, which does not matter because only the work is measured.
        for (auto it = groups.cbegin(); it != groups.cend(); ++it)
            texts << QStringLiteral("(") + QString::number(it.value().first) +
                         QStringLiteral(")  ") + it.key();
        benchmark::DoNotOptimize(texts.data());
    }
    state.SetItemsProcessed(state.iterations() * kFailures);
}

void ScriptBoard(guitest::FakeEngine& engine)
{
    const Board& board = TheBoard();
    engine.Returns("IBoard::GetBoardTemplate", {guitest::Out("boardTemplate", "bench")});
    engine.Returns("IDatabase::GetCurrentDatabaseName", {guitest::Out("pbstrDatabase", "DB")});
    engine.Returns("IDatabase::GetShapes", {{"shapes", TextList({QStringLiteral("0603")})}});
    engine.Returns("IDatabase::GetPartNumbers", {{"partNumbers", TextList(board.partNumbers)}});
    engine.Returns("IFiducial::GetFiducialCount", {OutI4("fiducialCount", 2)});
    engine.Returns("IAlgorithm::GetPrimaryAlgorithms", {{"algorithms", AlgorithmList()}});
    engine.Returns("IAlgorithm::GetAlgorithms", {{"algorithms", TextList(board.types)}});
    // An empty descriptor means all locations. Otherwise the part numbers are tried first, then
    // the types; "P..." and "pa_p..." cannot collide, so the order of the two does not change the
    // answer. An unknown descriptor gets a default variant.
    engine.AnswersBy("IDatabase::GetAssociatedLocations",
                     [&board](RecordedCall& call)
                     {
                         const QString descriptor = InputText(call, "descriptor");
                         if (descriptor.isEmpty())
                             call.SetOutput("locations", board.locationList);
                         else if (const auto it = board.byPartList.find(descriptor);
                                  it != board.byPartList.end())
                             call.SetOutput("locations", it.value());
                         else
                             call.SetOutput("locations", board.byTypeList.value(descriptor));
                     });
}

// The node is opened before its children are counted, because opening may fetch them. A child is
// visited only if it already reports children, so an unfetched branch must show at least one to be
// opened here. The recursion goes as deep as the tree.
void OpenAll(gui::TreeControl& tree, gui::TreeNode& node)
{
    tree.SetExpanded(node, true);
    for (int i = 0; i < node.Children(); ++i)
        if (node.Child(i)->Children() > 0)
            OpenAll(tree, *node.Child(i));
}

void BoardTreeBuildAndOpen(benchmark::State& state)
{
    InProcess& c = TheEngine();
    ScriptBoard(c.engine);
    gui::autoAssignToPartNumAlg = true;
    gui::TreeControl& tree = *c.window->theTreeView;
    int nodes = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        c.engine.ClearCalls();
        state.ResumeTiming();
        c.window->PopulateBoardTreeView();
        OpenAll(tree, tree.Nodes().Item(QStringLiteral("b")));
        // The groups are opened by key as well, so their contents are fetched even if the walk
        // from the root passed them over for showing no children. Item must find all three keys
        // after the tree is populated.
        for (const char* group : {"tshape", "tpart", "tlocation"})
            OpenAll(tree, tree.Nodes().Item(QString::fromLatin1(group)));
        nodes = tree.Nodes().Count();
        benchmark::DoNotOptimize(nodes);
    }
    // Both sides report their node count, so a reader can see whether the two trees are of like
    // size. The variable sits outside the loop to hold the last pass's count.
    state.counters["nodes"] = nodes;
}

// The tree comes to 104,009 nodes: 9 fixed ones, 2,000 types, 2,000 part numbers, and the 50,000
// locations twice, once under their parts and once under the deposit branch.
void QTreeWidgetFill(benchmark::State& state)
{
    const Board& board = TheBoard();
    int nodes = 0;
    for (auto _ : state)
    {
        QTreeWidget tree;
        auto* root = new QTreeWidgetItem(&tree, {QStringLiteral("Board - bench")});
        auto* trained = new QTreeWidgetItem(root, {QStringLiteral("Trained")});
        // The result can be dropped because the parent given to the constructor owns the item.
        new QTreeWidgetItem(root, {QStringLiteral("1")});
        new QTreeWidgetItem(root, {QStringLiteral("2")});
        auto* database = new QTreeWidgetItem(root, {QStringLiteral("(DB)")});
        auto* folder = new QTreeWidgetItem(database, {QStringLiteral("Paste")});
        for (const QString& type : board.types)
            new QTreeWidgetItem(folder, {type});
        new QTreeWidgetItem(trained, {QStringLiteral("Assigned By Shape")});
        auto* byPart = new QTreeWidgetItem(trained, {QStringLiteral("Assigned By Part No")});
        auto* byDeposit = new QTreeWidgetItem(trained, {QStringLiteral("Assigned By Deposit")});
        for (const QString& part : board.partNumbers)
        {
            auto* item = new QTreeWidgetItem(byPart, {part});
            for (const QString& location : board.byPart.value(part))
                new QTreeWidgetItem(item, {location});
        }
        for (const QString& location : board.locations)
            new QTreeWidgetItem(byDeposit, {location});
        // The order is by text, not by number, so "P10" comes before "P2".
        byPart->sortChildren(0, Qt::AscendingOrder);
        byDeposit->sortChildren(0, Qt::AscendingOrder);
        tree.expandAll();
        // Reset in each pass, since the variable outlives the loop body. The count that follows is
        // timed with the fill.
        nodes = 0;
        for (QTreeWidgetItemIterator it(&tree); *it; ++it)
            ++nodes;
        benchmark::DoNotOptimize(nodes);
    }
    state.counters["nodes"] = nodes;
}

BENCHMARK(PassedRootExpand)->Repetitions(5)->Unit(benchmark::kMillisecond);
BENCHMARK(VectorInsert)->Repetitions(5)->Unit(benchmark::kMillisecond);
BENCHMARK(GroupedGetErrors)->Repetitions(5)->Unit(benchmark::kMillisecond);
BENCHMARK(HashGrouping)->Repetitions(5)->Unit(benchmark::kMillisecond);
// One build per repetition, three times over. Both settings enter the reported name, as
// "/iterations:1/repeats:3".
BENCHMARK(BoardTreeBuildAndOpen)->Repetitions(3)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(QTreeWidgetFill)->Repetitions(3)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // The names carry the suffixes that the registrations produce, so a change to Repetitions or
    // Iterations above has to be made here too.
    kyv::bench::MedianRatioReporter reporter({
        {"Passed root opened over 50,000 locations / std::vector insert",
         "PassedRootExpand/repeats:5", "VectorInsert/repeats:5"},
        {"Grouped GetErrors of 10,000 failures / hash grouping", "GroupedGetErrors/repeats:5",
         "HashGrouping/repeats:5"},
        {"Board tree of 50,000 locations built and opened / QTreeWidget fill",
         "BoardTreeBuildAndOpen/iterations:1/repeats:3", "QTreeWidgetFill/iterations:1/repeats:3"},
    });
    return kyv::bench::RunWidgetBenchmarks(argc, argv, reporter);
}
