// The engineering window's reaction to the engine's states: its buttons,
// the machine-status panel, the side panel and the dialogs of a state.

#include "gui/dialogs/utilities/FormMod.h"
#include "gui/dialogs/wait/frmWait.h"
#include "gui/engineer/captions/resEngineer.h"
#include "gui/engineer/links/DisplayToolLinks.h"
#include "gui/engineer/window/frmEngineer.h"
#include "gui/runtime/forms/FormRegistry.h"
#include "gui/runtime/globals/Globals.h"
#include "gui/runtime/links/Seam.h"
#include "gui/runtime/text/GuiText.h"
#include "gui/runtime/trace/TraceLog.h"
#include "gui/runtime/trace/TraceScope.h"
#include "gui/startup/general/General.h"
#include "gui/startup/inspection/InspectionControl.h"
#include "gui/startup/links/LaterWindows.h"
#include "gui/startup/links/XYTablePageLink.h"
#include "gui/startup/login/frmLogin.h"
#include "gui/startup/machine/MachineSettings.h"

#include "Veskor/VeskorTypes.h"

namespace gui
{

namespace
{

// Both parts must match: the same state also comes with other causes, such as an action on failure
// or a missing reference plane.
bool IsFiducialFailure(const ProcessedState& state)
{
    return state.state == kyvErrorOnBoard && state.cause == kyvFiducialError;
}

// Does nothing when the login window is not loaded, and does not load it.
void EnableLogin(bool enabled)
{
    if (frmLogin* login = LoadedInstance<frmLogin>())
        login->setEnabled(enabled);
}

// Passes quietly over a link nobody has installed and over a window that is not loaded, so callers
// need not know whether it was ever opened.
template <class Link> void CloseLaterWindow()
{
    if (Link* link = SeamOf<Link>().Find(); link && link->IsLoaded())
        link->Close();
}

// A link that is not installed is logged under the given name, and the state change goes on
// without the window.
template <class Link> void ShowLaterWindow(Form& owner, const char* what)
{
    if (Link* link = SeamOf<Link>().Find())
        link->ShowModeless(&owner);
    else
        General::TraceLog("frmEngineer::ProcessStateChange", 0,
                          QString::fromLatin1(what) + QStringLiteral(" is not available"));
}

// While the machine is in use the device editor hides when it will be shown
// again and unloads otherwise; when the machine waits again it comes back.
void DeviceEditorFollowsState(int state)
{
    DeviceEditorLink* editor = SeamOf<DeviceEditorLink>().Find();
    Form* window = FormRegistry::Find(QStringLiteral("frmDeviceEditor"));
    // Both are needed: the link answers what to do, the window is what gets hidden or unloaded.
    if (!editor || !window)
        return;
    if (state == kyvMachineInUse)
    {
        // Either reason is enough to hide, but only one matters on the way back: with
        // InspectAllShowLater set, the waiting state does not bring the editor back here.
        if (editor->InspectAllShowLater() || editor->ShouldReshowLater())
            window->hide();
        else
            window->Unload(UnloadMode::Code);
    }
    else if (state == kyvWaitingForBoard && !editor->InspectAllShowLater())
        editor->Reshow();
}

} // namespace

// Undoes what the previous state left behind, then applies the new one: buttons and view are
// reset, the previous state's window is closed, the status text is set and the state's own method
// runs. A state with no case of its own still gets these common steps and is recorded.
void frmEngineer::ProcessStateChange(int state, int cause)
{
    TraceScope trace("frmEngineer::ProcessStateChange", Procedure::Sub,
                     "Entering with parameters (%, %)", state, cause);
    // A copy, because the branches below need to know which state is being left.
    const ProcessedState previous = processedState;
    // Hidden on each change; of the states handled here, only WaitingForBoard shows these buttons
    // again.
    FormMod::HideAll({cmdPreferences, cmdRelease, cmdFind, cmdRemake});
    FormMod::HideAll({cmdView, cmdViewby});
    theProgressBar->setValue(0);
    // View mode 10 is left alone, and so is the view when the state being left is a fiducial
    // failure.
    if (displayViewMode != 10 && !IsFiducialFailure(previous))
        SetViewMode(1, true);
    if (previous.state == kyvPassThrough)
    {
        // The pass-through state disables the whole window, so leaving it must enable it again
        // whatever comes next. A second pass-through in a row disables it once more below.
        setEnabled(true);
        CloseLaterWindow<PassThroughNoticeLink>();
    }
    else if (IsFiducialFailure(previous))
        CloseLaterWindow<FidFailEngineerLink>();
    UpdateStatusPanel(state, cause);
    switch (state)
    {
    case kyvWaitingForBoard:
        // The wizard takes the waiting board in place of this window's own handling, but the
        // device editor follows the state in both cases.
        if (inBareBoardTrainingWizard)
            General::HandWaitingForBoardToWizard("frmEngineer::ProcessStateChange");
        else
            WaitingForBoard(previous);
        DeviceEditorFollowsState(state);
        break;
    case kyvErrorOnBoard:
        ErrorOnBoard(cause);
        break;
    case kyvMachineInUse:
        // A board released from an action-on-failure stop may leave through
        // machine in use before the machine waits again: its bar goes now,
        // so its verdicts cannot reach the next board.
        if (previous.state == kyvErrorOnBoard && previous.cause == kyvActionOnFailure)
            UnloadActionOnFailureBar();
        MachineInUse();
        DeviceEditorFollowsState(state);
        break;
    case kyvPassThrough:
        ToolbarSeparator[0]->hide();
        ToolbarSeparator[1]->hide();
        // Disabled one by one as well as through the window: when the window is enabled again, Qt
        // keeps these two disabled until a later state enables them.
        cmdInspect->setEnabled(false);
        setEnabled(false);
        cmdAbortInspection->setEnabled(false);
        ShowLaterWindow<PassThroughNoticeLink>(*this, "The pass-through notice");
        break;
    case kyvEmergencyStop:
        // Its dialog is the event handler's; the XY-table page stops asking
        // the engine for the table's place.
        if (XYTablePageLink* page = SeamOf<XYTablePageLink>().Find())
            page->SetPositionTimerEnabled(false);
        break;
    default:
        break;
    }
    // Stored last, so code called by the branches still finds the state being left in
    // processedState.
    processedState = {state, cause};
}

// Makes the window ready for the next inspection: shows the buttons, lets login and window
// commands work again, ends a pending abort wait and brings the failure list up to date. What
// happens to the list depends on the state just left.
void frmEngineer::WaitingForBoard(const ProcessedState& previous)
{
    tilingActive = false;
    cmdAbortInspection->setEnabled(false);
    cmdAbortInspection->setText(TextOrEmpty(617));
    FidLineHorz->hide();
    FidLineVer->hide();
    cmdView->show();
    cmdViewby->show();
    // With the engine offline the board counts as ready and the engine is not asked.
    const bool ready = engineOffline || resEngineer::GetBoardReadyForInspection();
    cmdRelease->setEnabled(ready);
    cmdInspect->setEnabled(ready);
    // Shown even when not ready; release and inspect then appear disabled. The casts give the list
    // one common pointer type.
    for (QWidget* button : {static_cast<QWidget*>(cmdFind), static_cast<QWidget*>(cmdRemake),
                            static_cast<QWidget*>(cmdRelease), static_cast<QWidget*>(cmdInspect),
                            static_cast<QWidget*>(cmdPreferences)})
        button->show();
    EnableLogin(true);
    randRRunActive = false;
    linkedFilesShown = false;
    engineerPanelContent = 0;
    cmdWindow->setEnabled(true);
    cmdWindowConfig->setEnabled(true);
    if (abortWaitShowing)
    {
        // The wait window may already be gone, so the flag is cleared and the view mode set again
        // either way.
        if (frmWait* wait = LoadedInstance<frmWait>())
            wait->CancelWait();
        abortWaitShowing = false;
        SetViewMode(displayViewMode, false);
    }
    // After an action-on-failure stop the failures are not fetched again here, as ErrorOnBoard
    // deals with them on entry; only the bar and the placement data go. Otherwise the list is
    // refreshed here when the update setting is off.
    if (previous.state == kyvErrorOnBoard && previous.cause == kyvActionOnFailure)
    {
        UnloadActionOnFailureBar();
        ClearPlacementData();
    }
    else if (!General::GetUpdateErrorListSetting())
    {
        GetErrors(true);
        ClearPlacementData();
    }
    if (General::NotAfterFiducialFailure())
        SetViewMode(3, true);
    if (inManualBareBoardTraining)
        cmdEndTrainingMode->setEnabled(true);
    General::SetFormCaption(*this, TextOrEmpty(409));
    // An emergency stop switches this timer off; it is started again here, and only if it is not
    // already running.
    if (XYTablePageLink* page = SeamOf<XYTablePageLink>().Find();
        page && !page->PositionTimerEnabled())
        page->SetPositionTimerEnabled(true);
}

// Blocks login for each error on the board, then sets buttons, view and windows by cause. A cause
// with no case of its own changes only the title bar's accessible name and the login.
void frmEngineer::ErrorOnBoard(int cause)
{
    TitleBar->setAccessibleName(TextOrEmpty(471));
    EnableLogin(false);
    switch (cause)
    {
    case kyvActionOnFailure:
        cmdAbortInspection->setEnabled(false);
        cmdInspect->setEnabled(false);
        ToolbarSeparator[0]->show();
        PositionAOFToolBar(true);
        // Forced, so the tree is filled without operatorInAOF. It is skipped only when the update
        // setting is on and the operator level is not active.
        if (!General::GetUpdateErrorListSetting() || operatorLevelActive)
            GetErrors(true);
        SetView(3);
        if (inManualBareBoardTraining)
            cmdEndTrainingMode->setEnabled(true);
        break;
    case kyvFiducialError:
        cmdAbortInspection->setEnabled(false);
        cmdInspect->setEnabled(false);
        engineerReady = false;
        // The two lines stay until the machine is in use or waits for a board again; both of those
        // methods hide them.
        FidLineHorz->show();
        FidLineVer->show();
        cmdRelease->setEnabled(true);
        SetView(4);
        ShowLaterWindow<FidFailEngineerLink>(*this, "The fiducial-failure window");
        break;
    case kyvNoRefPlane:
        // Like a fiducial failure this marks the engineer as not ready until the machine is in use
        // again, but it leaves the abort and inspect buttons as they are.
        engineerReady = false;
        cmdRelease->setEnabled(true);
        ShowLaterWindow<NoRefPlaneDialogLink>(*this, "The no-reference-plane dialog");
        break;
    default:
        break;
    }
}

// Clears the last board's results and locks the controls that must not be used during a run. The
// tree keeps just its two bare roots until GetErrors or an expand fills it.
void frmEngineer::MachineInUse()
{
    CloseLaterWindow<ColourToolOpenLink>();
    ClearPlacementData();
    ClearInspectionListTree();
    // Abort is the one command enabled for the run, except in the bare-board training wizard.
    cmdAbortInspection->setEnabled(!inBareBoardTrainingWizard);
    cmdAbortInspection->raise();
    for (QWidget* control :
         {static_cast<QWidget*>(cmdInspect), static_cast<QWidget*>(cmdWindow),
          static_cast<QWidget*>(cmdWindowConfig), static_cast<QWidget*>(cmdEndTrainingMode)})
        control->setEnabled(false);
    if (!tilingActive)
        SSActiveToolBars1->Tools(QStringLiteral("ID_PlacementErrors")).SetState(1);
    EnableLogin(false);
    engineerReady = true;
    picMainDisplay_->unsetCursor();
    FidLineHorz->hide();
    FidLineVer->hide();
    ToolbarSeparator[0]->hide();
    ToolbarSeparator[1]->hide();
    General::SetFormCaption(*this, TextOrEmpty(162));
}

// Writes the text for the state and cause into panel 2 of the status bar. An id of 0 means there
// is no text for the pair, and the panel keeps its earlier one.
void frmEngineer::UpdateStatusPanel(int state, int cause)
{
    const int id = General::MachineStateTextId(state, cause);
    if (id == 0)
        return;
    StatusBar1->SetText(2, TextOrEmpty(id));
}

} // namespace gui
