// The machine I/O page's poll, measured against its plain peers:
//   - GetMachineIOValues through the set-up client over the bus (the fake
//     engine served on the session bus by this program) against the same
//     call to the same fake engine in process;
//   - one poll tick's update of the page's two grids (16 inputs and 53
//     outputs, as the PLC reports them), one value changed, repainting only
//     the changed cells, against a rebuild of both grids from the names.

#include "FakeConnection.h"
#include "FakeEngine.h"
#include "FakeEngineServer.h"

#include "bench/support/MedianRatioReporter.h"
#include "bench/support/QtBenchMain.h"
#include "gui/runtime/controls/grid/FlexGrid.h"
#include "gui/runtime/engine/BusEngine.h"
#include "gui/runtime/engine/EngineSession.h"
#include "gui/setup/client/SetupClient.h"
#include "gui/setup/machineio/MachineIOGrid.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

namespace
{

constexpr int kInputs = 16;
constexpr int kOutputs = 53;

QStringList Names(const char* prefix, int count)
{
    QStringList names;
    for (int i = 0; i < count; ++i)
        names.append(QStringLiteral("%1 %2").arg(QLatin1String(prefix)).arg(i));
    return names;
}

std::vector<std::int32_t> Values(int count, int activeEvery)
{
    std::vector<std::int32_t> values(static_cast<std::size_t>(count), 0);
    for (int i = 0; i < count; i += activeEvery)
        values[static_cast<std::size_t>(i)] = 1;
    return values;
}

void ScriptMachineIO(guitest::FakeEngine& engine)
{
    engine.Returns(
        "ICalibration::GetMachineIOValues",
        {{"inputValues", kyv::com::Variant(kyv::com::SafeArray::OfI4(Values(kInputs, 3)))},
         {"outputValues", kyv::com::Variant(kyv::com::SafeArray::OfI4(Values(kOutputs, 5)))}});
}

// The fake engine served on the session bus, made once.
struct Served
{
    Served() { ScriptMachineIO(engine); }
    guitest::FakeEngine engine;
    guitest::FakeEngineServer server{engine};
};

Served& TheServed()
{
    static Served* served = new Served(); // lives to the program's end
    return *served;
}

void PollOnce(benchmark::State& state)
{
    const gui::SetupClient client;
    for (auto _ : state)
    {
        const gui::SetupClient::MachineIOValues values = client.GetMachineIOValues();
        benchmark::DoNotOptimize(values.outputs.data());
    }
    state.SetItemsProcessed(state.iterations());
}

void GetMachineIOValuesOverTheBus(benchmark::State& state)
{
    Served& served = TheServed();
    gui::BusEngineConnection connection;
    gui::EngineSession::Take(connection.CreateObject());
    PollOnce(state);
    gui::EngineSession::Drop();
    served.engine.ClearCalls();
}
BENCHMARK(GetMachineIOValuesOverTheBus)->Repetitions(5)->UseRealTime();

void GetMachineIOValuesInProcess(benchmark::State& state)
{
    guitest::FakeEngine engine;
    ScriptMachineIO(engine);
    guitest::FakeConnection connection{engine};
    gui::EngineSession::Take(connection.CreateObject());
    PollOnce(state);
    gui::EngineSession::Drop();
}
BENCHMARK(GetMachineIOValuesInProcess)->Repetitions(5)->UseRealTime();

// The page's two grids with their names and first values.
struct Grids
{
    Grids()
    {
        Fill(Values(kInputs, 3), Values(kOutputs, 5));
        inputGrid.SetRowCol(7, 0);
    }
    void Fill(const std::vector<std::int32_t>& inputValues,
              const std::vector<std::int32_t>& outputValues)
    {
        inputs.InsertMachineNames(inputNames);
        outputs.InsertMachineNames(outputNames);
        inputs.InsertMachineValues(inputValues);
        outputs.InsertMachineValues(outputValues);
    }
    const QStringList inputNames = Names("Input", kInputs);
    const QStringList outputNames = Names("Output", kOutputs);
    gui::FlexGrid inputGrid{"flxMachineInputs"};
    gui::FlexGrid outputGrid{"flxMachineOutputs"};
    gui::MachineIOGrid inputs{inputGrid};
    gui::MachineIOGrid outputs{outputGrid};
};

// Each tick one output flips, as when an output is switched from the page.
template <class Update> void RunTicks(benchmark::State& state, Update update)
{
    Grids grids;
    const std::vector<std::int32_t> inputValues = Values(kInputs, 3);
    std::vector<std::int32_t> outputValues = Values(kOutputs, 5);
    std::size_t flip = 1;
    for (auto _ : state)
    {
        outputValues[flip] ^= 1;
        flip = flip % (kOutputs - 1) + 1;
        update(grids, inputValues, outputValues);
        benchmark::DoNotOptimize(grids.outputGrid.Cells().Rows());
    }
    state.SetItemsProcessed(state.iterations() * (kInputs + kOutputs));
}

void RepaintChangedCells(benchmark::State& state)
{
    RunTicks(
        state,
        [](Grids& grids, const std::vector<std::int32_t>& in, const std::vector<std::int32_t>& out)
        {
            grids.inputs.Refresh(in);
            grids.outputs.Refresh(out);
        });
}
BENCHMARK(RepaintChangedCells)->Repetitions(5);

void RebuildBothGrids(benchmark::State& state)
{
    RunTicks(state, [](Grids& grids, const std::vector<std::int32_t>& in,
                       const std::vector<std::int32_t>& out) { grids.Fill(in, out); });
}
BENCHMARK(RebuildBothGrids)->Repetitions(5);

} // namespace

int main(int argc, char** argv)
{
    kyv::bench::MedianRatioReporter reporter({
        {"GetMachineIOValues at the page's poll, over the bus / in process",
         "GetMachineIOValuesOverTheBus/repeats:5/real_time",
         "GetMachineIOValuesInProcess/repeats:5/real_time"},
        {"Poll tick of 69 rows, changed cells repainted / both grids rebuilt",
         "RepaintChangedCells/repeats:5", "RebuildBothGrids/repeats:5"},
        {"Intensity grid tick, 169 cells painted with texts / plain image copy",
         "PaintGridTick/repeats:5", "CopyGridImage/repeats:5"},
    });
    return kyv::bench::RunWidgetBenchmarks(argc, argv, reporter);
}
