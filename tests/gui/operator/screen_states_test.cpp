// The operator screen's state table, its registry settings and its closing:
// what each engine state does to the buttons, the login, the dialogs of a
// run and the statistics, and a close while a request runs.

#include "OperatorFixture.h"

#include "gui/dialogs/messagebox/MessageBox.h"
#include "gui/dialogs/messagebox/frmMessageBox.h"
#include "gui/operator/dialogs/frmFidFailOperator.h"
#include "gui/operator/dialogs/frmPassthru.h"
#include "gui/operator/windows/frmCompInformation.h"
#include "gui/operator/windows/frmOperator.h"
#include "gui/runtime/forms/FormRegistry.h"
#include "gui/runtime/globals/Globals.h"
#include "gui/runtime/text/GuiText.h"
#include "gui/startup/general/CRegistry.h"
#include "gui/startup/login/frmLogin.h"

#include <QTimer>

using namespace gui;
using guitest::OperatorFixture;
using guitest::OutBool;
using guitest::OutI4;
using guitest::ProcessEvents;

namespace
{

// Each test feeds engine states to the operator screen through State and then reads the outcome
// from its widgets, the shared globals and the calls the fake engine recorded. Line counts and
// call lists are cumulative, so tests clear the recorded calls first when only one state matters.
class ScreenStates : public OperatorFixture
{
protected:
    // Writes one value as text, also for flags and numbers ("FALSE", "1"). The key is created
    // first so that the value has a place to go. The screen reads its rights while it loads, so a
    // test calls this before opening the screen.
    void GuiSetting(const char* name, const char* value)
    {
        const QString key = registryRoot + QStringLiteral("KT-4\\GUISettings");
        sharedRegistry().CreateNewKey(HKEY_LOCAL_MACHINE, key);
        sharedRegistry().SetKeyValue(HKEY_LOCAL_MACHINE, key, QString::fromLatin1(name),
                                     QString::fromLatin1(value), 1);
    }
    // Clicks the button of the open box whose caption holds the text.
    static void Press(frmMessageBox& box, const char* caption)
    {
        // Null and hidden buttons are passed over, so only one the operator could click counts.
        // The ampersand that marks the shortcut key is removed first, so "&Yes" matches "Yes". A
        // partial match is enough, and the first in array order wins.
        for (QPushButton* button : box.cmdButton)
            if (button && !button->isHidden() &&
                button->text().remove(u'&').contains(QLatin1String(caption)))
            {
                button->click();
                return;
            }
        // This marks the test as failed but does not stop it; the box stays unanswered.
        ADD_FAILURE() << "no button " << caption;
    }
};

TEST_F(ScreenStates, StatesWithoutARowKeepTheStatusText)
{
    frmOperator& screen = OpenScreen();
    const QString waiting = screen.lblMachineStatys->text();
    EXPECT_EQ(waiting, TextOrEmpty(173));
    EXPECT_TRUE(screen.cmdBoardSelect->isEnabled());
    // The first entry combines two state bits, so it is a different value from the plain waiting
    // state, which has a row of its own and would enable the board button.
    for (const int state :
         {kyvWaitingForBoard | kyvMachineInUse, static_cast<int>(kyvErrorInMachine),
          static_cast<int>(kyvWaitingToClear), static_cast<int>(kyvWaitingForInput)})
    {
        SCOPED_TRACE(state);
        // The information window is loaded and the progress bar widened in each pass, because the
        // state change before took both away. Without this the null and zero checks below would
        // hold without the state doing anything.
        FormInstance<frmCompInformation>();
        screen.SetProgressWidth(1500);
        // Cause 5 has no meaning to the checks; it is there to be found again in processedState,
        // which shows that a state without a row is still recorded.
        State(state, 5);
        EXPECT_EQ(screen.lblMachineStatys->text(), waiting);
        EXPECT_FALSE(screen.cmdBoardSelect->isEnabled());
        EXPECT_FALSE(screen.cmdViewCAD->isEnabled());
        EXPECT_FALSE(screen.cmdSkew->isEnabled());
        EXPECT_EQ(LoadedInstance<frmCompInformation>(), nullptr);
        EXPECT_EQ(screen.theProgressBar->width(), 0);
        EXPECT_EQ(processedState.state, state);
        EXPECT_EQ(processedState.cause, 5);
    }
}

TEST_F(ScreenStates, PassThroughShowsItsNoticeUntilTheNextState)
{
    frmOperator& screen = OpenScreen();
    State(kyvPassThrough);
    frmPassthru* notice = LoadedInstance<frmPassthru>();
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->parentWidget(), &screen);
    EXPECT_EQ(screen.lblMachineStatys->text(), TextOrEmpty(174));
    // Unloaded at the start of every state change, shown again for this one.
    State(kyvPassThrough);
    // The window is looked up again after each state instead of reusing the pointer above, since
    // the state change has unloaded the form it pointed to.
    EXPECT_NE(LoadedInstance<frmPassthru>(), nullptr);
    State(kyvWaitingForBoard);
    EXPECT_EQ(LoadedInstance<frmPassthru>(), nullptr);
}

TEST_F(ScreenStates, AFiducialFailureAsksTheOperatorOrEndsTheBoard)
{
    frmOperator& screen = OpenScreen();
    // The failure follows a running inspection, as it would for a real board.
    State(kyvMachineInUse);
    State(kyvErrorOnBoard, kyvFiducialError);
    EXPECT_EQ(screen.lblMachineStatys->text(), TextOrEmpty(177));
    ASSERT_NE(LoadedInstance<frmFidFailOperator>(), nullptr);
    EXPECT_FALSE(operatorInAOF);
    // Waiting for board right after it: no results are fetched.
    engine.ClearCalls();
    State(kyvWaitingForBoard);
    EXPECT_EQ(CountOf("IActionOnFailure::GetInspectionResults"), 0);
    EXPECT_TRUE(screen.cmdBoardSelect->isEnabled());
    // The waiting state left the dialog loaded. It is closed by hand so that the null check in the
    // second half can only pass if no new dialog came up.
    LoadedInstance<frmFidFailOperator>()->Unload();

    // The engine's setting for no dialog: a blank result file, the board goes.
    engine.Returns("IFiducial::GetNoFidFailForOperators", {OutI4("NoFidFailForOperators", 1)});
    State(kyvMachineInUse);
    // Cleared after the run has started, so the order below is searched only among the calls made
    // by the failure.
    engine.ClearCalls();
    State(kyvErrorOnBoard, kyvFiducialError);
    EXPECT_EQ(LoadedInstance<frmFidFailOperator>(), nullptr);
    const auto names = engine.CallNames();
    const auto blank = std::find(names.begin(), names.end(), "IDatabase::WriteBlankRepFile");
    const auto release = std::find(names.begin(), names.end(), "IActionOnFailure::ReleaseBoard");
    // Both names must be found before their positions are compared, as the end iterator is no
    // position of a call. The blank file has to be written before the board is released.
    ASSERT_NE(blank, names.end());
    ASSERT_NE(release, names.end());
    EXPECT_LT(blank, release);
}

TEST_F(ScreenStates, WaitingForBoardWithTheWizardOpenOnlyTellsTheWizard)
{
    frmOperator& screen = OpenScreen();
    State(kyvMachineInUse);
    // Set directly on the screen, in place of opening the wizard. The run before it gives the
    // waiting state a finished board, for which results could be fetched.
    screen.inBareBoardTrainingWizard = true;
    engine.ClearCalls();
    State(kyvWaitingForBoard);
    // The label shows text 175, not 173, which the waiting state writes when no wizard is open.
    EXPECT_EQ(screen.lblMachineStatys->text(), TextOrEmpty(175));
    EXPECT_FALSE(screen.cmdBoardSelect->isEnabled());
    EXPECT_EQ(CountOf("IActionOnFailure::GetInspectionResults"), 0);
}

TEST_F(ScreenStates, TheRegistryRightsAndTheErrorListSetting)
{
    // Missing values: pass hidden, false fails allowed, the list read after.
    {
        frmOperator& screen = OpenScreen();
        EXPECT_FALSE(screen.passBoardButtonVisible);
        EXPECT_TRUE(screen.operatorsMayMarkFails);
        EXPECT_FALSE(screen.updateErrorListDuringInspection);
        // The first screen is unloaded and its events are run, so that the next OpenScreen loads
        // afresh and reads the registry values written below.
        screen.Unload();
        ProcessEvents();
    }
    // The setting is worded as a negative: "FALSE" makes the pass button visible, while a missing
    // value hides it.
    GuiSetting("NoPassBoardButtonForOperators", "FALSE");
    GuiSetting("CanOperatorsMarkFails", "no");
    // Lower case: set at load, yet the list is still read at the stop, which
    // wants exactly "True".
    GuiSetting("UpdateErrorListDuringInspection", "true");
    frmOperator& screen = OpenScreen();
    EXPECT_TRUE(screen.passBoardButtonVisible);
    EXPECT_FALSE(screen.operatorsMayMarkFails);
    EXPECT_TRUE(screen.updateErrorListDuringInspection);
    // One failing entry, so that the stop has a result to list.
    ScriptFailures({{"R1", ">AREA"}});
    engine.ClearCalls();
    State(kyvErrorOnBoard, kyvActionOnFailure);
    // One call shows that the list was fetched at the stop although
    // updateErrorListDuringInspection is true.
    EXPECT_EQ(CountOf("IActionOnFailure::GetInspectedList"), 1);
    EXPECT_FALSE(screen.cmdPassBoard->isHidden());
    EXPECT_FALSE(screen.cmdFalseFail->isEnabled());
}

TEST_F(ScreenStates, AnEngineWithoutAStateDoesNotHoldTheScreen)
{
    // Keeps the wait for an engine state short: systemState stays at -1, so the load has to give
    // up waiting and go on.
    GuiSetting("EngineWaitSeconds", "1");
    systemState = -1;
    frmOperator& screen = FormInstance<frmOperator>();
    EXPECT_TRUE(screen.IsLoaded());
    EXPECT_EQ(guiMode, 1);
    State(kyvWaitingForBoard);
    EXPECT_EQ(screen.lblMachineStatys->text(), TextOrEmpty(173));
}

TEST_F(ScreenStates, ClosingInErrorOnBoardIsRefused)
{
    frmOperator& screen = OpenScreen();
    State(kyvErrorOnBoard, 0);
    screen.close();
    EXPECT_TRUE(screen.IsLoaded());
    ASSERT_EQ(services.dialogs.ShownBoxes().size(), 1u);
    // The last drawing call passes the word RefDes itself as the input of that name.
    EXPECT_EQ(
        engine.CallsOf("IDisplay::DrawInspectionResults").back().Input("RefDes")->GetBstr().str(),
        "RefDes");
}

TEST_F(ScreenStates, ClosingWhileARequestRunsAsksUntilCancelled)
{
    frmOperator& screen = OpenScreen();
    engine.Returns("IKT4::IsAsychRequestRunning", {OutBool("running", true)});
    // Answers the first question, whether to close at all. The question about the running request
    // is a different box, answered by the timer below.
    services.dialogs.Act([](Form& box) { Press(static_cast<frmMessageBox&>(box), "Yes"); });
    int asked = 0;
    // The running-request question: Retry once, then Cancel.
    std::function<void()> answer = [&]
    {
        // The box is found by its key. While it is not open yet, the function queues itself again
        // and returns, so it polls once per turn of the event loop.
        frmMessageBox* box = sharedMessageBox().Item(QStringLiteral("MsgBoxAsyncRequest"));
        if (!box)
        {
            QTimer::singleShot(0, answer);
            return;
        }
        ++asked;
        Press(*box, asked == 1 ? "Retry" : "Cancel");
        // Retry makes the close ask again, so one more round is queued. After Cancel nothing is
        // queued, and no timer is left holding references to the locals of this test.
        if (asked == 1)
            QTimer::singleShot(0, answer);
    };
    // Queued before the close, because close() does not return until the questions are answered;
    // the timer fires in the event loop that runs inside it.
    QTimer::singleShot(0, answer);
    screen.close();
    EXPECT_EQ(asked, 2);
    EXPECT_TRUE(screen.IsLoaded());
    // The Yes given to the first question does not outlast the Cancel: both closing flags are down
    // again and the screen stays.
    EXPECT_FALSE(closeConfirmed);
    EXPECT_FALSE(appClosing);
}

} // namespace
