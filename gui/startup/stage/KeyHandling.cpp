/*
 * Turns key presses into commands for the stage, the part mover, inspection and the stepping
 * through errors and views. ProcessKeyDown picks a branch by key code, and its helpers look up the
 * open windows through SeamOf at each press, so one key can act differently as windows and global
 * flags change. Key code and shift state come by reference, and Swallow zeroes both to show the
 * caller that the key is spent. Stage moves set a moved flag, after which ProcessKeyDown may
 * switch the engineer window's view mode. ProcessPrevNext stands apart and sets two buttons from
 * the inspection tree.
 */
#include "gui/startup/stage/KeyHandling.h"

#include "gui/dialogs/forms/frmMessage.h"
#include "gui/dialogs/messagebox/MessageBox.h"
#include "gui/dialogs/utilities/FormMod.h"
#include "gui/runtime/controls/tree/TreeModel.h"
#include "gui/runtime/errors/RuntimeError.h"
#include "gui/runtime/forms/FormRegistry.h"
#include "gui/runtime/globals/Globals.h"
#include "gui/runtime/services/Services.h"
#include "gui/runtime/text/GuiText.h"
#include "gui/runtime/trace/ErrorHandlers.h"
#include "gui/runtime/trace/TraceLog.h"
#include "gui/runtime/trace/TraceScope.h"
#include "gui/startup/client/StartupClient.h"
#include "gui/startup/inspection/BoardProgram.h"
#include "gui/startup/inspection/InspectionControl.h"
#include "gui/startup/links/LaterWindows.h"
#include "gui/startup/stage/DisplayHelpers.h"
#include "gui/startup/training/RW38General.h"

#include <QWidget>

#include <algorithm>
#include <limits>
#include <optional>

namespace gui::General
{

namespace
{

constexpr int kCtrlKey = 2;
constexpr int kKeyEnter = 13;
constexpr int kKeyLeft = 37;
constexpr int kKeyUp = 38;
constexpr int kKeyRight = 39;
constexpr int kKeyDown = 40;
constexpr int kKeyMenu = 93;
constexpr int kKeyPad0 = 96;
constexpr int kKeyF3 = 114;

constexpr int kTextEditorView = 6;
constexpr int kEntireFrameView = 7;
constexpr int kCadVerificationView = 18;
constexpr int kPickAreaView = 19;

void Swallow(int& keyCode, int& shift)
{
    keyCode = 0;
    shift = 0;
}

bool ColourWindowOpen()
{
    return !FormMod::IsTaggedFormLoaded(2, false);
}

// The keypad's stage direction; nothing for keypad 0 and 5.
std::optional<int> KeypadDirection(int keyCode)
{
    // The code minus 96 is the digit, so 104 gives 8 and kyvE. The compass is turned against the
    // keypad: up is E and right is S. A corner key joins its two neighbours, so 9, between 8 (E)
    // and 6 (S), gives SE.
    switch (keyCode - kKeyPad0)
    {
    case 8:
        return kyvE;
    case 6:
        return kyvS;
    case 2:
        return kyvW;
    case 4:
        return kyvN;
    case 9:
        return kyvSE;
    case 3:
        return kyvSW;
    case 1:
        return kyvNW;
    case 7:
        return kyvNE;
    default:
        return std::nullopt;
    }
}

// Looks the window up and traces the reason when it is absent, so callers need only a null check
// and the key then does nothing.
EngineerDisplayLink* Engineer(const char* why)
{
    EngineerDisplayLink* engineer = SeamOf<EngineerDisplayLink>().Find();
    if (!engineer)
        TraceLog("General::ProcessKeyDown", 0,
                 QStringLiteral("The engineer window is not available: ") + QLatin1String(why));
    return engineer;
}

Form* EngineerForm()
{
    EngineerWindowLink* engineer = SeamOf<EngineerWindowLink>().Find();
    return engineer ? &engineer->Window() : nullptr;
}

void EndPartMover()
{
    // The flag is cleared before anything else, so the arrow keys go back to moving the stage even
    // if one of the returns below is taken.
    partMoverActive = false;
    StartupClient().SaveChangesToAOF();
    frmMessage* message = LoadedInstance<frmMessage>();
    // Without a loaded message form the method stops here and leaves the engineer window's
    // controls as they are.
    if (!message)
        return;
    message->Unload(UnloadMode::Code);
    Form* engineer = EngineerForm();
    if (!engineer)
        return;
    // The controls are found by Qt object name, so renaming one in the engineer window drops it
    // from this list without any error.
    for (const char* name :
         {"cmdInspect", "cmdRelease", "cmdPreferences", "cmdFind", "cmdView", "cmdViewby",
          "cmdWindow", "theListView", "theTreeView", "theInspectionTreeView"})
        if (QWidget* control = engineer->findChild<QWidget*>(QString::fromLatin1(name)))
            control->setEnabled(true);
}

// Ctrl+I; false when the key is left to the window.
bool InspectKey()
{
    // The order of the checks sets the priority: an open device editor keeps the key for itself,
    // then the action-on-failure window, the operator's action on failure, the operator window and
    // last the engineer window.
    if (SeamOf<DeviceEditorLink>().Find())
        return false;
    if (SeamOf<ActionOnFailureLink>().Find())
    {
        StartupClient().InspectCurDevType(false, false);
        return true;
    }
    if (operatorInAOF)
    {
        StartupClient().InspectCurrent();
        return true;
    }
    if (SeamOf<OperatorWindowLink>().Find())
        return false;
    if (EngineerDisplayLink* engineer = Engineer("inspect"))
        engineer->Inspect();
    // The key counts as used even when no engineer window was found; that case has only been
    // traced.
    return true;
}

// Ctrl+N or Ctrl+P; false when the key is left to the window.
bool StepKey(bool next)
{
    if (SeamOf<EngineerWindowLink>().Find())
    {
        if (InAOF())
        {
            // While InAOF() holds, the step goes through errors, not views. During a part move
            // nothing is stepped, yet the key is still reported as used.
            if (ActionOnFailureLink* aof = SeamOf<ActionOnFailureLink>().Find())
                next ? aof->NextError() : aof->PreviousError();
        }
        else if (!partMoverActive)
            next ? GotoNextView() : GotoPreviousView();
        return true;
    }
    // An operator window outside action on failure gets the key back unchanged; inside it, the
    // step goes through that window's errors below.
    if (SeamOf<OperatorWindowLink>().Find() && !operatorInAOF)
        return false;
    if (operatorInAOF)
    {
        if (OperatorErrorsLink* operatorWindow = SeamOf<OperatorErrorsLink>().Find())
            next ? operatorWindow->OperatorNextError(operatorDisplayMode)
                 : operatorWindow->OperatorPreviousError(operatorDisplayMode);
    }
    return true;
}

// Ctrl+F; true when swallowed.
bool FindShortcut()
{
    // In the text editor view the shortcut searches text. This case and the component search
    // return false, so the key code and shift state stay as they were; only the action-on-failure
    // case has them zeroed.
    if (displayViewMode == kTextEditorView)
    {
        if (EngineerDisplayLink* engineer = Engineer("find text"))
            engineer->cmdFindText_Click();
        return false;
    }
    if (SeamOf<ActionOnFailureLink>().Find())
    {
        if (OperatorErrorsLink* operatorWindow = SeamOf<OperatorErrorsLink>().Find())
            operatorWindow->FalseFailComponent();
        return true;
    }
    if (ComponentSearchLink* search = SeamOf<ComponentSearchLink>().Find())
        search->ShowModeless(EngineerForm());
    else
        TraceLog("General::ProcessKeyDown", 0,
                 QStringLiteral("The component search is not available"));
    return false;
}

void StageMove(int direction, bool& moved)
{
    // The flag is only ever raised here, together with a real DoMove, so a blocked key never makes
    // ProcessKeyDown change the view. Arrow keys use the large step whatever the shift state.
    if (stageKeysActive && !ColourWindowOpen())
    {
        DoMove(direction, kyvLarge);
        moved = true;
    }
}

void StepView(bool next)
{
    const char* name = next ? "General::GotoNextView" : "General::GotoPreviousView";
    TraceScope trace(name, Procedure::Sub);
    const StartupClient engine;
    // Without inspected fids the user gets a message box and neither the view mode, the zoom nor
    // the current view is touched.
    if (!engine.HasInspectedFids())
    {
        Dialogs().StandardBox({TextOrEmpty(1976), 0, QString(), QString(), 0});
        return;
    }
    // The engineer window is optional: without it the zoom and the step still go on. Mode 0 and
    // the zoom come before the step, and the CAD verification mode is recorded only after it, just
    // ahead of the drawing call.
    if (EngineerDisplayLink* engineer = SeamOf<EngineerDisplayLink>().Find())
        engineer->SetViewMode(0, true);
    engine.Zoom(kyvTimesOne);
    next ? engine.GotoNextView() : engine.GotoPreviousView();
    displayViewMode = kCadVerificationView;
    engine.CADVerification2D(1);
}

} // namespace

void ProcessKeyDown(int& keyCode, int& shift)
{
    TraceScope trace("General::ProcessKeyDown", Procedure::Function,
                     "Entering with parameters (%, %)", keyCode, shift);
    const bool ctrlOnly = shift == kCtrlKey;
    const bool ctrlHeld = (shift & kCtrlKey) != 0;
    bool moved = false;
    // Turns false when ProcessArrowKeys has spent the key on the part mover or the pick-area view,
    // which rules out the view switch at the end.
    bool goOn = true;
    if (keyCode == kKeyF3)
    {
        if (EngineerDisplayLink* engineer = Engineer("find next"))
            engineer->Find_Next_String();
    }
    else if (keyCode == kKeyEnter)
    {
        if (partMoverActive)
            EndPartMover();
    }
    else if (keyCode == kKeyMenu)
    {
        if (EngineerDisplayLink* engineer = Engineer("menus"))
            engineer->ProcessKeyboardAccessToMenus();
    }
    else if (keyCode == 'I')
    {
        if (ctrlOnly && !linkedFilesShown)
        {
            if (!InspectKey())
                return trace.Exit();
            Swallow(keyCode, shift);
        }
    }
    else if (keyCode == 'E')
    {
        // Looked up directly and not through Engineer(), so an absent window is not traced for
        // this key. A selected tree node is required before the current location's type is opened
        // in the device editor.
        EngineerDisplayLink* engineer = SeamOf<EngineerDisplayLink>().Find();
        if (ctrlOnly && engineerReady && !linkedFilesShown && engineer &&
            engineer->TreeNodeSelected())
            RW38General::SetDeviceTypeByLocation(GetCurrentLocation(), true);
    }
    else if (keyCode == 'T')
    {
        // This key needs no Ctrl: T alone toggles the display while the action-on-failure window
        // is there, and otherwise passes through untouched.
        if (SeamOf<ActionOnFailureLink>().Find())
        {
            StartupClient().ToggleInspectionDisplayType();
            Swallow(keyCode, shift);
        }
    }
    else if (keyCode == 'N' || keyCode == 'P')
    {
        if (ctrlOnly && !linkedFilesShown)
        {
            if (!StepKey(keyCode == 'N'))
                return trace.Exit();
            Swallow(keyCode, shift);
        }
    }
    else if (keyCode >= kKeyLeft && keyCode <= kKeyDown)
        goOn = ProcessArrowKeys(keyCode, shift, moved);
    else if (keyCode > kKeyPad0 && keyCode <= kKeyPad0 + 9 && keyCode != kKeyPad0 + 5)
    {
        if (!linkedFilesShown && stageKeysActive && !ColourWindowOpen())
        {
            // The optional can be read unchecked because the branch admits only 97 to 105 without
            // 101, the codes KeypadDirection maps. Code 102 with Ctrl held gives a large step
            // towards kyvS, without Ctrl a medium one.
            DoMove(*KeypadDirection(keyCode), ctrlHeld ? kyvLarge : kyvMedium);
            moved = true;
        }
    }
    else if (keyCode == 'R')
    {
        if (ctrlHeld)
            Remake();
    }
    else if (keyCode == 'F')
    {
        if (ctrlHeld && FindShortcut())
            Swallow(keyCode, shift);
    }
    else if (keyCode == 'O')
    {
        if (ctrlHeld)
            StartupClient().InspectCurrentView();
    }
    // A stage move switches the engineer window to view mode 0, except from modes 7 and 18, which
    // stay. For example, a keypad move made in mode 6 ends in mode 0.
    if (goOn && moved && displayViewMode != kEntireFrameView &&
        displayViewMode != kCadVerificationView)
    {
        if (EngineerDisplayLink* engineer = Engineer("camera view"))
            engineer->SetViewMode(0, true);
    }
}

bool ProcessArrowKeys(int& keyCode, int& shift, bool& moved)
{
    const StartupClient engine;
    switch (keyCode)
    {
    case kKeyUp:
    case kKeyDown:
    {
        // The part mover numbers its directions 0 up, 1 down, 2 left and 3 right.
        const int option = keyCode == kKeyUp ? 0 : 1;
        if (!partMoverActive)
        {
            StageMove(keyCode == kKeyUp ? kyvE : kyvW, moved);
            return true;
        }
        // Any modifier, not just Ctrl, turns Up and Down from moving the part into changing the
        // shift amount.
        shift == 0 ? engine.PartMover(option) : engine.IncreaseDecreaseShiftAmount(option);
        return false;
    }
    case kKeyLeft:
        if (!partMoverActive)
        {
            StageMove(kyvN, moved);
            return true;
        }
        engine.PartMover(2);
        return false;
    case kKeyRight:
        // Tested ahead of the part mover, so in the pick-area view the right arrow adds a layout
        // box even during a part move. The left arrow has no such case.
        if (displayViewMode == kPickAreaView)
        {
            ++boardLayoutBoxCount;
            // The counter is compared as 64 bits and capped for the int parameter: 2147483648 is
            // passed as 2147483647, while the counter itself keeps its value.
            engine.DrawBoardLayout(static_cast<int>(
                std::min<std::int64_t>(boardLayoutBoxCount, std::numeric_limits<int>::max())));
            return false;
        }
        if (!partMoverActive)
        {
            StageMove(kyvS, moved);
            return true;
        }
        engine.PartMover(3);
        return false;
    default:
        return true;
    }
}

void OperatorProcessKeyDown(int& keyCode, int& shift)
{
    TraceScope trace("General::OperatorProcessKeyDown", Procedure::Sub,
                     "Entering with parameters (%, %)", keyCode, shift);
    // Exact comparison: Ctrl together with Shift or Alt is left to the window.
    if (shift != kCtrlKey)
        return;
    OperatorErrorsLink* operatorWindow = SeamOf<OperatorErrorsLink>().Find();
    switch (keyCode)
    {
    case 'N':
        if (operatorWindow)
            operatorWindow->OperatorNextError(operatorDisplayMode);
        break;
    case 'P':
        if (operatorWindow)
            operatorWindow->OperatorPreviousError(operatorDisplayMode);
        break;
    case 'I':
        if (operatorWindow)
            operatorWindow->ReInspect();
        break;
    case 'F':
        if (operatorWindow)
            operatorWindow->FalseFailComponent();
        break;
    case 'T':
        StartupClient().ToggleInspectionDisplayType();
        break;
    default:
        return;
    }
    // Reached by the five handled letters even when the operator window was not found; other keys
    // have returned with their values unchanged.
    Swallow(keyCode, shift);
}

void GotoNextView()
{
    StepView(true);
}

void GotoPreviousView()
{
    StepView(false);
}

void ProcessPrevNext(QWidget& previous, QWidget& next)
{
    TraceScope trace("General::ProcessPrevNext", Procedure::Sub, "Entering with parameters (%, %)",
                     previous.metaObject()->className(), next.metaObject()->className());
    try
    {
        EngineerDisplayLink* engineer = SeamOf<EngineerDisplayLink>().Find();
        TreeNode* node = engineer ? engineer->SelectedInspectionNode() : nullptr;
        // No engineer window or no selected node is treated as an error: control goes to the
        // handler below and both buttons keep their state.
        if (!node)
            Raise(kErrObjectNotSet);
        TreeNode* parent = node->Parent();
        if (!parent)
        {
            previous.setEnabled(false);
            next.setEnabled(false);
        }
        else
        {
            // Siblings are told apart by their text, so this relies on the texts under one parent
            // being different.
            previous.setEnabled(parent->FirstChild()->Text() != node->Text());
            TreeNode* following = node->Next();
            // Next needs a following node whose parent carries the same text as this node's
            // parent; the null checks come first because the last sibling has no following node.
            next.setEnabled(following && following->Parent() &&
                            following->Parent()->Text() == parent->Text());
        }
        return trace.Exit();
    }
    catch (const RuntimeError& error)
    {
        KyvErrHandler(error.Description(), QStringLiteral("General : ProcessPrevNext"));
    }
}

} // namespace gui::General
