// The device editor's inspection commands: the current location, every
// location of the edited type once or three times (the results window's
// reports), the next location of the type, the result graphics, and the
// refresh of the stored results after a limit changed.

#include "gui/deviceeditor/client/DeviceEditorClient.h"
#include "gui/deviceeditor/window/InspectAllRuns.h"
#include "gui/deviceeditor/window/frmDeviceEditor.h"
#include "gui/dialogs/messagebox/MessageBox.h"
#include "gui/dialogs/wait/frmWait.h"
#include "gui/engineer/client/EngineerClient.h"
#include "gui/engineer/window/frmEngineer.h"
#include "gui/runtime/controls/buttonstrip/ButtonStrip.h"
#include "gui/runtime/errors/ErrorBoundary.h"
#include "gui/runtime/forms/FormRegistry.h"
#include "gui/runtime/forms/WaitLoop.h"
#include "gui/runtime/globals/Globals.h"
#include "gui/runtime/services/Services.h"
#include "gui/runtime/text/GuiText.h"
#include "gui/runtime/trace/TraceLog.h"
#include "gui/runtime/trace/TraceScope.h"
#include "gui/startup/client/StartupClient.h"
#include "gui/startup/inspection/BoardProgram.h"
#include "gui/startup/links/InspectAllReport.h"
#include "gui/startup/stage/DisplayHelpers.h"

#include "Veskor/VeskorTypes.h"

#include <QDeadlineTimer>

namespace gui
{

namespace
{

constexpr int kSavedImageView = 8;
constexpr int kInspectAllPanel = 4;
constexpr const char* kPasteGlobalType = "pa_9999x9999f999";

// Can be null when the window is not loaded, so callers test the pointer before they use it as an
// object.
frmEngineer* Engineer()
{
    return LoadedInstance<frmEngineer>();
}

void Warn(const QString& text)
{
    QString key;
    MessageBox::Create()->MsgBoxEx(text, 48, TextOrEmpty(419), QString(), 0, key, 0, nullptr,
                                   QString());
}

} // namespace

// Decides whether the engine must reset the image coordinates before an inspection. The flag can
// be set already, or be raised here by the search area or by the bridge boxes; it is cleared once
// the reset has been requested.
void frmDeviceEditor::CheckImageCoordinates()
{
    // An entry of AlgorithmValues holds a value right after a read and, after a write, only if its
    // parameter is flagged as changed. A freshly read type therefore counts as changed, while an
    // edit of some other parameter empties the search area entries and raises nothing here. An
    // index without a parameter also counts as changed.
    const auto changed = [this](int k)
    { return !HasParameter(k) || AlgorithmValues[static_cast<std::size_t>(k)].has_value(); };
    if (AlgorithmValues.empty() || changed(SearchAreaXIndex) || changed(SearchAreaYIndex))
        fResetImageCoordinates = true;
    SkipOnError([this] { CheckBridgeBoxAdjustmentsUsed(); });
    if (!fResetImageCoordinates)
        return;
    SkipOnError([] { DeviceEditorClient().ResetImageCoordinates(currentDeviceType, false); });
    fResetImageCoordinates = false;
}

// Disables the windows and hides the editor, inspects the current location, then enables the
// windows, refreshes the engineer window's data and shows the editor again. The steps are wrapped
// one by one, so that an error in the inspection does not keep the windows disabled.
void frmDeviceEditor::Inspect()
{
    TraceScope trace("frmDeviceEditor::Inspect", Procedure::Sub);
    frmEngineer* engineer = Engineer();
    SkipOnError(
        [this, engineer]
        {
            suiButtonsPanel->setEnabled(false);
            if (engineer)
                engineer->setEnabled(false);
            setEnabled(false);
            hide();
        });
    QString location;
    SkipOnError([&location] { location = General::GetCurrentLocation(); });
    // The jog comes before the inspection, so that a stage panned elsewhere is first sent back to
    // the current location.
    if (stagePannedAway)
        SkipOnError([&location]
                    { General::JogToComponent(location, kyvLocation, false, true, true); });
    CheckImageCoordinates();
    if (displayViewMode == kSavedImageView)
        SkipOnError([] { DeviceEditorClient().SetDeveloperMode(true); });
    SkipOnError([] { StartupClient().InspectCurDevType(true, true); });
    SkipOnError(
        [this, engineer]
        {
            suiButtonsPanel->setEnabled(true);
            if (engineer)
                engineer->setEnabled(true);
            setEnabled(true);
        });
    if (engineer)
        SkipOnError([engineer] { engineer->DisplayCurrentData(false, QString()); });
    SkipOnError([this] { ShowModeless(Engineer()); });
}

// Runs the inspection of the type's locations once, or three times for repeatability, joins the
// lists of the runs and hands them to the results window. Every end of the loop passes through the
// same clean-up before a message or report is chosen.
void frmDeviceEditor::InspectAll(bool repeatability)
{
    TraceScope trace("frmDeviceEditor::InspectAll", Procedure::Sub, "Entering with parameters (%)",
                     repeatability);
    SkipOnError(
        [this]
        {
            suiButtonsPanel->setEnabled(false);
            setEnabled(false);
        });
    // The results window of an earlier inspection is unloaded first, so its old figures are not on
    // show during the new runs.
    SkipOnError(
        []
        {
            if (Form* results = FormRegistry::Find(QStringLiteral("frmInspectAllResults")))
                results->Unload();
        });
    CheckImageCoordinates();
    if (displayViewMode == kSavedImageView)
        SkipOnError([] { DeviceEditorClient().SetDeveloperMode(true); });
    SkipOnError([] { StartupClient().SetInspectionMode(kyvManual, kyvBoth); });
    // The global paste type is passed to the engine as an empty type name; other types go under
    // their own name.
    const QString deviceType =
        currentDeviceType == QLatin1String(kPasteGlobalType) ? QString() : currentDeviceType;
    fInspectAllRunning = true;
    const int runs = repeatability ? 3 : 1;
    InspectAllLists joined;
    InspectAllRunEnd end = InspectAllRunEnd::Finished;
    // The first run that does not finish stops the loop. If run 2 of 3 is lost, joined still holds
    // run 1, but no report is made because end is no longer Finished.
    for (int run = 1; run <= runs && end == InspectAllRunEnd::Finished; ++run)
    {
        InspectAllLists lists;
        end = RunInspectAllOnce(deviceType, lists);
        // A run that finished without a single location is turned into an end of its own, so no
        // empty report is opened.
        if (end == InspectAllRunEnd::Finished && lists.RefDes.isEmpty())
            end = InspectAllRunEnd::NoLocations;
        if (end == InspectAllRunEnd::Finished)
            AppendInspectAllRun(joined, lists);
    }
    fInspectAllRunning = false;
    engineerPanelContent = kInspectAllPanel;
    // The editor is enabled and shown before any of the returns below, so a failed inspection
    // cannot leave it locked.
    SkipOnError(
        [this]
        {
            suiButtonsPanel->setEnabled(true);
            setEnabled(true);
            ShowModeless(Engineer());
        });
    if (end == InspectAllRunEnd::NotStarted)
        return Warn(QStringLiteral("The engine did not start the inspection of every location of "
                                   "this type."));
    if (end == InspectAllRunEnd::Lost)
        return Warn(QStringLiteral("The inspection of every location of this type ended without "
                                   "its results."));
    if (end == InspectAllRunEnd::Unequal)
        return Warn(QStringLiteral("The engine's results of the inspection of every location of "
                                   "this type do not fit together: no report."));
    // Failed and NoLocations arrive here: they end without a message from this method.
    if (end != InspectAllRunEnd::Finished)
        return;
    // The link to the results window can be missing; that is traced and the joined lists are
    // dropped.
    InspectAllReportLink* report = SeamOf<InspectAllReportLink>().Find();
    if (!report)
        return General::TraceLog("frmDeviceEditor::InspectAll", 0,
                                 QStringLiteral("The inspect-all results window is not there"));
    if (repeatability)
        SkipOnError(
            [&]
            {
                report->ReportMultiInspect(
                    joined, runs,
                    ProcessWidthsOf(AlgorithmProperties, AlgorithmValues, InitialValues));
            });
    else
        SkipOnError([&] { report->ReportSingleInspect(joined); });
}

// Starts one inspection, waits for the event that changes InspectAllStatus and fetches the lists.
// In this protocol 1 means still running, 0 means success and any other value a failure.
InspectAllRunEnd frmDeviceEditor::RunInspectAllOnce(const QString& deviceType,
                                                    InspectAllLists& lists)
{
    // Set before the start: the event may come while the start call runs.
    InspectAllStatus = 1;
    const DeviceEditorClient engine;
    // The value -1 stands for no request, and it remains when the start call throws.
    int requestId = -1;
    SkipOnError([&] { requestId = engine.StartInspectAllOfDeviceType(deviceType); });
    asyncRequestId = requestId;
    // With -1 but a status other than 1 the event has already come, so the wait below ends at its
    // first look instead of reporting NotStarted.
    if (requestId == -1 && InspectAllStatus == 1)
        return InspectAllRunEnd::NotStarted;
    const auto ended = [this] { return InspectAllStatus != 1; };
    // The event ends the wait; between looks the loop sleeps. A request the
    // engine no longer runs, or one that outlasts the bound, ends it too.
    const QDeadlineTimer bound(kInspectAllBoundMs);
    // Each look lasts up to kInspectAllLookMs. The bound is tested after a look, so the wait can
    // run somewhat past it, but a result that arrives during that last look is still taken.
    while (!WaitUntil(ended, kInspectAllLookMs))
    {
        // A query that throws counts as not running; the extra look then decides between a late
        // event and a lost request.
        bool running = false;
        SkipOnError([&] { running = EngineerClient().IsAsychRequestRunning(); });
        // The event may have been sent just before the request ended.
        if (!running && !WaitUntil(ended, kInspectAllLookMs))
            return InspectAllRunEnd::Lost;
        if (bound.hasExpired())
            return InspectAllRunEnd::Lost;
    }
    if (InspectAllStatus != 0)
        return InspectAllRunEnd::Failed;
    // A RuntimeError while the lists are fetched becomes Failed, because leaving the method here
    // would skip the steps with which InspectAll enables its windows again.
    try
    {
        lists = engine.InspectAllResults();
    }
    catch (const RuntimeError&)
    {
        return InspectAllRunEnd::Failed;
    }
    // Lists of different lengths are refused, so InspectAll never joins a run whose lists do not
    // match each other.
    return ListsOfOneLength(lists) ? InspectAllRunEnd::Finished : InspectAllRunEnd::Unequal;
}

// Moves on to the next location of the edited type. The current location is read for the MRU list
// after the move, so the visit is recorded for the location reached and not for the one left.
void frmDeviceEditor::Next()
{
    TraceScope trace("frmDeviceEditor::NextComponent", Procedure::Sub);
    StartupClient().Zoom(kyvTimesOne);
    DeviceEditorClient().GotoNextLocationOfThisType(currentDeviceType);
    if (EngineerDisplayLink* engineer = SeamOf<EngineerDisplayLink>().Find())
        engineer->DisplaySelectedComponentInfo();
    MRUList.Visit(currentDeviceType, General::GetCurrentLocation());
}

void frmDeviceEditor::ToggleGraphics()
{
    TraceScope trace("frmDeviceEditor::ToggleGraphics", Procedure::Sub);
    StartupClient().ToggleInspectionDisplayType();
}

// CheckForLimitChange raises the flag when a limit is edited; without it this method does nothing.
// The flag is lowered last, so an error that leaves the method earlier keeps the refresh due for
// the next call.
void frmDeviceEditor::RefreshResultsIfLimitChanged()
{
    if (!fLimitChanged)
        return;
    frmWait& wait = FormInstance<frmWait>();
    wait.Wait(this, QStringLiteral("Refreshing results..."), false);
    DeviceEditorClient().RecalculateResults();
    if (frmEngineer* engineer = Engineer())
    {
        // The old placement data and the inspection tree are emptied before the errors are read
        // again, so that recalculated results do not stand beside old ones.
        engineer->ClearPlacementData();
        engineer->ClearInspectionListTree();
        engineer->GetErrors(true);
    }
    Timers().Wait(1000);
    wait.CancelWait();
    fLimitChanged = false;
}

} // namespace gui
