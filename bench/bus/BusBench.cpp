// The bus layer's cost, measured on the session bus (run inside
// dbus-run-session): GetVersion through the generated proxy against the same
// call made with plain sdbus-c++ (the ratio is the layer's overhead), and
// events per second from the event pump to one subscribed client.

#include "Veskor/VeskorProxy.h"
#include "engine/comobject/ComKT4.h"
#include "engine/comobject/EngineServer.h"
#include "engine/comobject/EventPump.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

namespace
{

struct Engine
{
    CComKT4 object;
    ServerModule module;
    EngineServer server{object, module};
    Engine()
    {
        std::string problem;
        if (!server.Start(&problem))
            std::fprintf(stderr, "no session bus: %s\n", problem.c_str());
    }
};

Engine& TheEngine()
{
    static Engine engine;
    return engine;
}

void GetVersionThroughProxy(benchmark::State& state)
{
    TheEngine();
    kyv::bus::ClientLink link;
    kyv::bus::proxy::IKT4Proxy kt4(link);
    kyv::com::Bstr version;
    for (auto _ : state)
    {
        if (kt4.GetVersion(&version) != S_OK)
        {
            state.SkipWithError("GetVersion failed");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(GetVersionThroughProxy)->UseRealTime();

void GetVersionRawSdbus(benchmark::State& state)
{
    TheEngine();
    auto connection = sdbus::createSessionBusConnection();
    connection->enterEventLoopAsync();
    auto proxy = sdbus::createProxy(*connection, "Veskor.KT4", "/KT4");
    proxy->finishRegistration();
    for (auto _ : state)
    {
        std::int32_t result = 0;
        std::string version;
        proxy->callMethod("GetVersion").onInterface("Veskor.IKT4").storeResultsTo(result, version);
        benchmark::DoNotOptimize(version);
    }
    state.SetItemsProcessed(state.iterations());
    connection->leaveEventLoop();
}
BENCHMARK(GetVersionRawSdbus)->UseRealTime();

// Counts the progress events that arrive.
class ProgressCounter : public IEventSet
{
public:
    std::atomic<long> received{0};
    std::mutex mutex;
    std::condition_variable arrived;
    HRESULT EvProgress(std::int32_t, std::int32_t, std::int32_t) override
    {
        ++received;
        arrived.notify_all();
        return S_OK;
    }
#define KYV_IGNORE(signature)                                                                      \
    HRESULT signature override                                                                     \
    {                                                                                              \
        return S_OK;                                                                               \
    }
    KYV_IGNORE(EvStateChange(::SystemState, ::Alarm))
    KYV_IGNORE(EvAsynchRequest(std::int32_t, std::int32_t))
    KYV_IGNORE(EvRandRProgress(::RandREvent, std::int32_t, std::int32_t, double, double, double,
                               double, std::int32_t))
    KYV_IGNORE(EvComponentFail(::Errors, const kyv::com::Bstr&, const kyv::com::Bstr&))
    KYV_IGNORE(EvDigitalIOChange(std::int32_t, std::int32_t, std::int32_t))
    KYV_IGNORE(EvSystemError(::SystemError))
    KYV_IGNORE(EvGeneralMessage(::MessageType, ::MessageStyle, VARIANT_BOOL, std::int32_t,
                                const kyv::com::Bstr&, std::int32_t, const kyv::com::Bstr&))
    KYV_IGNORE(EvPlcEvent(std::int32_t, std::int32_t))
    KYV_IGNORE(EvPlcMaintanence(std::int32_t))
    KYV_IGNORE(EvRefPlaneSelected(std::int32_t))
    KYV_IGNORE(EvKill())
    KYV_IGNORE(EvResultsSummary(std::int32_t, std::int32_t, std::int32_t, std::int32_t,
                                std::int32_t, std::int32_t, std::int32_t, std::int32_t,
                                std::int32_t, std::int32_t, std::int32_t, std::int32_t,
                                std::int32_t))
    KYV_IGNORE(EvBoardReadyForInsecption(VARIANT_BOOL))
    KYV_IGNORE(EvCycleTime(std::int32_t, VARIANT_BOOL, std::int32_t))
    KYV_IGNORE(EvInspectAll(std::int32_t))
    KYV_IGNORE(EvGeneralEvent(const kyv::com::Bstr&, kyv::com::Bstr*))
#undef KYV_IGNORE
};

void EventsFromPumpToOneClient(benchmark::State& state)
{
    Engine& engine = TheEngine();
    kyv::bus::ClientLink link;
    ProgressCounter counter;
    kyv::bus::proxy::IEventSetSubscription subscription(link, counter);
    link.Attach();
    CEventPump pump(&engine.object);
    const int batch = static_cast<int>(state.range(0));
    long sent = 0;
    for (auto _ : state)
    {
        int left = batch;
        pump.Pump(
            [&]() -> std::unique_ptr<EventRecord>
            {
                if (left == 0)
                    return nullptr;
                --left;
                return std::make_unique<EventRecord>(kEventProgress, false, left, batch, 0);
            });
        sent += batch;
        std::unique_lock lock(counter.mutex);
        counter.arrived.wait(lock, [&] { return counter.received.load() >= sent; });
    }
    state.SetItemsProcessed(sent);
}
BENCHMARK(EventsFromPumpToOneClient)->Arg(1000)->UseRealTime();

// The console report, then the proxy's cost relative to the plain call.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs)
        {
            const std::string name = run.benchmark_name();
            if (name.rfind("GetVersionThroughProxy", 0) == 0)
                proxyTime_ = run.GetAdjustedRealTime();
            else if (name.rfind("GetVersionRawSdbus", 0) == 0)
                rawTime_ = run.GetAdjustedRealTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        if (proxyTime_ > 0 && rawTime_ > 0)
            std::printf("GetVersion: proxy / plain sdbus-c++ time per call = %.3f\n",
                        proxyTime_ / rawTime_);
    }

private:
    double proxyTime_ = 0;
    double rawTime_ = 0;
};

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
