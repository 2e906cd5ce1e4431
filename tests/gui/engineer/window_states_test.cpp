// The engineering window's state table: buttons, the machine-status panel,
// the side panel and the dialogs of each state, over a scripted sequence.

#include "EngineerFixture.h"

#include "gui/dialogs/wait/frmWait.h"
#include "gui/runtime/forms/FormRegistry.h"
#include "gui/runtime/globals/Globals.h"
#include "gui/runtime/text/GuiText.h"
#include "gui/startup/links/LaterWindows.h"

#include "Veskor/VeskorTypes.h"

using namespace gui;
using guitest::EngineerWindowTest;
using guitest::OutBool;

namespace
{

// A later window that records what it is asked.
template <class Link> class RecordingWindow final : public Link
{
public:
    // Tells the caller what the last ShowModeless or Close left behind, so the double answers as
    // open without any real window existing.
    bool IsLoaded() const override { return loaded; }
    void ShowModeless(Form* shownOwner) override
    {
        owner = shownOwner;
        loaded = true;
        // Counted without looking at loaded, so showing a window that is already open, or closing
        // one that is not, still appears in the counts.
        ++shown;
    }
    void Close() override
    {
        loaded = false;
        ++closed;
    }
    Form* owner = nullptr;
    bool loaded = false;
    int shown = 0;
    int closed = 0;
};

// Puts recording doubles behind the three window links, then hands states straight to the window.
// The doubles are declared before the installations that refer to them, so they are destroyed
// after them.
class WindowStates : public EngineerWindowTest
{
protected:
    void SetUp() override
    {
        EngineerWindowTest::SetUp();
        // The board answers ready unless a test scripts otherwise; the Inspect button is expected
        // to be enabled in the waiting state only with this answer.
        engine.Returns("IBoard::IsBoardReadyForInspection", {OutBool("bBoardReady", true)});
        passThrough_ = SeamOf<PassThroughNoticeLink>().Install(notice);
        fidFail_ = SeamOf<FidFailEngineerLink>().Install(fidFail);
        noRefPlane_ = SeamOf<NoRefPlaneDialogLink>().Install(noRefPlane);
        // Without this, the last state of an earlier test would count as the previous state in the
        // first call here.
        processedState = {-1, 0};
    }
    void TearDown() override
    {
        // Given up in the reverse order of SetUp and ahead of the base class, which was set up
        // first.
        noRefPlane_ = {};
        fidFail_ = {};
        passThrough_ = {};
        EngineerWindowTest::TearDown();
    }
    // Calls the handler directly instead of raising an engine event, so its effects can be checked
    // on the next line.
    void State(int state, int cause = 0) { window->ProcessStateChange(state, cause); }
    QString Status() const { return window->StatusBar1->Panel(2)->text(); }

    RecordingWindow<PassThroughNoticeLink> notice;
    RecordingWindow<FidFailEngineerLink> fidFail;
    RecordingWindow<NoRefPlaneDialogLink> noRefPlane;
    // Open to the tests, unlike the other two, because one of them empties it halfway to take the
    // dialog away.
    SeamInstallation noRefPlane_;

private:
    SeamInstallation passThrough_;
    SeamInstallation fidFail_;
};

TEST_F(WindowStates, TheFirstCallBeforeAnyStateRunsOnlyTheCommonSteps)
{
    // The button is shown and the panel filled beforehand, so that hiding the one and leaving the
    // other alone are both visible.
    window->cmdRelease->show();
    window->StatusBar1->SetText(2, QStringLiteral("before"));
    State(-1);
    EXPECT_TRUE(window->cmdRelease->isHidden());
    EXPECT_EQ(Status(), QStringLiteral("before"));
    EXPECT_EQ(processedState.state, -1);
    EXPECT_EQ(engine.CountOf("IBoard::IsBoardReadyForInspection"), 0);
}

TEST_F(WindowStates, TheStatusPanelByStateAndCause)
{
    struct Case
    {
        int state;
        int cause;
        int string; // 0: the panel keeps its text
    };
    // The third number is a text id that TextOrEmpty looks up, so the expectation follows the text
    // table and not a fixed wording.
    const Case cases[] = {{kyvWaitingForBoard, 0, 173},
                          {kyvErrorOnBoard, kyvFiducialError, 177},
                          {kyvErrorOnBoard, kyvNoRefPlane, 176},
                          {kyvMachineInUse, 0, 175},
                          {kyvEmergencyStop, 1, 83},
                          {kyvPassThrough, 0, 174},
                          {kyvErrorInMachine, 0, 0},
                          {kyvWaitingToClear, 0, 0}};
    for (const Case& c : cases)
    {
        // Refilled for each case: the row after kyvPassThrough expects no change and would
        // otherwise find text 174 still standing there.
        window->StatusBar1->SetText(2, QStringLiteral("before"));
        window->UpdateStatusPanel(c.state, c.cause);
        EXPECT_EQ(Status(), c.string ? TextOrEmpty(c.string) : QStringLiteral("before"))
            << c.state << "/" << c.cause;
    }
}

// One window goes through all the states, so each block also checks that the settings of the state
// before it are undone. The order of the calls is part of the test.
TEST_F(WindowStates, AScriptedRunSetsTheButtons)
{
    State(kyvWaitingForBoard);
    EXPECT_TRUE(window->cmdInspect->isEnabled());
    EXPECT_FALSE(window->cmdRelease->isHidden());
    EXPECT_FALSE(window->cmdPreferences->isHidden());
    EXPECT_FALSE(window->cmdAbortInspection->isEnabled());
    EXPECT_EQ(engineerPanelContent, 0);

    State(kyvMachineInUse);
    EXPECT_FALSE(window->cmdInspect->isEnabled());
    EXPECT_TRUE(window->cmdAbortInspection->isEnabled());
    EXPECT_TRUE(window->cmdRelease->isHidden());
    EXPECT_FALSE(window->cmdWindow->isEnabled());
    EXPECT_TRUE(engineerReady);

    State(kyvErrorOnBoard, kyvActionOnFailure);
    EXPECT_FALSE(window->cmdInspect->isEnabled());
    // The in-use state had just enabled this button, so it must have been turned off by the error
    // state.
    EXPECT_FALSE(window->cmdAbortInspection->isEnabled());
    EXPECT_FALSE(window->ToolbarSeparator[0]->isHidden());
    EXPECT_EQ(window->sidePanelView, 3);
    EXPECT_FALSE(window->theInspectionTreeView_->isHidden());
    EXPECT_TRUE(window->theListView->isHidden());

    State(kyvWaitingForBoard);
    EXPECT_TRUE(window->cmdInspect->isEnabled());
    EXPECT_TRUE(window->cmdWindow->isEnabled());
    EXPECT_EQ(processedState.state, kyvWaitingForBoard);
}

TEST_F(WindowStates, ANotReadyBoardDisablesInspectAndEject)
{
    // Replaces the answer from SetUp, and has to come before the state change that asks the
    // engine.
    engine.Returns("IBoard::IsBoardReadyForInspection", {OutBool("bBoardReady", false)});
    State(kyvWaitingForBoard);
    EXPECT_FALSE(window->cmdInspect->isEnabled());
    EXPECT_FALSE(window->cmdRelease->isEnabled());
    // Eject is disabled but stays visible; enabling and showing are checked separately.
    EXPECT_FALSE(window->cmdRelease->isHidden());
}

TEST_F(WindowStates, PassThroughTwiceShowsTheNoticeAgainAndKeepsTheWindowDisabled)
{
    State(kyvPassThrough);
    EXPECT_FALSE(window->isEnabled());
    EXPECT_EQ(notice.shown, 1);
    // The repeated state closes the notice once and shows it once more: closed goes from 0 to 1
    // and shown from 1 to 2.
    State(kyvPassThrough);
    EXPECT_EQ(notice.closed, 1);
    EXPECT_EQ(notice.shown, 2);
    EXPECT_FALSE(window->isEnabled());
    State(kyvWaitingForBoard);
    EXPECT_TRUE(window->isEnabled());
    EXPECT_FALSE(notice.loaded);
}

TEST_F(WindowStates, WaitingForBoardAfterAFiducialFailureKeepsTheViewMode)
{
    State(kyvErrorOnBoard, kyvFiducialError);
    EXPECT_EQ(fidFail.shown, 1);
    EXPECT_FALSE(window->FidLineHorz->isHidden());
    EXPECT_TRUE(window->cmdRelease->isEnabled());
    EXPECT_TRUE(window->cmdRelease->isHidden());
    // 7 only has to differ from the 3 that a waiting state sets. The first waiting state follows
    // the fiducial error and leaves 7; the second follows another waiting state and sets 3.
    displayViewMode = 7;
    State(kyvWaitingForBoard);
    EXPECT_EQ(fidFail.closed, 1);
    EXPECT_EQ(displayViewMode, 7);
    EXPECT_TRUE(window->FidLineHorz->isHidden());
    State(kyvWaitingForBoard);
    EXPECT_EQ(displayViewMode, 3);
}

TEST_F(WindowStates, NoReferencePlaneShowsTheDialogOverTheWindow)
{
    State(kyvMachineInUse);
    State(kyvErrorOnBoard, kyvNoRefPlane);
    EXPECT_EQ(noRefPlane.shown, 1);
    EXPECT_EQ(noRefPlane.owner, window.get());
    EXPECT_TRUE(window->cmdRelease->isEnabled());
    EXPECT_EQ(fidFail.shown, 0);

    // Without the set-up feature the engine keeps waiting: nothing opens.
    noRefPlane_ = {};
    State(kyvMachineInUse);
    State(kyvErrorOnBoard, kyvNoRefPlane);
    // Still the one showing from the first half; the double belongs to the fixture and keeps its
    // count after its installation is gone.
    EXPECT_EQ(noRefPlane.shown, 1);
}

TEST_F(WindowStates, WaitingForBoardAfterAnAbortClosesTheWaitDialog)
{
    State(kyvMachineInUse);
    // The call returns with the dialog still open, and the assertion below makes sure there is
    // something to close.
    FormInstance<frmWait>().Wait(window.get(), QStringLiteral("aborting"), false);
    ASSERT_TRUE(FormInstance<frmWait>().isVisible());
    // Set by hand, because the test opens the dialog itself and does not go through an abort.
    window->abortWaitShowing = true;
    State(kyvWaitingForBoard);
    EXPECT_FALSE(window->abortWaitShowing);
    // Either outcome passes: the form may be unloaded, which gives null, or still loaded but
    // hidden.
    const frmWait* wait = LoadedInstance<frmWait>();
    EXPECT_TRUE(wait == nullptr || !wait->isVisible());
}

} // namespace
