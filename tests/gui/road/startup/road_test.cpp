// The GUI's road on the virtual machine: the program's start-up against the
// real engine in a simulated machine's profile, and an operator's manual
// inspection of the synthesised demo board.

#include "RoadFixture.h"

#include "Veskor/VeskorEventBases.h"
#include "gui/dialogs/utilities/FormMod.h"
#include "gui/runtime/engine/EngineObject.h"
#include "gui/runtime/engine/EngineText.h"
#include "gui/runtime/engine/EngineWork.h"
#include "gui/runtime/forms/FormRegistry.h"
#include "gui/runtime/forms/WaitLoop.h"
#include "gui/runtime/globals/Globals.h"
#include "gui/startup/inspection/InspectionControl.h"
#include "gui/startup/main/frmTheKT4.h"
#include "gui/startup/windows/frmSplash.h"
#include "gui/startup/windows/frmTaskchooser.h"

#include <QFile>

#include <algorithm>
#include <set>
#include <vector>

using namespace gui;
using Road = guitest::RoadFixture;

namespace
{

constexpr int kBoardGuardMs = 600000;

// Beside the GUI, on an engine object of its own: each state the engine
// reports with the machine-state text the hidden window shows for it (read
// once the window's handler has run), and the failed locations.
class BusRecorder final : public kyv::bus::forward::IEventSetSink
{
public:
    struct State
    {
        int state;
        int cause;
        QString shown;
    };
    HRESULT EvStateChange(::SystemState state, ::Alarm cause) override
    {
        EngineWork::RunAfterEngineCalls(
            [this, state, cause]
            {
                const frmTheKT4* kt4 = LoadedInstance<frmTheKT4>();
                states.push_back({state, cause, kt4 ? kt4->lblKT4State->Caption() : QString()});
            });
        return S_OK;
    }
    HRESULT EvComponentFail(::Errors, const kyv::com::Bstr& location,
                            const kyv::com::Bstr&) override
    {
        failed.insert(FromEngineText(location));
        return S_OK;
    }
    std::vector<State> states;
    std::set<QString> failed;
};

} // namespace

TEST_F(Road, StartupEndsAtTheTaskChooser)
{
    ASSERT_TRUE(StartTheGui()) << "the engine's start-up request did not end";
    EXPECT_EQ(LoadedInstance<frmSplash>(), nullptr);
    const frmTaskchooser* chooser = LoadedInstance<frmTaskchooser>();
    ASSERT_NE(chooser, nullptr);
    EXPECT_TRUE(chooser->isVisible());
    // Nothing to tell the user on the way.
    for (const auto& shown : dialogs.ShownBoxes())
        ADD_FAILURE() << "a box at start-up: " << shown.prompt.toStdString();
}

TEST_F(Road, ManualInspectionOfTheDemoBoard)
{
    ASSERT_TRUE(StartTheGui()) << "the engine's start-up request did not end";
    BusRecorder recorder;
    const std::shared_ptr<EngineObject> beside = Engine().CreateObject();
    beside->ConnectEvents(&recorder, QStringLiteral("BusRecorder"));

    asyncRequestPending = true;
    General::StartManualInspection();
    ASSERT_TRUE(WaitUntil([] { return !asyncRequestPending; }, kBoardGuardMs))
        << "the inspection's EvAsynchRequest did not arrive";
    DoEvents();
    beside->ConnectEvents(nullptr, {});

    ASSERT_FALSE(recorder.states.empty());
    std::vector<int> order;
    for (const BusRecorder::State& state : recorder.states)
    {
        EXPECT_EQ(state.shown, General::GetMachineState(state.state, state.cause)) << state.state;
        order.push_back(state.state);
    }
    const auto inUse = std::find(order.begin(), order.end(), int{kyvMachineInUse});
    ASSERT_NE(inUse, order.end()) << "no Machine In Use";
    const bool ended = std::any_of(
        inUse, order.end(),
        [](int state) { return state == kyvWaitingForBoard || state == kyvErrorOnBoard; });
    EXPECT_TRUE(ended) << "no end state after Machine In Use";
    EXPECT_EQ(LoadedInstance<frmTheKT4>()->lblKT4State->Caption(), recorder.states.back().shown);

    // The failures the engine reported are the planted defects.
    std::set<QString> planted;
    for (const auto& [location, kind] : truth)
        if (kind != QLatin1String("clean"))
            planted.insert(location);
    EXPECT_EQ(recorder.failed, planted);
}

// The simulated PLC sends event word 5 and error word 12 (the profile's
// SIMMACHINE_UP_OPTIONS); the code files in the data folder name them. The
// diagnostics log gets one line for the error, also while the PLC-error
// window is not there.
TEST_F(Road, PlcErrorReachesTheDiagnosticsLog)
{
    const QString data = qEnvironmentVariable("KYV_INSTALLATION") + QStringLiteral("/data/");
    QFile errors(data + QStringLiteral("ErrorCodes.xml"));
    ASSERT_TRUE(errors.open(QIODevice::WriteOnly));
    errors.write("<Codes><Error code=\"012\" text=\"not twelve\" fix=\"-\"/>"
                 "<Error code=\"12\" text=\"Air pressure low\" fix=\"Open the valve\"/></Codes>");
    errors.close();
    QFile events(data + QStringLiteral("EventCodes.xml"));
    ASSERT_TRUE(events.open(QIODevice::WriteOnly));
    events.write("<Codes><Event code=\"5\" text=\"Board arrived\"/></Codes>");
    events.close();

    ASSERT_TRUE(StartTheGui()) << "the engine's start-up request did not end";
    const QString logPath =
        qEnvironmentVariable("KYV_INSTALLATION") + QStringLiteral("/log/PLCDiagnostics.log");
    const auto logLines = [&logPath]
    {
        QFile log(logPath);
        QStringList lines;
        if (log.open(QIODevice::ReadOnly))
            for (const QString& line :
                 QString::fromLatin1(log.readAll()).split(QStringLiteral("\r\n")))
                if (line.contains(QStringLiteral("PLC Error ---> ")))
                    lines.append(line);
        return lines;
    };
    EXPECT_TRUE(WaitUntil([&] { return !logLines().isEmpty(); }, 60000));
    WaitUntil([] { return false; }, 2000); // a second line would come now
    FormMod::UnloadAllForms();
    const QStringList lines = logLines();
    ASSERT_EQ(lines.size(), 1) << lines.join(u'\n').toStdString();
    EXPECT_TRUE(lines.front().endsWith(QStringLiteral("PLC Error ---> Air pressure low")))
        << lines.front().toStdString();
    EXPECT_EQ(lines.front().indexOf(QStringLiteral("PLC Error")), 28);
}
