// The engineering window's inspection and machine-mode commands: inspect,
// abort, eject, remake, the application-mode menu, the end of manual
// bare-board training, the set-up tools and the component search.

#include "gui/dialogs/messagebox/MessageBox.h"
#include "gui/dialogs/wait/frmWait.h"
#include "gui/engineer/client/EngineerClient.h"
#include "gui/engineer/window/frmEngineer.h"
#include "gui/runtime/forms/FormRegistry.h"
#include "gui/runtime/globals/Globals.h"
#include "gui/runtime/links/Seam.h"
#include "gui/runtime/text/GuiText.h"
#include "gui/runtime/trace/TraceLog.h"
#include "gui/runtime/trace/TraceScope.h"
#include "gui/startup/client/StartupClient.h"
#include "gui/startup/inspection/BoardProgram.h"
#include "gui/startup/inspection/InspectionControl.h"
#include "gui/startup/links/LaterWindows.h"
#include "gui/startup/main/frmTheKT4.h"
#include "gui/startup/stage/DisplayHelpers.h"

#include "Veskor/VeskorTypes.h"

#include <QListWidget>

namespace gui
{

namespace
{

// The mode menu's buttons: design caption, tool tip, application mode.
struct ModeButton
{
    // Both texts are read with QString::fromLatin1, so they must stay within Latin-1; anything
    // encoded as UTF-8 beyond ASCII would show as wrong characters.
    const char* caption;
    const char* toolTip;
    int mode;
};
// The position in this table is the link between button and mode: WireCommands labels cmdMode[i]
// from row i, and cmdMode_Click looks the mode up by the same index. Reordering rows moves
// captions and modes together, but cmdMode must not hold more buttons than there are rows, because
// the wiring loop indexes the table unchecked.
constexpr std::array<ModeButton, 5> kModeButtons = {{
    {"Pre Reflow", "Set Machine to Pre-Reflow Mode", AppComponent},
    {"Post Reflow", "Set Machine to Post-Reflow Mode", AppPost},
    {"Wave", "Set Machine to Wave Mode", AppWave},
    {"Glue", "Set Machine to Glue Mode", AppGlue},
    {"Paste", "Set Machine to Paste Mode", AppPaste},
}};

} // namespace

void frmEngineer::WireCommands()
{
    const auto wire = [this](QAbstractButton* button, const char* procedure,
                             void (frmEngineer::*click)()) { WireClick(button, procedure, click); };
    wire(cmdInspect, "cmdInspect_Click", &frmEngineer::cmdInspect_Click);
    wire(cmdAbortInspection, "cmdAbortInspection_Click", &frmEngineer::cmdAbortInspection_Click);
    wire(cmdRelease, "cmdRelease_Click", &frmEngineer::cmdRelease_Click);
    wire(cmdRemake, "cmdRemake_Click", &frmEngineer::cmdRemake_Click);
    wire(cmdSetInspectionMode, "cmdSetInspectionMode_Click",
         &frmEngineer::cmdSetInspectionMode_Click);
    wire(cmdEndTrainingMode, "cmdEndTrainingMode_Click", &frmEngineer::cmdEndTrainingMode_Click);
    wire(cmdPreferences, "cmdPreferences_Click", &frmEngineer::cmdPreferences_Click);
    wire(cmdFind, "cmdFind_Click", &frmEngineer::cmdFind_Click);
    for (std::size_t i = 0; i < cmdMode.size(); ++i)
    {
        cmdMode[i]->setText(QString::fromLatin1(kModeButtons[i].caption));
        cmdMode[i]->setToolTip(QString::fromLatin1(kModeButtons[i].toolTip));
        // Captured by value, since the loop counter is gone by the time a click arrives.
        const int index = static_cast<int>(i);
        connect(cmdMode[i], &QAbstractButton::clicked, this,
                [this, index]
                { Guarded("cmdMode_Click", [this, index] { cmdMode_Click(index, true); }); });
    }
}

// The procedure pointer is kept, not copied, and is read at each click, so callers must pass text
// that outlives the connection, such as a string literal. With the window as context object, Qt
// drops the connection when the window is destroyed.
void frmEngineer::WireClick(QAbstractButton* button, const char* procedure,
                            void (frmEngineer::*click)())
{
    connect(button, &QAbstractButton::clicked, this,
            [this, procedure, click] { Guarded(procedure, [this, click] { (this->*click)(); }); });
}

void frmEngineer::cmdInspect_Click()
{
    TraceScope trace("frmEngineer::cmdInspect_Click", Procedure::Sub);
    // Only a main window that is already loaded has its failure list emptied. This comes before
    // the prompt in Inspect, so the list is empty even if the user then declines the inspection.
    if (frmTheKT4* kt4 = LoadedInstance<frmTheKT4>())
        kt4->lstFail->clear();
    Inspect();
}

void frmEngineer::Inspect()
{
    TraceScope trace("frmEngineer::Inspect", Procedure::Sub);
    // Read afresh for each inspection, so the prompt follows the current setting and not the value
    // left by the previous run.
    reverseLogicMode = StartupClient().ReverseLogicMode();
    if (reverseLogicMode)
    {
        const QString prompt = TextOrEmpty(1241) + TextOrEmpty(1242) + TextOrEmpty(1243) +
                               QStringLiteral("\r\n") + TextOrEmpty(313);
        // An answer of 7 leaves before the inspection starts, with bInspectionComplete and both
        // counts untouched.
        if (ShowMessage(prompt, 4, TextOrEmpty(1239)) == 7)
        {
            General::TraceLog("frmEngineer::Inspect", 0, QStringLiteral("Exiting via Exit Sub"));
            return trace.Exit();
        }
    }
    General::StartManualInspection();
    if (DeviceEditorLink* editor = SeamOf<DeviceEditorLink>().Find())
        editor->RefreshProperties();
    engineerPanelContent = 4;
    bInspectionComplete = true;
    // Counted after StartManualInspection returns; an exception from it leaves both counts as they
    // were.
    ++iEngineeringModeInspectionCountValue;
    // The panel is looked up by object name and its caption compared as text. A caption of "3"
    // raises both counts, "0" only the first; a missing panel adds no bad inspection, while an
    // empty caption would.
    const auto* failed = frameResult->findChild<Panel3D*>(QStringLiteral("FailedCount"));
    if (failed && failed->Caption() != QStringLiteral("0"))
        ++iEngineeringModeBadInspectionCount;
}

void frmEngineer::cmdAbortInspection_Click()
{
    TraceScope trace("frmEngineer::cmdAbortInspection_Click", Procedure::Sub);
    // The wait window goes up before the request is sent, and abortWaitShowing records that it is
    // open.
    FormInstance<frmWait>().Wait(this, TextOrEmpty(1727), false);
    abortWaitShowing = true;
    AbortInspection();
}

// Sends at most one request, chosen by systemState; in states other than the two tested it does
// nothing.
void frmEngineer::AbortInspection()
{
    TraceScope trace("frmEngineer::AbortInspection", Procedure::Sub);
    // In use this stops the board inspection under way, whatever started it.
    if (systemState == kyvMachineInUse)
        EngineerClient().StopAsynchRequest(0);
    else if (systemState == kyvErrorOnBoard)
        StartupClient().ReleaseBoard();
}

void frmEngineer::cmdRelease_Click()
{
    TraceScope trace("frmEngineer::cmdRelease_Click", Procedure::Sub);
    // A board held for the decision keeps its failures listed: it leaves
    // through the docked bar's Pass or Fail, not through Eject.
    if (General::InAOF())
        return trace.Exit();
    // The flag stays set across both clearing calls as well as the eject, so code run from within
    // them can see that an eject is under way.
    bEjectBoard = true;
    ClearPlacementData();
    ClearInspectionListTree();
    General::EjectBoard();
    bEjectBoard = false;
}

void frmEngineer::cmdRemake_Click()
{
    TraceScope trace("frmEngineer::cmdRemake_Click", Procedure::Sub);
    General::Remake();
}

void frmEngineer::cmdSetInspectionMode_Click()
{
    TraceScope trace("frmEngineer::cmdSetInspectionMode_Click", Procedure::Sub);
    ModeMenu->show();
    // Raised so that sibling widgets overlapping the menu do not cover it.
    ModeMenu->raise();
    ModeMenu->setFocus();
}

// Clicks wired in WireCommands pass true; a call with false changes nothing.
void frmEngineer::cmdMode_Click(int index, bool value)
{
    TraceScope trace("frmEngineer::cmdMode_Click", Procedure::Sub,
                     "Entering with parameters (%, %)", index, value);
    if (!value)
        return trace.Exit();
    // Checked before the table and button array are indexed: 0 to 4 pass, while -1 or 5 shows the
    // message and keeps the current mode.
    if (index < 0 || index >= static_cast<int>(kModeButtons.size()))
    {
        ShowMessage(TextOrEmpty(1177), 0, TextOrEmpty(1178));
        return trace.Exit();
    }
    applicationMode = kModeButtons[static_cast<std::size_t>(index)].mode;
    EngineerClient().SetApplicationMode(applicationMode);
    // Reached only once the engine call has returned, so an exception there leaves the menu open
    // and the mode button unchanged. For index 3 the mode becomes AppGlue and the button then
    // reads "Glue".
    ModeMenu->hide();
    const PictureButton& chosen = *cmdMode[static_cast<std::size_t>(index)];
    cmdSetInspectionMode->setText(chosen.text());
    cmdSetInspectionMode->setIcon(chosen.icon());
}

void frmEngineer::cmdEndTrainingMode_Click()
{
    TraceScope trace("frmEngineer::cmdEndTrainingMode_Click", Procedure::Sub);
    EndBareBoardTraining(3);
}

void frmEngineer::cmdPreferences_Click()
{
    TraceScope trace("frmEngineer::cmdPreferences_Click", Procedure::Sub);
    // The window is reached through a link that may be absent; the click then leaves only a trace
    // entry and shows the user nothing.
    if (PreferencesOpenLink* preferences = SeamOf<PreferencesOpenLink>().Find())
        preferences->ShowPreferences(this);
    else
        General::TraceLog("frmEngineer::cmdPreferences_Click", 0,
                          QStringLiteral("The preference window is not available"));
}

void frmEngineer::cmdFind_Click()
{
    TraceScope trace("frmEngineer::cmdFind_Click", Procedure::Sub);
    // Done before the search is looked up, so the zoom changes even when no search is available.
    General::ZoomDisplay(1);
    if (ComponentSearchLink* search = SeamOf<ComponentSearchLink>().Find())
        search->ShowModeless(this);
    else
        General::TraceLog("frmEngineer::cmdFind_Click", 0,
                          QStringLiteral("The component search is not available"));
}

} // namespace gui
