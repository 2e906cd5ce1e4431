// The largest reply of a board run: IKT4::GetInspectAllResults for 50,000
// committed records, through the engine object on the session bus (run
// inside dbus-run-session), against a plain sdbus-c++ method that reads the
// same store and answers the same eight arrays as native D-Bus arrays. The
// difference is the cost of the engine object, its variant conversions and
// the bus layer's codec. Both servers answer on one thread at a time: the
// client waits for each reply. The ratio printed at the end comes from the
// medians of this same run.

#include "Veskor/VeskorProxy.h"
#include "bench/support/MedianRatioReporter.h"
#include "engine/board/BoardElements.h"
#include "engine/cominterfaces/kt4/CIKT4.h"
#include "engine/comobject/ComKT4.h"
#include "engine/comobject/EngineServer.h"
#include "engine/comobject/operations/InstallImplementation.h"
#include "engine/frame/startup/ProcessObjects.h"
#include "engine/program/startup/InterfaceServicesForEngine.h"
#include "engine/results/ResultsStore.h"
#include "engine/results/legacy/LocationResults.h"
#include "engine/results/legacy/StoreEntries.h"
#include "support/engine/EngineSetting.h"
#include "support/scans/FixedScales.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace
{

constexpr int kRecords = 50000;

// The engine's own IKT4 object, without its start-up request (no board, no
// unit): its inspect-all answer is the lists of the results store.
class InspectAllKT4 final : public CIKT4
{
public:
    using CIKT4::CIKT4;
    int SubmitStartupRequest() override { return 0; }
};

using Lists =
    std::tuple<std::vector<std::string>, std::vector<std::string>, std::vector<std::int32_t>,
               std::vector<std::int32_t>, std::vector<std::int32_t>, std::vector<std::int32_t>,
               std::vector<std::int32_t>, std::vector<std::string>>;

// The engine started in process on the simulated installation, serving on
// the session bus, with a store of kRecords committed records; and the plain
// sdbus-c++ peer on a connection of its own.
class Setting : kyv::testing::EngineSetting
{
public:
    Setting()
    {
        kyv::comobject::InstallImplementation<InspectAllKT4>(engine_interface_services());
        WriteInstallation();
        ::StartupError code = kyvGeneralError;
        kyv::com::Bstr text;
        object_.InitialiseKT4(0, 0, &code, &text);
        if (code != kyvOK)
            std::fprintf(stderr, "the engine did not start: %d %s\n", code, text.str().c_str());
        FillStore();
        std::string problem;
        if (!server_.Start(&problem))
            std::fprintf(stderr, "no session bus: %s\n", problem.c_str());
        StartPeer();
    }
    ~Setting()
    {
        peerConnection_->leaveEventLoop();
        server_.Close(EngineServer::kNoLimit);
        kyv::comobject::RemoveImplementation<InspectAllKT4>();
    }

private:
    void FillStore()
    {
        ResultsStore* store = TheResultsStore();
        if (store == nullptr || !init_results_store(*store, kRecords))
        {
            std::fprintf(stderr, "no results store for %d records\n", kRecords);
            return;
        }
        locations_.resize(kRecords);
        for (int i = 0; i < kRecords; ++i)
        {
            Location& location = locations_[static_cast<std::size_t>(i)];
            location.name = "R" + std::to_string(i);
            location.DeviceType = i % 7 == 0 ? "lead" : "pa_0603";
            ResultRecord& record = store->NewRecord();
            record.location = &location;
            record.Int(PasteColumn::Height) = 100 + i % 50;
            record.Int(PasteColumn::Area) = 900 + i % 200;
            record.Int(PasteColumn::Volume) = 950 + i % 100;
            record.Int(PasteColumn::OffsetX) = i % 2000 - 1000;
            record.Int(PasteColumn::OffsetY) = 1000 - i % 2000;
            record.Int(PasteColumn::ErrorBits) = i % 11 == 0 ? 0x4 : 0;
            record.String(PasteColumn::FailureTexts) = i % 11 == 0 ? "<Area." : "";
        }
        store->Commit();
    }

    void StartPeer()
    {
        peerConnection_ = sdbus::createSessionBusConnection("Bench.InspectAllPeer");
        peer_ = sdbus::createObject(*peerConnection_, "/Peer");
        peer_->registerMethod("GetInspectAllResults")
            .onInterface("Bench.IPeer")
            .implementedAs(
                []() -> Lists
                {
                    InspectAllResults lists;
                    get_inspect_all_results(lists);
                    return {std::move(lists.designators), std::move(lists.deviceTypes),
                            std::move(lists.heights),     std::move(lists.areas),
                            std::move(lists.volumes),     std::move(lists.xOffsets),
                            std::move(lists.yOffsets),    std::move(lists.errorTexts)};
                });
        peer_->finishRegistration();
        peerConnection_->enterEventLoopAsync();
    }

    kyv::testing::FixedScales scales_{4.0, 4.0, 20.0};
    std::vector<Location> locations_;
    CComKT4 object_;
    ServerModule module_;
    EngineServer server_{object_, module_};
    std::unique_ptr<sdbus::IConnection> peerConnection_;
    std::unique_ptr<sdbus::IObject> peer_;
};

Setting& TheSetting()
{
    static Setting setting;
    return setting;
}

// The records the lists hold: every one but the failed "lead" ones.
std::size_t ExpectedEntries()
{
    std::size_t count = 0;
    for (int i = 0; i < kRecords; ++i)
        if (!(i % 7 == 0 && i % 11 == 0))
            ++count;
    return count;
}

std::size_t CountOf(const kyv::com::Variant& list)
{
    return list.IsArray() ? list.GetArray().Count() : 0;
}

void InspectAllThroughTheEngineObject(benchmark::State& state)
{
    TheSetting();
    kyv::bus::ClientLink link;
    kyv::bus::proxy::IKT4Proxy kt4(link);
    const std::size_t expected = ExpectedEntries();
    for (auto _ : state)
    {
        kyv::com::Variant refDes, types, height, area, volume, x, y, errors;
        if (kt4.GetInspectAllResults(&refDes, &types, &height, &area, &volume, &x, &y, &errors) !=
                S_OK ||
            CountOf(refDes) != expected || CountOf(errors) != expected || CountOf(y) != expected)
        {
            state.SkipWithError("the lists did not come back whole");
            break;
        }
        benchmark::DoNotOptimize(refDes);
    }
    state.SetItemsProcessed(state.iterations() * kRecords);
}
BENCHMARK(InspectAllThroughTheEngineObject)->UseRealTime()->Unit(benchmark::kMillisecond);

void InspectAllPlainSdbus(benchmark::State& state)
{
    TheSetting();
    auto connection = sdbus::createSessionBusConnection();
    connection->enterEventLoopAsync();
    auto proxy = sdbus::createProxy(*connection, "Bench.InspectAllPeer", "/Peer");
    proxy->finishRegistration();
    const std::size_t expected = ExpectedEntries();
    for (auto _ : state)
    {
        Lists lists;
        auto& [refDes, types, height, area, volume, x, y, errors] = lists;
        proxy->callMethod("GetInspectAllResults")
            .onInterface("Bench.IPeer")
            .storeResultsTo(refDes, types, height, area, volume, x, y, errors);
        if (refDes.size() != expected || errors.size() != expected || y.size() != expected)
        {
            state.SkipWithError("the lists did not come back whole");
            break;
        }
        benchmark::DoNotOptimize(lists);
    }
    state.SetItemsProcessed(state.iterations() * kRecords);
    connection->leaveEventLoop();
}
BENCHMARK(InspectAllPlainSdbus)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    kyv::bench::MedianRatioReporter reporter({
        {"GetInspectAllResults, 50,000 records: engine object / plain sdbus-c++",
         "InspectAllThroughTheEngineObject/real_time", "InspectAllPlainSdbus/real_time"},
    });
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
