/*
 * Owns the engine object's life: InitialiseKT4 creates it, connects the event sink, starts it and
 * hands it to EngineSession, and Form_Unload undoes this. The nested Events class is the sink. It
 * runs no handler inside the engine's call but queues a closure for each event and returns at
 * once, so arguments must be copied. The theKt4_Ev handlers then run later, guarded, and find
 * their state in the window and in the globals. The sink is passed to the engine as a raw pointer,
 * so it has to be disconnected before the window is destroyed.
 */
#include "gui/startup/main/frmTheKT4.h"

#include "Veskor/VeskorEventBases.h"
#include "gui/runtime/display/DisplayBinding.h"
#include "gui/runtime/engine/ConsoleLists.h"
#include "gui/runtime/engine/EngineSession.h"
#include "gui/runtime/engine/EngineText.h"
#include "gui/runtime/engine/EngineWork.h"
#include "gui/runtime/errors/RuntimeError.h"
#include "gui/runtime/forms/FormRegistry.h"
#include "gui/runtime/forms/Twips.h"
#include "gui/runtime/globals/Globals.h"
#include "gui/runtime/services/Services.h"
#include "gui/runtime/trace/TraceScope.h"
#include "gui/startup/client/StartupClient.h"
#include "gui/startup/general/Vistrel.h"
#include "gui/startup/links/LaterWindows.h"
#include "gui/startup/main/MainMod.h"
#include "gui/startup/main/StartupErrors.h"
#include "gui/startup/pipe/CMessagePipe.h"
#include "gui/startup/windows/frmSplash.h"
#include "gui/startup/windows/frmSystemError.h"

#include <QPointer>

#include <functional>

namespace gui
{

namespace
{

// Mask applied to the engine's general log level: level 5 (4 + 1) turns traceEnabled on, level 3
// (2 + 1) leaves it off.
constexpr int kGuiLogBit = 4;

} // namespace

// The engine's events: each handler hands its work on, to run once no engine
// call of the GUI waits (EngineWork.h).
class frmTheKT4::Events final : public kyv::bus::forward::IEventSetSink
{
public:
    explicit Events(frmTheKT4& window) : window_(&window) {}
    HRESULT EvStateChange(::SystemState state, ::Alarm cause) override
    {
        return HandOn("theKt4_EvStateChange",
                      [=](frmTheKT4& window) { window.theKt4_EvStateChange(state, cause); });
    }
    HRESULT EvAsynchRequest(std::int32_t requestId, std::int32_t cause) override
    {
        return HandOn("theKt4_EvAsynchRequest",
                      [=](frmTheKT4& window) { window.theKt4_EvAsynchRequest(requestId, cause); });
    }
    HRESULT EvProgress(std::int32_t current, std::int32_t total, std::int32_t bar) override
    {
        return HandOn("theKt4_EvProgress",
                      [=](frmTheKT4& window) { window.theKt4_EvProgress(current, total, bar); });
    }
    HRESULT EvRandRProgress(::RandREvent eventType, std::int32_t current, std::int32_t total,
                            double x, double y, double a, double views, std::int32_t time) override
    {
        return HandOn(
            "theKt4_EvRandRProgress", [=](frmTheKT4& window)
            { window.theKt4_EvRandRProgress(eventType, current, total, x, y, a, views, time); });
    }
    // The two strings are converted while the call is still running. The closure runs after it has
    // returned, when references to the engine's strings may no longer be valid.
    HRESULT EvComponentFail(::Errors error, const kyv::com::Bstr& location,
                            const kyv::com::Bstr& partNumber) override
    {
        return HandOn("theKt4_EvComponentFail",
                      [error, location = FromEngineText(location),
                       partNumber = FromEngineText(partNumber)](frmTheKT4& window)
                      { window.theKt4_EvComponentFail(error, location, partNumber); });
    }
    HRESULT EvSystemError(::SystemError error) override
    {
        return HandOn("theKt4_EvSystemError",
                      [=](frmTheKT4& window) { window.theKt4_EvSystemError(error); });
    }
    HRESULT EvPlcEvent(std::int32_t nEvent, std::int32_t nError) override
    {
        return HandOn("theKt4_EvPlcEvent",
                      [=](frmTheKT4& window) { window.theKt4_EvPlcEvent(nEvent, nError); });
    }
    HRESULT EvPlcMaintanence(std::int32_t nCode) override
    {
        return HandOn("theKt4_EvPlcMaintanence",
                      [=](frmTheKT4& window) { window.theKt4_EvPlcMaintanence(nCode); });
    }
    HRESULT EvRefPlaneSelected(std::int32_t vendor) override
    {
        return HandOn("theKt4_EvRefPlaneSelected",
                      [=](frmTheKT4& window) { window.theKt4_EvRefPlaneSelected(vendor); });
    }
    // The thirteen counts are packed in the order of the parameters. theKt4_EvResultsSummary looks
    // up panels and colours by the same index, so this order and its tables have to change
    // together.
    HRESULT EvResultsSummary(std::int32_t iPassed, std::int32_t iFailed, std::int32_t iMinVol,
                             std::int32_t iMaxVol, std::int32_t iMinArea, std::int32_t iMaxArea,
                             std::int32_t iMinHeight, std::int32_t iMaxHeight, std::int32_t iMinX,
                             std::int32_t iMaxX, std::int32_t iMinY, std::int32_t iMaxY,
                             std::int32_t iBridge) override
    {
        const ResultsSummary summary = {iPassed,  iFailed,    iMinVol,    iMaxVol, iMinArea,
                                        iMaxArea, iMinHeight, iMaxHeight, iMinX,   iMaxX,
                                        iMinY,    iMaxY,      iBridge};
        return HandOn("theKt4_EvResultsSummary",
                      [=](frmTheKT4& window) { window.theKt4_EvResultsSummary(summary); });
    }
    // VARIANT_BOOL holds true as -1, so the value is compared with VARIANT_FALSE and not with 1 or
    // true.
    HRESULT EvBoardReadyForInsecption(VARIANT_BOOL ready) override
    {
        return HandOn("theKt4_EvBoardReadyForInsecption", [=](frmTheKT4& window)
                      { window.theKt4_EvBoardReadyForInsecption(ready != VARIANT_FALSE); });
    }
    HRESULT EvCycleTime(std::int32_t cycle, VARIANT_BOOL rail, std::int32_t inspection) override
    {
        return HandOn("theKt4_EvCycleTime", [=](frmTheKT4& window)
                      { window.theKt4_EvCycleTime(cycle, rail != VARIANT_FALSE, inspection); });
    }
    HRESULT EvInspectAll(std::int32_t status) override
    {
        return HandOn("theKt4_EvInspectAll",
                      [=](frmTheKT4& window) { window.theKt4_EvInspectAll(status); });
    }
    HRESULT EvGeneralEvent(const kyv::com::Bstr& eventDetails, kyv::com::Bstr* response) override
    {
        // The engine discards the answer.
        (void)response;
        // Only the converted text travels on. The string that the handler returns is dropped, as
        // the engine's call has ended by the time it runs.
        return HandOn("theKt4_EvGeneralEvent",
                      [details = FromEngineText(eventDetails)](frmTheKT4& window)
                      { window.theKt4_EvGeneralEvent(details); });
    }

private:
    // The work runs guarded, and not at all once the window has gone.
    HRESULT HandOn(const char* procedure, std::function<void(frmTheKT4&)> work)
    {
        // The closure holds its own QPointer, which Qt sets to null when the window is destroyed.
        // It is tested when the work runs, not when it is queued, because the window can go in
        // between.
        EngineWork::RunAfterEngineCalls(
            [window = window_, procedure, work = std::move(work)]
            {
                if (window)
                    window->Guarded(procedure, [&] { work(*window); });
            });
        // Reports only that the event was accepted. The handler may not have run yet, so its
        // errors cannot reach the engine.
        return S_OK;
    }

    // A guarded pointer, not an owning one: the window owns this sink through events_.
    QPointer<frmTheKT4> window_;
};

// The child widgets get this window as parent, so Qt deletes them with it. Events merely stores
// the pointer here, which is why it can be given a window still under construction.
frmTheKT4::frmTheKT4()
    : Form("frmTheKT4"), lstFail(new QListWidget(this)),
      lblKT4State(new Panel3D("lblKT4State", this)),
      picDisplay(NewDisplayPicture("picDisplay", this)), events_(std::make_unique<Events>(*this))
{
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
    // Lets the window count as shown without appearing on the screen. Main still uses its handle
    // as the display handle for InitialiseKT4.
    setAttribute(Qt::WA_DontShowOnScreen);
    SetControlBox(false);
    PlaceTwips(*this, 0, 0, 4365, 2460);
    lstFail->setObjectName(QStringLiteral("lstFail"));
    // Takes the size that PlaceTwips has just set, so it has to come after it.
    picDisplay->setGeometry(0, 0, width(), height());
}

// Defaulted here and not in the header, where Events and CMessagePipe are only declared:
// unique_ptr needs the complete types to delete them.
frmTheKT4::~frmTheKT4() = default;

void frmTheKT4::Form_Load()
{
    TraceScope trace("frmTheKT4::Form_Load", Procedure::Sub);
    lblKT4State->setGeometry(0, 0, width(), height());
}

// Returns true when the GUI may go on, including after a start-up error that StartupGoesOn
// accepts. Run-time errors are shown here and do not reach the caller.
bool frmTheKT4::InitialiseKT4(std::int32_t DisplayhWnd, std::int32_t DisplayhDC)
{
    TraceScope trace("frmTheKT4::InitialiseKT4", Procedure::Function,
                     "Entering with parameters (%, %)", DisplayhWnd, DisplayhDC);
    bool result = false;
    try
    {
        // The handler table is filled before the events are connected, so it is ready for the
        // first general event.
        InitialiseGeneralEvents();
        result = false;
        theKt4 = Engine().CreateObject();
        // Connected before Initialise, so events that the engine raises while starting are already
        // queued.
        theKt4->ConnectEvents(events_.get(), objectName());
        const StartupClient engine(*theKt4);
        installRoot = engine.InstallationRoot();
        registryRoot = engine.RegistryRoot();
        if (installRoot.isEmpty())
            installRoot = QStringLiteral("c:\\zqx\\");
        if (registryRoot.isEmpty())
            registryRoot = QStringLiteral("SOFTWARE\\Kyvora\\");
        // The root is joined to the rest without a separator, so it must end in a backslash. With
        // the fallback the file is c:\zqx\log\PLCDiagnostics.log.
        plcDiagnosticsLog_ =
            TextFile::OpenForOutput(installRoot + QStringLiteral("log\\PLCDiagnostics.log"));
        // Created first because AttachWindow needs its width, height and bytes per pixel.
        theDisplayWindow = std::make_shared<Vistrel>();
        AttachWindow(DisplayhWnd, DisplayhDC, theDisplayWindow->Width(), theDisplayWindow->Height(),
                     theDisplayWindow->bytesPerPixel());
        operatorInAOF = false;
        // The engine gets a token for the splash's list box, not the widget itself. The token is
        // made current before Initialise, which takes it as an argument.
        const std::int32_t listBox =
            ConsoleLists::TokenOf(FormInstance<frmSplash>().lbConsoleOutput);
        ConsoleLists::SetCurrent(listBox);
        const StartupClient::Connection connection = engine.Initialise(DisplayhWnd, listBox);
        const int error = connection.error;
        emStopFullScreenAllowed = true;
        randRRunActive = false;
        autoInspectAndRelease = QVariant(false);
        stagePannedAway = false;
        viewPortWidth = GetViewPortWidth();
        viewPortHeight = GetViewPortHeight();
        const QString category = StartupErrorCategory(error);
        if (error != kyvOK)
        {
            // The texts are set before the window is shown in either of the two ways below.
            frmSystemError::SetError(category, connection.errorText);
            if (!StartupGoesOn(error))
            {
                // Blocks until the user closes the window. The session is not taken and no message
                // pipe is created on this path, and Main then unloads all forms.
                FormInstance<frmSystemError>().ShowModal(nullptr);
                return trace.Exit(false);
            }
            FormInstance<frmSystemError>().ShowModeless(&FormInstance<frmSplash>());
        }
        // Reached only when the start-up goes on; a rejected start-up never makes its engine
        // object the session's.
        EngineSession::Take(theKt4);
        // Set before the message pipe is created, so a run-time error in the remaining steps is
        // reported but still returns true.
        result = true;
        messagePipe_ = std::make_unique<CMessagePipe>();
        messagePipe_->Initialise();
        traceEnabled = (StartupClient().GeneralLogLevel() & kGuiLogBit) != 0;
    }
    catch (const RuntimeError& error)
    {
        // ShowEngineNotRegistered also unloads this window, so nothing after it here touches the
        // members.
        if (error.Number() == kErrServerUnavailable)
            MainMod::ShowEngineNotRegistered();
        else
            Dialogs().StandardBox(
                {QStringLiteral("frmTheKT4:InitialiseKT4\r") + error.Description(), 0, QString(),
                 QString(), 0});
    }
    return result;
}

void frmTheKT4::Form_Unload()
{
    {
        TraceScope trace("frmTheKT4::Form_Unload", Procedure::Sub);
        try
        {
            // Without the engine object the start-up takes (the start-up
            // ended early) the engine was never started from here and is
            // not released. A failed save does not keep the engine from
            // being released.
            StartupClient().SaveAlternativeTypes();
            // Raising jumps to the catch below, which skips the engine's Release and the closing
            // of the log.
            if (!theKt4)
                Raise(kErrObjectNotSet);
            StartupClient(*theKt4).Release();
            plcDiagnosticsLog_.Close();
        }
        catch (const RuntimeError&)
        {
            // The remaining steps are skipped; nothing is shown.
        }
    }
    // From here on the clean-up lies outside the try block, so it also runs after an error above.
    messagePipe_.reset();
    // The engine object is shared and may outlive this window's reference to it. Without
    // disconnecting, it would keep a pointer to a sink that is destroyed with the window.
    if (theKt4)
        theKt4->ConnectEvents(nullptr, {});
    theKt4.reset();
    // Ends the session that InitialiseKT4 began with Take. Runs as well when the start-up ended
    // before that.
    EngineSession::Drop();
}

} // namespace gui
