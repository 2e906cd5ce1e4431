// The bus layer's cost, measured on the session bus (run inside
// dbus-run-session): GetVersion through the generated proxy against the same
// call made with plain sdbus-c++ (the ratio is the layer's overhead), the
// decoding of a large integer array in a variant against a memcpy of the
// same bytes (goal: within 2x), and events per second from the event pump to
// one subscribed client. The ratios printed at the end come from the medians
// of this same run.

#include "Veskor/VeskorProxy.h"
#include "bench/support/MedianRatioReporter.h"
#include "engine/comobject/ComKT4.h"
#include "engine/comobject/EngineServer.h"
#include "engine/comobject/EventPump.h"
#include "platform/bus/Codec.h"
#include "platform/process/ProcessInfo.h"

#include <benchmark/benchmark.h>

#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <malloc.h>
#include <memory>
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

// A 10 MB array of integers in a variant, as a client may send one.
constexpr std::size_t kArrayElements = 10 * 1024 * 1024 / sizeof(std::int32_t);

std::vector<std::int32_t> ArrayValues()
{
    std::vector<std::int32_t> values(kArrayElements);
    for (std::size_t i = 0; i < values.size(); ++i)
        values[i] = static_cast<std::int32_t>(i * 2654435761u);
    return values;
}

void VariantArrayDecode(benchmark::State& state)
{
    auto connection = sdbus::createSessionBusConnection();
    auto proxy = sdbus::createProxy(*connection, "Bench.Nobody", "/Bench");
    auto call = proxy->createMethodCall("Bench.IArrays", "Take");
    kyv::bus::Write(call, kyv::com::Variant(kyv::com::SafeArray::OfI4(ArrayValues())));
    call.seal();
    const auto residentBefore = kyv::process::WorkingSetBytes(0).value_or(0);
    for (auto _ : state)
    {
        call.rewind(true);
        kyv::com::Variant value;
        kyv::bus::Read(call, value);
        benchmark::DoNotOptimize(value);
        if (value.GetArray().Count() != kArrayElements)
        {
            state.SkipWithError("the array did not come back whole");
            break;
        }
    }
    const auto residentAfter = kyv::process::WorkingSetBytes(0).value_or(0);
    state.SetBytesProcessed(
        static_cast<std::int64_t>(state.iterations() * kArrayElements * sizeof(std::int32_t)));
    // What stays resident once the decoded arrays have gone.
    state.counters["kept_MB"] = static_cast<double>(residentAfter - residentBefore) / (1 << 20);
}
BENCHMARK(VariantArrayDecode)->UseRealTime();

void MemcpyOfTheSameBytes(benchmark::State& state)
{
    const std::vector<std::int32_t> source = ArrayValues();
    for (auto _ : state)
    {
        // A fresh block, as the decoded array is one.
        auto copy = std::make_unique_for_overwrite<std::int32_t[]>(source.size());
        std::memcpy(copy.get(), source.data(), source.size() * sizeof(std::int32_t));
        benchmark::DoNotOptimize(copy.get());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(
        static_cast<std::int64_t>(state.iterations() * source.size() * sizeof(std::int32_t)));
}
BENCHMARK(MemcpyOfTheSameBytes)->UseRealTime();

// The same copy into one block kept from call to call: the copy alone,
// without the cost of a fresh block's pages.
void MemcpyIntoAKeptBlock(benchmark::State& state)
{
    const std::vector<std::int32_t> source = ArrayValues();
    std::vector<std::int32_t> copy(source.size());
    for (auto _ : state)
    {
        std::memcpy(copy.data(), source.data(), source.size() * sizeof(std::int32_t));
        benchmark::DoNotOptimize(copy.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(
        static_cast<std::int64_t>(state.iterations() * source.size() * sizeof(std::int32_t)));
}
BENCHMARK(MemcpyIntoAKeptBlock)->UseRealTime();

// Counts the progress events that arrive; the count changes and the waiter
// is woken under one mutex, so no wake-up is lost.
class ProgressCounter : public IEventSet
{
public:
    long received = 0;
    std::mutex mutex;
    std::condition_variable arrived;
    HRESULT EvProgress(std::int32_t, std::int32_t, std::int32_t) override
    {
        std::lock_guard lock(mutex);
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
        counter.arrived.wait(lock, [&] { return counter.received >= sent; });
    }
    state.SetItemsProcessed(sent);
}
BENCHMARK(EventsFromPumpToOneClient)->Arg(1000)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    // As the engine does: large blocks go back to the system when freed.
    ::mallopt(M_MMAP_THRESHOLD, 1 << 20);
    benchmark::Initialize(&argc, argv);
    kyv::bench::MedianRatioReporter reporter({
        {"GetVersion, proxy / plain sdbus-c++", "GetVersionThroughProxy/real_time",
         "GetVersionRawSdbus/real_time"},
        {"10 MB integer array in a variant, decode / memcpy into a fresh block",
         "VariantArrayDecode/real_time", "MemcpyOfTheSameBytes/real_time"},
        {"10 MB integer array in a variant, decode / memcpy into a kept block",
         "VariantArrayDecode/real_time", "MemcpyIntoAKeptBlock/real_time"},
    });
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
