// The hidden window's engine event handlers: the machine-state panel and
// the shared state globals, the fail list, and what reaches the operator or
// engineer window, the progress window, the system-error window and the
// PLC windows.

#include "gui/dialogs/utilities/FormMod.h"
#include "gui/runtime/controls/Panel3D.h"
#include "gui/runtime/controls/VbColour.h"
#include "gui/runtime/controls/tree/TreeModel.h"
#include "gui/runtime/errors/RuntimeError.h"
#include "gui/runtime/forms/FormRegistry.h"
#include "gui/runtime/globals/Globals.h"
#include "gui/runtime/services/Services.h"
#include "gui/runtime/text/Conversions.h"
#include "gui/runtime/text/GuiText.h"
#include "gui/runtime/trace/TraceLog.h"
#include "gui/runtime/trace/TraceScope.h"
#include "gui/startup/client/StartupClient.h"
#include "gui/startup/events/GeneralEventHandlers.h"
#include "gui/startup/general/General.h"
#include "gui/startup/general/MachineIOSetting.h"
#include "gui/startup/inspection/FailedRows.h"
#include "gui/startup/inspection/InspectionControl.h"
#include "gui/startup/inspection/PlcTexts.h"
#include "gui/startup/links/LaterWindows.h"
#include "gui/startup/main/MainMod.h"
#include "gui/startup/main/PlcLogLine.h"
#include "gui/startup/main/frmTheKT4.h"
#include "gui/startup/windows/frmProgressBar.h"
#include "gui/startup/windows/frmSystemError.h"

#include <array>
#include <limits>

namespace gui
{

namespace
{

// The operator window's bar at its full length, in twips.
constexpr int kBarTwips = 3000;
constexpr int kFailedImage = 4;

// Key of the tree node under which AddFailureNode places the failures, directly or through a group
// for each part number.
const QString kFailedNode = FailedRootKey();

// Looked up afresh on each call and null when there is no such window, so callers test the result
// before use.
OperatorWindowLink* OperatorWindow()
{
    return SeamOf<OperatorWindowLink>().Find();
}

EngineerWindowLink* EngineerWindow()
{
    return SeamOf<EngineerWindowLink>().Find();
}

// A panel of a main window by its design name; a window without it raises
// error 438.
Panel3D& PanelOf(Form& window, const char* name)
{
    // findChild searches all levels below the window, so a panel may sit inside other containers.
    auto* panel = window.findChild<Panel3D*>(QString::fromLatin1(name));
    if (!panel)
        Raise(kErrNoProperty);
    return *panel;
}

// current x 3000 / total in twips; nothing for a total of 0 or a product
// beyond 32 bits.
std::optional<int> BarWidth(std::int32_t current, std::int32_t total)
{
    // Worked out in 64 bits so that the overflow can be tested: a current of 715827 gives
    // 2147481000 and still fits, 715828 gives 2147484000 and does not.
    const long long product = static_cast<long long>(current) * kBarTwips;
    if (total == 0 || product > std::numeric_limits<std::int32_t>::max() ||
        product < std::numeric_limits<std::int32_t>::min())
        return std::nullopt;
    // Integer division drops the fraction: 25 of 100 gives 750, 1 of 7 gives 428.
    return static_cast<int>(product / total);
}

// Shows the bar of the running operation in the main window.
void ShowOperationProgress(std::int32_t current, std::int32_t total)
{
    // Mode 1 is served by the operator window and mode 2 by the engineer window; in other modes
    // nothing is shown. When BarWidth gives no value the operator's bar keeps its length, while
    // the engineer window receives the raw numbers, total first.
    if (guiMode == 1)
    {
        if (OperatorWindowLink* operatorWindow = OperatorWindow())
            if (const auto width = BarWidth(current, total))
                operatorWindow->SetProgressWidth(*width);
    }
    else if (guiMode == 2)
    {
        if (EngineerWindowLink* engineer = EngineerWindow())
            engineer->SetProgress(total, current);
    }
}

QString SystemErrorText(std::int32_t error)
{
    // Text numbers indexed by the error code from 0 to 8, so error 2 shows text 645. A new code
    // has to be added at the position equal to its value.
    static constexpr std::array<int, 9> kTexts = {643, 644, 645, 646, 719, 721, 912, 1011, 1340};
    if (error >= 0 && error < static_cast<std::int32_t>(kTexts.size()))
        return TextOrEmpty(kTexts[static_cast<std::size_t>(error)]);
    // This error has a fixed English sentence instead of a numbered text. Other codes outside the
    // table give an empty string.
    if (error == kyvLightingController)
        return QStringLiteral(
            "Lighting Menu could not be loaded. No default configuration file exists.");
    return {};
}

// Picks the owner for windows opened by a system error. In other modes, or when the main window is
// missing, the result is null and they open without an owner.
Form* OwnerWindow()
{
    if (guiMode == 2)
        if (EngineerWindowLink* engineer = EngineerWindow())
            return &engineer->Window();
    if (guiMode == 1)
        if (OperatorWindowLink* operatorWindow = OperatorWindow())
            return &operatorWindow->Window();
    return nullptr;
}

// A window that cannot be found leaves a line in the trace log and raises no error, so the event
// handler carries on.
template <class Link> void ShowLaterWindow(Form* owner, const char* what)
{
    if (Link* window = SeamOf<Link>().Find())
        window->ShowModeless(owner);
    else
        General::TraceLog("frmTheKT4", 0, QStringLiteral("%1 is not available").arg(what));
}

template <class Link> void CloseLaterWindow()
{
    // IsLoaded is tested as well as the pointer, so Close is called only on a window that is
    // loaded.
    if (Link* window = SeamOf<Link>().Find(); window && window->IsLoaded())
        window->Close();
}

} // namespace

// Publishes the new state in the globals, tidies the fail list, informs the main window of the
// current mode and then settles the emergency-stop dialog. The order matters for code that reads
// systemState while the state change is being processed.
void frmTheKT4::theKt4_EvStateChange(std::int32_t state, std::int32_t cause)
{
    TraceScope trace("frmTheKT4::theKT4_EvStateChange", Procedure::Sub,
                     "Entering with parameters (%, %)", state, cause);
    lblKT4State->SetCaption(General::GetMachineState(state, cause));
    // Set before the main windows are told. theKt4_EvComponentFail also relies on it to decide
    // whether a failure is counted.
    systemState = state;
    systemCause = cause;
    // Removes both the selection and the current row but keeps the entries, so the operator starts
    // on a held board with nothing chosen.
    if (state == kyvErrorOnBoard && cause == kyvActionOnFailure)
    {
        lstFail->clearSelection();
        lstFail->setCurrentRow(-1);
    }
    // The failures of the last board go when the machine waits for the next one, except while
    // operatorLevelActive is set.
    if (state == kyvWaitingForBoard && !operatorLevelActive)
        lstFail->clear();
    if (guiMode == 1)
    {
        if (OperatorWindowLink* operatorWindow = OperatorWindow())
            operatorWindow->ProcessStateChange(state, cause);
    }
    else if (guiMode == 2)
    {
        if (EngineerWindowLink* engineer = EngineerWindow())
            engineer->ProcessStateChange(state, cause);
    }

    EmStopDialogLink* dialog = SeamOf<EmStopDialogLink>().Find();
    // The flag is tested before the state: while it is set, the next state change closes the
    // dialog and clears the flag, and only with the flag clear does kyvEmergencyStop open the
    // dialog.
    if (emStopDialogShown)
    {
        if (dialog && dialog->IsLoaded())
            dialog->Close();
        emStopDialogShown = false;
    }
    else if (state == kyvEmergencyStop)
    {
        // Set before the dialog is looked at, so even when none is available the next state change
        // finds the flag and merely clears it.
        emStopDialogShown = true;
        if (!dialog)
        {
            General::TraceLog("frmTheKT4::theKT4_EvStateChange", 0,
                              QStringLiteral("The emergency-stop dialog is not available"));
            return;
        }
        // Chosen before the dialog appears. InitialiseKT4 sets this permission to true at
        // start-up.
        if (emStopFullScreenAllowed)
            dialog->SetFullScreen();
        dialog->ShowModeless();
        dialog->SetCause(cause);
    }
    else if (dialog && dialog->IsLoaded())
        dialog->Close();
}

void frmTheKT4::theKt4_EvAsynchRequest(std::int32_t requestId, std::int32_t cause)
{
    TraceScope trace("frmTheKT4::theKT4_EvAsynchRequest", Procedure::Sub,
                     "Entering with parameters (%, %)", requestId, cause);
    if (initialisationPending)
    {
        // Cleared before the call, because CompleteInitialisation can wait for the user to close a
        // window, and another request handled during that wait would otherwise start it a second
        // time.
        initialisationPending = false;
        MainMod::CompleteInitialisation();
    }
    // Cleared for every request, but on the first one only after the start-up has been completed.
    asyncRequestPending = false;
}

// ProgressBar selects the target: 0 is the bar inside the main window, any other value is the
// number of the text shown in a separate progress window. There a run with a total of 20 opens the
// window at 0, moves the bar at 5 and unloads the window at 20.
void frmTheKT4::theKt4_EvProgress(std::int32_t current, std::int32_t total,
                                  std::int32_t ProgressBar)
{
    TraceScope trace("frmTheKT4::theKT4_EvProgress", Procedure::Sub,
                     "Entering with parameters (%, %, %)", current, total, ProgressBar);
    if (ProgressBar == 0)
    {
        // During such a run the main window's bar belongs to theKt4_EvRandRProgress, and both
        // would write to it.
        if (randRRunActive)
        {
            trace.NoExitLine();
            return;
        }
        try
        {
            ShowOperationProgress(current, total);
        }
        catch (const RuntimeError&)
        {
            // Run-time errors are ignored here.
        }
        return;
    }
    // Progress reported while the splash is still loaded is dropped, so no progress window opens
    // beside it.
    if (FormMod::IsFormLoaded(QStringLiteral("frmSplash")))
        return;
    if (current == 0)
    {
        frmProgressBar& window = FormInstance<frmProgressBar>();
        // A QProgressBar with the range 0 to 0 turns into a busy indicator, so a total of 0 is
        // replaced by 1.
        window.progressBar->setRange(0, total == 0 ? 1 : total);
        window.progressBar->setValue(0);
        window.updateProgressText->setText(TextOrEmpty(ProgressBar));
        window.ShowModeless();
        window.setWindowFlag(Qt::WindowStaysOnTopHint, true);
        // Needed again because changing the window flag hides the window.
        window.show();
    }
    // Looks for the window without creating it. If the event with current 0 was dropped or never
    // came, the later ones do nothing.
    frmProgressBar* window = LoadedInstance<frmProgressBar>();
    if (!window)
        return;
    // With 0 of 0 the window is opened above and unloaded here within the same call.
    if (current == total)
        window->Unload();
    else
        window->progressBar->setValue(current);
}

void frmTheKT4::theKt4_EvRandRProgress(std::int32_t eventType, std::int32_t current,
                                       std::int32_t total, double XStdDev, double YStdDev,
                                       double AStdDev, double viewsPerSecond, std::int32_t time)
{
    TraceScope trace("frmTheKT4::theKt4_EvRandRProgress", Procedure::Sub,
                     "Entering with parameters (%, %, %, %, %, %, %, %)", eventType, current, total,
                     XStdDev, YStdDev, AStdDev, viewsPerSecond, time);
    // Only kyvInner events move the bar. The deviations, the view rate and the time go no further
    // than the trace line.
    if (eventType != kyvInner)
        return;
    try
    {
        // The caption is set again on every such event, and whatever guiMode is, as long as an
        // engineer window exists.
        if (EngineerWindowLink* engineer = EngineerWindow())
            General::SetFormCaption(engineer->Window(), TextOrEmpty(409));
        ShowOperationProgress(current, total);
    }
    catch (const RuntimeError&)
    {
        // Run-time errors are ignored here.
    }
}

void frmTheKT4::theKt4_EvComponentFail(std::int32_t error, const QString& location,
                                       const QString& partNumber)
{
    // Failures count only while a board is in progress by the last state handled, and not during a
    // run whose progress theKt4_EvRandRProgress shows.
    if (systemState != kyvMachineInUse || randRRunActive)
        return;
    try
    {
        const QString errorText = General::GetErrorString(error);
        // Location and error text are separated by a tab, in the same form as the node text in
        // AddFailureNode.
        lstFail->addItem(location + u'\t' + errorText);
        if (guiMode == 2)
            AddFailureNode(location, partNumber, errorText);
        // Comes last, so an error raised in the list or tree steps leaves the count as it was.
        ++failedComponentCount;
    }
    catch (const RuntimeError&)
    {
        // A failure ends the handler silently.
    }
}

// Adds a failure to the engineer window's tree, either directly under the failed node or in a
// group for its part number. Called only in mode 2; without an engineer window it raises an error
// that theKt4_EvComponentFail swallows.
void frmTheKT4::AddFailureNode(const QString& location, const QString& partNumber,
                               const QString& errorText)
{
    EngineerWindowLink* engineer = EngineerWindow();
    if (!engineer)
        Raise(kErrObjectNotSet);
    TreeModel& tree = engineer->theInspectionTreeView();
    // Asked of the engine for every failure, so a changed setting applies from the next failure
    // on.
    DisplayByPartNumber = StartupClient().DisplayByPartNumberStatus();
    const QString nodeText = location + u'\t' + errorText;
    // The count is of the failures the tree lists: the fail list also holds
    // what the engineering window's own fill of the held board added, so its
    // length counted those failures twice.
    const auto setCount = [&]
    {
        TreeNode& failed = tree.Item(kFailedNode);
        tree.SetText(failed, TextOrEmpty(1144) + QStringLiteral("\t(") +
                                 NumberText(static_cast<long long>(
                                     ListedFailures(failed, DisplayByPartNumber != 0))) +
                                 u')');
    };
    if (DisplayByPartNumber == 0)
    {
        tree.Add(&tree.Item(kFailedNode), location, nodeText, kFailedImage);
        // After the Add, because the heading's count is taken from what the tree now lists.
        setCount();
    }
    else
    {
        // Each step goes on past its own error.
        const auto ignoring = [](auto step)
        {
            try
            {
                step();
            }
            catch (const RuntimeError&)
            {
            }
        };
        ignoring(
            [&] {
                // The key of the group is the part number itself, which is how the next two steps
                // find it.
                tree.Add(&tree.Item(kFailedNode), partNumber, partNumber + QStringLiteral("\t(0)"));
            });
        ignoring([&] { tree.Add(&tree.Item(partNumber), location, nodeText, kFailedImage); });
        ignoring(
            [&]
            {
                // Reads the number between the first pair of brackets and writes it back one
                // higher, now in front. A new group "PN7<tab>(0)" becomes "(1)  PN7" and with the
                // next failure "(2)  PN7", so both layouts have to stay readable here.
                TreeNode& group = tree.Item(partNumber);
                const QString& text = group.Text();
                const qsizetype open = text.indexOf(u'(');
                const qsizetype close = text.indexOf(u')', open + 1);
                const double count = Val(text.mid(open + 1, close - open - 1)) + 1;
                tree.SetText(group, u'(' + NumberText(count) + QStringLiteral(")  ") + partNumber);
            });
        ignoring(setCount);
    }
}

void frmTheKT4::theKt4_EvSystemError(std::int32_t error)
{
    TraceScope trace("frmTheKT4::theKt4_EvSystemError", Procedure::Sub,
                     "Entering with parameters (%)", error);
    Form* owner = OwnerWindow();
    // This error has a window of its own; the general system-error window stays closed for it.
    if (error == kyvSavedImageError)
    {
        ShowLaterWindow<SavedImageHaltLink>(owner, "The saved-image halt window");
        return;
    }
    // The texts have to be in place before the window is shown.
    frmSystemError::SetError(QStringLiteral("Inspection System"), SystemErrorText(error));
    FormInstance<frmSystemError>().ShowModeless(owner);
}

// Shows the event text in a main window and the error text in the PLC-error window. The two are
// independent: either may be empty.
void frmTheKT4::theKt4_EvPlcEvent(std::int32_t nEvent, std::int32_t nError)
{
    TraceScope trace("frmTheKT4::theKt4_EvPlcEvent", Procedure::Sub,
                     "Entering with parameters (%, %)", nEvent, nError);
    if (!MachineIOSetting::MCIO_ON())
        return;
    QString fix;
    // The call returns the error text and fills fix with the text that goes beside it in the
    // window.
    const QString errorText = General::GetError(nError, fix);
    const QString eventText = General::GetEvent(nEvent);
    if (!eventText.isEmpty())
    {
        EngineerWindowLink* engineer = EngineerWindow();
        OperatorWindowLink* operatorWindow = OperatorWindow();
        // Chosen by which form is loaded, not by guiMode; the engineer window wins if both are.
        if (engineer && FormMod::IsFormLoaded(QStringLiteral("frmEngineer")))
            engineer->SetPLCEventPanel(eventText);
        else if (operatorWindow && FormMod::IsFormLoaded(QStringLiteral("frmOperator")))
            operatorWindow->ShowPLCEvent(eventText);
    }
    PLCErrorWindowLink* window = SeamOf<PLCErrorWindowLink>().Find();
    if (!errorText.isEmpty())
    {
        if (window)
        {
            window->ShowModeless(this);
            window->SetTexts(errorText, fix);
        }
        else
            General::TraceLog("frmTheKT4::theKt4_EvPlcEvent", 0,
                              QStringLiteral("The PLC-error window is not available"));
        // Written whether or not the error window is available. The log is open only after
        // InitialiseKT4 has opened it, so the test keeps earlier events out.
        if (plcDiagnosticsLog_.IsOpen())
            plcDiagnosticsLog_.PrintLine(
                PlcLogLine(Timers().LocalNow(), QStringLiteral("PLC Error ---> ") + errorText));
    }
    else if (window && window->IsLoaded())
        window->Close();
}

void frmTheKT4::theKt4_EvPlcMaintanence(std::int32_t nCode)
{
    TraceScope trace("frmTheKT4::theKt4_EvPlcMaintanence", Procedure::Sub,
                     "Entering with parameters (%)", nCode);
    // Code 1 opens the maintenance window; every other code closes it if it is loaded.
    if (nCode == 1)
        ShowLaterWindow<MaintenanceWindowLink>(this, "The PLC maintenance window");
    else
        CloseLaterWindow<MaintenanceWindowLink>();
}

void frmTheKT4::theKt4_EvRefPlaneSelected(std::int32_t refPlaneVendor)
{
    TraceScope trace("frmTheKT4::theKt4_EvRefPlaneSelected", Procedure::Sub,
                     "Entering with parameters (%)", refPlaneVendor);
}

// Writes the thirteen counts into panels of the current main window and colours those that report
// failures. Three tables run parallel to the summary: index 2, iMinVol, goes to InspectionResult_6
// for the operator or VolumeErrorMinCount for the engineer, in the volume colour. A new count
// needs an entry at the same position in each table.
void frmTheKT4::theKt4_EvResultsSummary(const ResultsSummary& summary)
{
    static constexpr std::array<const char*, 13> kOperatorPanels = {
        "InspectionResult_1", "FailureResult",      "InspectionResult_6", "InspectionResult_7",
        "InspectionResult_2", "InspectionResult_3", "InspectionResult_4", "InspectionResult_5",
        "XOffsetLow",         "XOffsetHigh",        "YOffsetLow",         "YOffsetHigh",
        "BridgingResult"};
    // The null entry belongs to iPassed, for which this window has no panel; both loops below skip
    // it.
    static constexpr std::array<const char*, 13> kEngineerPanels = {nullptr,
                                                                    "FailedCount",
                                                                    "VolumeErrorMinCount",
                                                                    "VolumeErrorMaxCount",
                                                                    "AreaErrorMinCount",
                                                                    "AreaErrorMaxCount",
                                                                    "HeightErrorMinCount",
                                                                    "HeightErrorMaxCount",
                                                                    "XErrorMinCount",
                                                                    "XErrorMaxCount",
                                                                    "YErrorMinCount",
                                                                    "YErrorMaxCount",
                                                                    "BridgeErrorCount"};
    // -1: the background stays; -2: red; otherwise an index of errorColours.
    static constexpr std::array<int, 13> kColours = {
        -1,           -2,          kVolumeColour, kVolumeColour,
        kAreaColour,  kAreaColour, kHeightColour, kHeightColour,
        kXColour,     kXColour,    kYColour,      kYColour,
        kBridgeColour};
    // Red lies in the lowest byte of these colour values, so full red is 255.
    constexpr std::uint32_t kRed = 255;

    Form* window = nullptr;
    const std::array<const char*, 13>* panels = nullptr;
    if (guiMode == 1 && OperatorWindow())
    {
        window = &OperatorWindow()->Window();
        panels = &kOperatorPanels;
    }
    else if (guiMode == 2 && EngineerWindow())
    {
        window = &EngineerWindow()->Window();
        panels = &kEngineerPanels;
    }
    // Window and panel table are set together above, so a window that is not null means the table
    // is valid as well.
    if (!window)
        return;
    // All captions are written before any colour, so a panel missing from the window raises its
    // error before a background has changed.
    for (std::size_t i = 0; i < summary.size(); ++i)
        if ((*panels)[i])
            PanelOf(*window, (*panels)[i]).SetCaption(NumberText(summary[i]));
    for (std::size_t i = 0; i < summary.size(); ++i)
    {
        if (!(*panels)[i] || kColours[i] == -1)
            continue;
        const std::uint32_t colour =
            kColours[i] == -2 ? kRed : errorColours[static_cast<std::size_t>(kColours[i])];
        // A count of 0 returns the panel to the normal button colour and so removes what an
        // earlier summary left: 3 failed boards show red, 0 shows plain.
        PanelOf(*window, (*panels)[i]).SetBackColour(summary[i] > 0 ? colour : kButtonFace);
    }
}

void frmTheKT4::theKt4_EvBoardReadyForInsecption(bool bBoardReady)
{
    // Only the engineer window has its buttons switched here, and they stay as they are while the
    // engine is offline.
    if (engineOffline || guiMode != 2)
        return;
    EngineerWindowLink* engineer = EngineerWindow();
    if (!engineer)
        return;
    for (const char* name : {"cmdInspect", "cmdRelease"})
    {
        QWidget* button = engineer->Window().findChild<QWidget*>(QString::fromLatin1(name));
        if (!button)
            Raise(kErrNoProperty);
        // Follows the event both ways: inspecting and releasing are enabled when a board is ready
        // and disabled again when it is not.
        button->setEnabled(bBoardReady);
    }
}

void frmTheKT4::theKt4_EvCycleTime(std::int32_t lCycleTime, bool, std::int32_t iInspectionTime)
{
    OperatorWindowLink* operatorWindow = OperatorWindow();
    if (guiMode != 1 || !operatorWindow)
        return;
    const QString seconds = TextOrEmpty(1974);
    // A cycle time of -1 means that there is none and shows "NA" without the unit. The inspection
    // time has no such value and is always printed with it.
    PanelOf(operatorWindow->Window(), "CycleTime")
        .SetCaption(lCycleTime == -1 ? QStringLiteral("NA") : NumberText(lCycleTime) + seconds);
    PanelOf(operatorWindow->Window(), "InspectionTime")
        .SetCaption(NumberText(iInspectionTime) + seconds);
}

void frmTheKT4::theKt4_EvInspectAll(std::int32_t status)
{
    // The status is of use to the device editor alone; when none is found it is dropped.
    if (DeviceEditorLink* editor = SeamOf<DeviceEditorLink>().Find())
        editor->SetInspectAllStatus(status);
}

void frmTheKT4::ShowFirstRefDes(const QString& comp, int des, int TStatus)
{
    TraceScope trace("frmTheKT4::ShowFirstRefDes", Procedure::Sub,
                     "Entering with parameters (%, %, %)", comp, des, TStatus);
    const StartupClient engine;
    const QStringList locations = engine.AssociatedLocations(comp, des, TStatus);
    // Only the first location is inspected, in the order in which the engine lists them. An empty
    // list leaves everything as it is.
    if (!locations.isEmpty())
        engine.InspectLocation(locations.front());
}

void frmTheKT4::InitialiseGeneralEvents()
{
    // Replaces the whole table, so handlers added beforehand are lost. InitialiseKT4 calls this
    // before it connects the events.
    generalEventHandlers = GeneralEvents::Initialise();
}

QString frmTheKT4::theKt4_EvGeneralEvent(const QString& eventDetails)
{
    // The answer serves direct callers only, since the event sink discards it.
    return GeneralEvents::Dispatch(generalEventHandlers, eventDetails);
}

} // namespace gui
