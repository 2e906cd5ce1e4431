// A global type's write-down to its members, measured over the bus against
// in process: per member the device editor reads the member's values and
// writes the edited list back, so each member costs one GetAlgorithmValues
// and one SetAlgorithmValues. Both sides call the same fake engine script
// through the same client; only the connection differs.

#include "FakeConnection.h"
#include "FakeEngine.h"
#include "FakeEngineServer.h"

#include "bench/support/MedianRatioReporter.h"
#include "bench/support/QtBenchMain.h"
#include "gui/deviceeditor/client/DeviceEditorClient.h"
#include "gui/runtime/engine/BusEngine.h"
#include "gui/runtime/engine/EngineSession.h"

#include <benchmark/benchmark.h>

#include <optional>
#include <vector>

namespace
{

constexpr int kMembers = 1000;
// A paste type's parameter list.
constexpr int kParameters = 40;

std::vector<kyv::com::Variant> MemberValues()
{
    std::vector<kyv::com::Variant> values;
    for (int k = 0; k < kParameters; ++k)
        values.push_back(kyv::com::Variant::I4(100 + k));
    return values;
}

std::vector<std::int32_t> MemberIndices()
{
    std::vector<std::int32_t> indices;
    for (int k = 0; k < kParameters; ++k)
        indices.push_back(k);
    return indices;
}

void ScriptMembers(guitest::FakeEngine& engine)
{
    kyv::com::SafeArray values(kyv::com::VT_VARIANT, kParameters);
    const std::vector<kyv::com::Variant> made = MemberValues();
    for (std::size_t k = 0; k < made.size(); ++k)
        values.Set(k, made[k]);
    engine.Returns("IAlgorithm::GetAlgorithmValues",
                   {{"values", kyv::com::Variant(std::move(values))},
                    {"indices", kyv::com::Variant(kyv::com::SafeArray::OfI4(MemberIndices()))}});
    engine.Returns("IAlgorithm::SetAlgorithmValues", {});
}

const QStringList& Members()
{
    static const QStringList members = []
    {
        QStringList made;
        for (int i = 0; i < kMembers; ++i)
            made.append(QStringLiteral("pa_0100x0100f%1").arg(i, 4, 10, QLatin1Char('0')));
        return made;
    }();
    return members;
}

// The global's edit: three limits changed, the rest left as each member has
// them.
std::vector<std::optional<QVariant>> EditedValues()
{
    std::vector<std::optional<QVariant>> edited(kParameters);
    edited[3] = QVariant(150);
    edited[4] = QVariant(60);
    edited[12] = QVariant(175);
    return edited;
}

void WriteDown(benchmark::State& state, guitest::FakeEngine& engine)
{
    const gui::DeviceEditorClient client;
    const std::vector<std::optional<QVariant>> edited = EditedValues();
    for (auto _ : state)
    {
        for (const QString& member : Members())
        {
            const gui::DeviceEditorClient::TypeValues read = client.Values(member);
            benchmark::DoNotOptimize(read.values.data());
            client.SetAlgorithmValues(member, edited, read.indices);
        }
        state.PauseTiming();
        engine.ClearCalls(); // the fake's call record would grow without end
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kMembers * 2);
}

// The fake engine served on the session bus, made once.
struct Served
{
    Served() { ScriptMembers(engine); }
    guitest::FakeEngine engine;
    guitest::FakeEngineServer server{engine};
};

Served& TheServed()
{
    static Served* served = new Served(); // lives to the program's end
    return *served;
}

void WriteDownOverTheBus(benchmark::State& state)
{
    Served& served = TheServed();
    gui::BusEngineConnection connection;
    gui::EngineSession::Take(connection.CreateObject());
    WriteDown(state, served.engine);
    gui::EngineSession::Drop();
}
BENCHMARK(WriteDownOverTheBus)->Repetitions(5)->UseRealTime()->Unit(benchmark::kMillisecond);

void WriteDownInProcess(benchmark::State& state)
{
    guitest::FakeEngine engine;
    ScriptMembers(engine);
    guitest::FakeConnection connection{engine};
    gui::EngineSession::Take(connection.CreateObject());
    WriteDown(state, engine);
    gui::EngineSession::Drop();
}
BENCHMARK(WriteDownInProcess)->Repetitions(5)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    kyv::bench::MedianRatioReporter reporter({
        {"Global written down to 1,000 members, over the bus / in process",
         "WriteDownOverTheBus/repeats:5/real_time", "WriteDownInProcess/repeats:5/real_time"},
    });
    return kyv::bench::RunWidgetBenchmarks(argc, argv, reporter);
}
