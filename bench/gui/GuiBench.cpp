// The GUI's engine client and trace, measured against their plain peers:
//   - a traced procedure with the trace off against the same procedure
//     untraced (the difference is the test of the switch);
//   - trace lines through the bus against a raw sdbus-c++ GeneralLog call;
//   - engine calls from the UI thread with the Qt loop kept running against
//     the plain proxy call;
//   - signals queued into the UI thread against a raw sdbus-c++ handler.
// The engine is the fake engine served on the session bus by this program.

#include "FakeEngineServer.h"

#include "Veskor/VeskorEventBases.h"
#include "Veskor/VeskorProxy.h"
#include "bench/support/QtBenchMain.h"
#include "gui/runtime/engine/BusEngine.h"
#include "gui/runtime/engine/EngineSession.h"
#include "gui/runtime/globals/Globals.h"
#include "gui/runtime/trace/TraceScope.h"
#include "platform/bus/ClientLink.h"
#include "platform/bus/WaitHook.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <thread>

namespace
{

// The server holds on to the engine, so engine is declared first: it is constructed before the
// server and destroyed after it.
struct Served
{
    guitest::FakeEngine engine;
    guitest::FakeEngineServer server{engine};
};

// The first caller starts the fake engine and later callers share it, so benchmarks call this
// before they open a connection and clear the recorded calls when they finish.
Served& TheServed()
{
    static Served served;
    return served;
}

// The work of a small procedure: a sum that the compiler cannot drop.
int Work(const int* values, int count)
{
    int sum = 0;
    for (int i = 0; i < count; ++i)
        sum += values[i];
    return sum;
}

// Kept out of line like Traced, so that both sides pay for the same call and differ only by the
// trace scope.
__attribute__((noinline)) int Untraced(const int* values, int count)
{
    return Work(values, count);
}

// The scope object lives until the return, so its constructor and destructor both fall inside the
// measured call.
__attribute__((noinline)) int Traced(const int* values, int count)
{
    gui::TraceScope trace("Bench::Traced", gui::Procedure::Function, "Entering with parameters (%)",
                          count);
    return Work(values, count);
}

// Switches the trace off itself, so the result does not depend on which benchmark ran before.
void RunProcedure(benchmark::State& state, int (*procedure)(const int*, int))
{
    gui::traceEnabled = false;
    int values[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    for (auto _ : state)
    {
        // Makes the compiler assume the array may have changed; without it the sum, 136, could be
        // worked out once and the loop left empty.
        benchmark::DoNotOptimize(values);
        benchmark::DoNotOptimize(procedure(values, 16));
    }
}

void ProcedureUntraced(benchmark::State& state)
{
    RunProcedure(state, Untraced);
}
BENCHMARK(ProcedureUntraced)->Repetitions(5);

void ProcedureTracedWhileOff(benchmark::State& state)
{
    RunProcedure(state, Traced);
}
BENCHMARK(ProcedureTracedWhileOff)->Repetitions(5);

void TraceLinesThroughTheBus(benchmark::State& state)
{
    TheServed();
    gui::BusEngineConnection connection;
    // The session has to hold an engine object before the trace is switched on. The end goes in
    // reverse: trace off first, then the session dropped, so no line is traced without an engine.
    gui::EngineSession::Take(connection.CreateObject());
    gui::traceEnabled = true;
    for (auto _ : state)
        gui::General::TraceLog("Bench::Line", 1, QStringLiteral("Entering with parameters (%)"),
                               {7});
    gui::traceEnabled = false;
    gui::EngineSession::Drop();
    TheServed().engine.ClearCalls();
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(TraceLinesThroughTheBus)->Repetitions(5)->UseRealTime();

void GeneralLogRawSdbus(benchmark::State& state)
{
    TheServed();
    auto connection = sdbus::createSessionBusConnection();
    // Runs the connection's event loop on a thread of its own, leaving this thread free to make
    // the calls.
    connection->enterEventLoopAsync();
    auto proxy = sdbus::createProxy(*connection, "Veskor.KT4", "/KT4");
    proxy->finishRegistration();
    for (auto _ : state)
    {
        std::int32_t result = 0;
        // The parameter is already in the text here, while TraceLog above is handed the pattern
        // and the value 7 separately. Storing the result makes the call wait for the engine's
        // reply.
        proxy->callMethod("GeneralLog")
            .onInterface("Veskor.IOptions")
            .withArguments(std::string("Bench::Line"), std::int32_t{1},
                           std::string("Entering with parameters (7)"))
            .storeResultsTo(result);
    }
    connection->leaveEventLoop();
    TheServed().engine.ClearCalls();
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(GeneralLogRawSdbus)->Repetitions(5)->UseRealTime();

void CallsFromTheUiThreadWithTheLoopRunning(benchmark::State& state)
{
    TheServed();
    gui::BusEngineConnection connection; // installs the Qt wait for this thread
    auto object = connection.CreateObject();
    kyv::com::Bstr version;
    for (auto _ : state)
        object->KT4().GetVersion(&version);
    TheServed().engine.ClearCalls();
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(CallsFromTheUiThreadWithTheLoopRunning)->Repetitions(5)->UseRealTime();

void CallsThroughThePlainProxy(benchmark::State& state)
{
    TheServed();
    kyv::bus::ClientLink link;
    // The same GetVersion call as above, but straight on a client link, without the GUI's
    // connection object and its Qt wait.
    kyv::bus::proxy::IKT4Proxy kt4(link);
    kyv::com::Bstr version;
    for (auto _ : state)
        kt4.GetVersion(&version);
    TheServed().engine.ClearCalls();
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(CallsThroughThePlainProxy)->Repetitions(5)->UseRealTime();

// A plain counter is enough because the events are handled inside processEvents, on the thread
// that also reads the count.
class CountingSink final : public kyv::bus::forward::IEventSetSink
{
public:
    HRESULT EvProgress(std::int32_t, std::int32_t, std::int32_t) override
    {
        ++received;
        return S_OK;
    }
    long received = 0;
};

// Signals sent per iteration. Both signal benchmarks send a whole batch before waiting, so their
// time covers sending and receiving, and one iteration means the same work for each.
constexpr int kBatch = 1000;

void SignalsQueuedIntoTheUiThread(benchmark::State& state)
{
    Served& served = TheServed();
    gui::BusEngineConnection connection;
    auto object = connection.CreateObject();
    CountingSink sink;
    object->ConnectEvents(&sink, QStringLiteral("Bench"));
    long sent = 0;
    for (auto _ : state)
    {
        for (int i = 0; i < kBatch; ++i)
            served.engine.Events().EvProgress(i, kBatch, 0);
        sent += kBatch;
        // Both counts run on over all iterations, so after the second batch the loop waits for
        // 2000. The count is tested before each wait, as WaitForMoreEvents would otherwise block
        // with nothing left to arrive.
        while (sink.received < sent)
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
    state.SetItemsProcessed(sent);
}
BENCHMARK(SignalsQueuedIntoTheUiThread)->Repetitions(5)->UseRealTime();

void SignalsIntoARawSdbusHandler(benchmark::State& state)
{
    Served& served = TheServed();
    auto connection = sdbus::createSessionBusConnection();
    auto proxy = sdbus::createProxy(*connection, "Veskor.KT4", "/KT4");
    // Atomic because the handler runs on the connection's event loop thread while this thread
    // polls the count.
    std::atomic<long> received{0};
    // Registered before the event loop starts and before the first batch is sent: a missed signal
    // would leave the wait below without an end.
    proxy->registerSignalHandler("Veskor.IEventSet", "EvProgress",
                                 [&](sdbus::Signal& signal)
                                 {
                                     // The three arguments are unpacked although unused, to match
                                     // the sink, which also receives them decoded.
                                     std::int32_t a = 0, b = 0, c = 0;
                                     signal >> a >> b >> c;
                                     ++received;
                                 });
    proxy->finishRegistration();
    connection->enterEventLoopAsync();
    long sent = 0;
    for (auto _ : state)
    {
        for (int i = 0; i < kBatch; ++i)
            served.engine.Events().EvProgress(i, kBatch, 0);
        sent += kBatch;
        while (received.load() < sent)
            std::this_thread::yield();
    }
    // The handler refers to the local counter, so the loop's thread has to stop before the counter
    // goes out of scope.
    connection->leaveEventLoop();
    state.SetItemsProcessed(sent);
}
BENCHMARK(SignalsIntoARawSdbusHandler)->Repetitions(5)->UseRealTime();

// The console report, then each measure against its peer from the medians.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    // Medians exist only because the benchmarks ask for repetitions. They are stored under the
    // bare function name, without suffixes such as repeats or real_time, so the lookups in
    // Finalize need only that name.
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs)
            if (run.aggregate_name == "median")
                medians_[run.run_name.function_name] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    // The ratios wait until here because both halves of a pair must have been reported first.
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        Ratio("traced procedure, trace off / untraced", "ProcedureTracedWhileOff",
              "ProcedureUntraced");
        Ratio("trace line through the bus / raw sdbus-c++ GeneralLog", "TraceLinesThroughTheBus",
              "GeneralLogRawSdbus");
        Ratio("call from the UI thread with the loop running / plain proxy call",
              "CallsFromTheUiThreadWithTheLoopRunning", "CallsThroughThePlainProxy");
        Ratio("signal queued into the UI thread / raw sdbus-c++ handler",
              "SignalsQueuedIntoTheUiThread", "SignalsIntoARawSdbusHandler");
    }

private:
    // Prints nothing when either median is absent, for instance when a filter left one benchmark
    // out, or when the peer's is zero. Times are per iteration, but both sides of a pair handle
    // equally many items in one, so the ratio also holds per item: 3 against 2 prints 1.500.
    void Ratio(const char* what, const std::string& ours, const std::string& peer)
    {
        const auto a = medians_.find(ours);
        const auto b = medians_.find(peer);
        if (a != medians_.end() && b != medians_.end() && b->second > 0)
            std::printf("%s: time per item, median ratio = %.3f\n", what, a->second / b->second);
    }
    std::map<std::string, double> medians_;
};

} // namespace

int main(int argc, char** argv)
{
    RatioReporter reporter;
    return kyv::bench::RunWidgetBenchmarks(argc, argv, reporter);
}
