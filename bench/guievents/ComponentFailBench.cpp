// Component failures at engineer level, measured against bare queued
// signals: the fake engine, served on the session bus by this program,
// sends 5,000 EvComponentFail; the hidden window's handler lists each one,
// asks the engine for its error names and its tree grouping, and adds the
// tree node (by location, or under its part number). The peer: 5,000
// lambdas queued into a Qt object of the UI thread.

#include "FakeEngineServer.h"
#include "MainWindowFake.h"

#include "bench/support/QtBenchMain.h"
#include "gui/runtime/engine/BusEngine.h"
#include "gui/runtime/engine/EngineSession.h"
#include "gui/runtime/forms/FormRegistry.h"
#include "gui/runtime/globals/Globals.h"
#include "gui/startup/main/frmTheKT4.h"
#include "gui/startup/windows/frmSplash.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

namespace
{

using guitest::OutI4;

constexpr int kFailures = 5000;

// The hidden window connected to the fake engine over the bus, with a
// recording engineer window; made once.
struct Connected
{
    Connected()
    {
        const auto drives = std::filesystem::temp_directory_path() /
                            ("kyv-bench-guievents-" + std::to_string(::getpid()));
        std::filesystem::create_directories(drives / "c" / "zqx" / "log");
        ::setenv("KYV_DRIVES", drives.c_str(), 1);
        engine.ScriptNormalStart();
        kyv::com::SafeArray names(kyv::com::VT_BSTR, 12);
        for (std::size_t i = 0; i < 12; ++i)
            names.Set(i, kyv::com::Variant(("E" + std::to_string(i) + " ").c_str()));
        engine.Returns("IDisplay::GetErrorStrings", {{"errorString", kyv::com::Variant(names)}});
        gui::SetEngineConnection(&connection);
        kt4 = &gui::FormInstance<gui::frmTheKT4>();
        kt4->InitialiseKT4(0, 0);
        if (gui::Form* splash = gui::LoadedInstance<gui::frmSplash>())
            splash->Unload();
        installed = gui::SeamOf<gui::EngineerWindowLink>().Install(engineerWindow);
        gui::guiMode = 2;
        gui::systemState = kyvMachineInUse;
    }
    guitest::FakeEngine engine;
    guitest::FakeEngineServer server{engine};
    gui::BusEngineConnection connection;
    gui::frmTheKT4* kt4 = nullptr;
    guitest::MainWindowFake engineerWindow{"frmEngineer"};
    gui::SeamInstallation installed;
};

Connected& TheConnected()
{
    static Connected* connected = new Connected(); // lives to the program's end
    return *connected;
}

void ComponentFails(benchmark::State& state, int grouped)
{
    Connected& c = TheConnected();
    c.engine.Returns("ICalibration::GetDisplayByPartNumberStatus",
                     {OutI4("DisplayByPartNumber", grouped)});
    long handled = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        c.kt4->lstFail->clear();
        c.engineerWindow.tree.Clear();
        c.engineerWindow.tree.Add(nullptr, QStringLiteral("Failed Components"),
                                  QStringLiteral("Failed:"));
        gui::failedComponentCount = 0;
        c.engine.ClearCalls();
        state.ResumeTiming();
        for (int i = 0; i < kFailures; ++i)
            c.engine.Events().EvComponentFail(kyvLOW_HEIGHT,
                                              kyv::com::Bstr("R" + std::to_string(i)),
                                              kyv::com::Bstr("P" + std::to_string(i % 50)));
        while (gui::failedComponentCount < kFailures)
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        handled += kFailures;
    }
    state.SetItemsProcessed(handled);
}

void ComponentFailsByLocation(benchmark::State& state)
{
    ComponentFails(state, 0);
}
BENCHMARK(ComponentFailsByLocation)->Iterations(1)->Repetitions(3)->UseRealTime();

void ComponentFailsByPartNumber(benchmark::State& state)
{
    ComponentFails(state, 1);
}
BENCHMARK(ComponentFailsByPartNumber)->Iterations(1)->Repetitions(3)->UseRealTime();

void BareQueuedSignals(benchmark::State& state)
{
    QObject receiver;
    long received = 0;
    long sent = 0;
    for (auto _ : state)
    {
        for (int i = 0; i < kFailures; ++i)
            QMetaObject::invokeMethod(
                &receiver, [&received] { ++received; }, Qt::QueuedConnection);
        sent += kFailures;
        while (received < sent)
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
    state.SetItemsProcessed(sent);
}
BENCHMARK(BareQueuedSignals)->Repetitions(3)->UseRealTime();

// The console report, then each measure against bare queued signals from
// the medians: events handled per second over signals per second.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs)
            if (run.aggregate_name == "median")
                // Every iteration of each measure handles kFailures items.
                perItem_[run.run_name.function_name] = run.GetAdjustedRealTime() / kFailures;
        ConsoleReporter::ReportRuns(runs);
    }
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        for (const char* ours : {"ComponentFailsByLocation", "ComponentFailsByPartNumber"})
        {
            const auto a = perItem_.find(ours);
            const auto b = perItem_.find("BareQueuedSignals");
            if (a != perItem_.end() && b != perItem_.end() && a->second > 0)
                std::printf("%s: events handled per second / bare queued signals per second = "
                            "%.4f\n",
                            ours, b->second / a->second);
        }
    }

private:
    std::map<std::string, double> perItem_;
};

} // namespace

int main(int argc, char** argv)
{
    RatioReporter reporter;
    return kyv::bench::RunWidgetBenchmarks(argc, argv, reporter);
}
