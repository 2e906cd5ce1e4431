// The engineering window's inspection and machine-mode commands: the
// reverse-logic question, abort by state, the application-mode menu and the
// end of manual bare-board training.

#include "EngineerFixture.h"

#include "gui/dialogs/messagebox/frmMessageBox.h"
#include "gui/dialogs/wait/frmWait.h"
#include "gui/runtime/forms/FormRegistry.h"
#include "gui/runtime/globals/Globals.h"
#include "gui/runtime/text/GuiText.h"
#include "gui/startup/inspection/InspectionControl.h"

#include "Veskor/VeskorTypes.h"

#include <QPushButton>

using namespace gui;
using guitest::EngineerWindowTest;
using guitest::OutBool;

namespace
{

// Calls the window's commands as its buttons do and checks them against the engine's call record.
// systemState and systemCause are set by hand, as several commands choose their action from them.
class WindowCommands : public EngineerWindowTest
{
protected:
    void ReverseLogic(bool on)
    {
        // The reply stays in force for later calls until it is replaced; Inspect puts its question
        // when the mode is on.
        engine.Returns("IOptions::GetSetReverseLogicMode", {OutBool("RevModeEnabled", on)});
    }
};

TEST_F(WindowCommands, ReverseLogicAnsweredNoStartsNothing)
{
    ReverseLogic(true);
    AnswerBox("No");
    window->Inspect();
    EXPECT_EQ(engine.CountOf("IKT4::StartInspectBoard"), 0);
    EXPECT_EQ(window->iEngineeringModeInspectionCount(), 0);
    ASSERT_EQ(services.dialogs.ShownBoxes().size(), 1u);
    EXPECT_EQ(services.dialogs.ShownBoxes()[0].title, TextOrEmpty(1239));
}

TEST_F(WindowCommands, InspectStartsTheBoardAndCountsABadInspection)
{
    ReverseLogic(true);
    AnswerBox("Yes");
    // The failed count is read from the caption of the result panel, so it is set by hand before
    // the inspection. A count of 2 makes one bad inspection, not two.
    window->frameResult->findChild<Panel3D*>(QStringLiteral("FailedCount"))
        ->SetCaption(QStringLiteral("2"));
    window->Inspect();
    EXPECT_EQ(engine.CountOf("IKT4::StartInspectBoard"), 1);
    EXPECT_EQ(window->iEngineeringModeInspectionCount(), 1);
    EXPECT_EQ(window->iEngineeringModeBadInspectionCount, 1);
    EXPECT_EQ(engineerPanelContent, 4);
    EXPECT_TRUE(window->bInspectionComplete);

    // With the mode off no answer is prepared, and a failed count of 0 leaves the bad count at 1
    // while the starts go up to 2.
    ReverseLogic(false);
    window->frameResult->findChild<Panel3D*>(QStringLiteral("FailedCount"))
        ->SetCaption(QStringLiteral("0"));
    window->Inspect();
    EXPECT_EQ(engine.CountOf("IKT4::StartInspectBoard"), 2);
    EXPECT_EQ(window->iEngineeringModeBadInspectionCount, 1);
}

TEST_F(WindowCommands, AbortStopsTheRequestOrReleasesTheBoardByState)
{
    // With the machine in use the abort stops the running request, id 0, and puts up the wait
    // form.
    systemState = kyvMachineInUse;
    window->cmdAbortInspection_Click();
    ASSERT_EQ(engine.CountOf("IKT4::StopAsynchRequest"), 1);
    EXPECT_EQ(engine.CallsOf("IKT4::StopAsynchRequest")[0].Input("requestId")->GetI4(), 0);
    EXPECT_TRUE(window->abortWaitShowing);
    ASSERT_NE(LoadedInstance<frmWait>(), nullptr);
    EXPECT_TRUE(LoadedInstance<frmWait>()->isVisible());
    FormInstance<frmWait>().CancelWait();

    systemState = kyvErrorOnBoard;
    window->AbortInspection();
    EXPECT_EQ(engine.CountOf("IActionOnFailure::ReleaseBoard"), 1);
    // An emergency stop gets neither action, so both counts stay at 1; the call record is not
    // cleared in this test.
    systemState = kyvEmergencyStop;
    window->AbortInspection();
    EXPECT_EQ(engine.CountOf("IActionOnFailure::ReleaseBoard"), 1);
    EXPECT_EQ(engine.CountOf("IKT4::StopAsynchRequest"), 1);
}

TEST_F(WindowCommands, EjectLeavesABoardHeldForTheDecisionToPassOrFail)
{
    window->ClearInspectionListTree();
    TreeModel& nodes = window->theInspectionTreeView_->Nodes();
    nodes.Add(&nodes.Item(QStringLiteral("Failed Components")), QStringLiteral("r1"),
              QStringLiteral("r1\tMissing."));
    systemState = kyvErrorOnBoard;
    // The hold needs both values: an error on the board whose cause is the action on failure. With
    // the same state and another cause, the release at the end goes through.
    systemCause = kyvActionOnFailure;
    window->cmdRelease_Click();
    General::EndInspection();
    General::EjectBoard();
    EXPECT_EQ(engine.CountOf("IActionOnFailure::ReleaseBoard"), 0);
    // The held board's failures stay listed for the decision.
    EXPECT_NE(nodes.Find(QStringLiteral("r1")), nullptr);
    EXPECT_FALSE(window->bEjectBoard);

    // A board stopped for another cause is still released by the plain
    // command (the fiducial failure's and the reference plane's dialogs).
    systemCause = kyvFiducialError;
    General::EndInspection();
    EXPECT_EQ(engine.CountOf("IActionOnFailure::ReleaseBoard"), 1);
}

TEST_F(WindowCommands, TheModeButtonsSendTheirApplicationMode)
{
    window->cmdSetInspectionMode_Click();
    // The window itself may not be shown, and then isVisible is false for its children; not being
    // hidden explicitly is enough.
    EXPECT_TRUE(window->ModeMenu->isVisible() || !window->ModeMenu->isHidden());
    // The buttons are found by index, 2 for AppWave and 4 for AppPaste, and the last one sent is
    // the mode that stays.
    window->cmdMode[2]->click();
    window->cmdMode[4]->click();
    const auto calls = engine.CallsOf("IKT4::SetApplicationMode");
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].Input("mode")->GetI4(), AppWave);
    EXPECT_EQ(calls[1].Input("mode")->GetI4(), AppPaste);
    EXPECT_EQ(applicationMode, AppPaste);
    EXPECT_TRUE(window->ModeMenu->isHidden());
    EXPECT_EQ(window->cmdSetInspectionMode->text(), QStringLiteral("Paste"));

    window->cmdMode_Click(5, true);
    ASSERT_EQ(services.dialogs.ShownBoxes().size(), 1u);
    EXPECT_EQ(services.dialogs.ShownBoxes()[0].title, TextOrEmpty(1178));
    // Neither mode 5, which shows a box, nor a click with false sends a mode, so the count stays
    // at 2.
    window->cmdMode_Click(1, false);
    EXPECT_EQ(engine.CountOf("IKT4::SetApplicationMode"), 2);
}

TEST_F(WindowCommands, EndTrainingByAnswer)
{
    struct Case
    {
        bool inspectedOnce;
        const char* answer;
        int exitValue; // -1: not ended
    };
    // When the bare board was inspected once, Yes exits with 0 and No with 1; otherwise OK exits
    // with 1. Cancel keeps the training in both.
    const Case cases[] = {{true, "Yes", 0},
                          {true, "No", 1},
                          {true, "Cancel", -1},
                          {false, "OK", 1},
                          {false, "Cancel", -1}};
    for (const Case& c : cases)
    {
        engine.ClearCalls();
        // An ended case clears the flag and disables the button, so both are set again for each
        // case.
        window->inManualBareBoardTraining = true;
        window->cmdEndTrainingMode->setEnabled(true);
        engine.Returns("ICalibration::GetInspectBareBoardOnce",
                       {OutBool("bInspectBareBoardOnce", c.inspectedOnce)});
        AnswerBox(c.answer);
        window->cmdEndTrainingMode_Click();
        const auto calls = engine.CallsOf("ICalibration::ExitBareBoardTrainingMode");
        if (c.exitValue < 0)
        {
            EXPECT_TRUE(calls.empty()) << c.answer;
            EXPECT_TRUE(window->inManualBareBoardTraining) << c.answer;
            EXPECT_TRUE(window->cmdEndTrainingMode->isEnabled()) << c.answer;
            continue;
        }
        ASSERT_EQ(calls.size(), 1u) << c.answer;
        EXPECT_EQ(calls[0].Input("AbortValue")->GetI4(), c.exitValue) << c.answer;
        EXPECT_FALSE(window->inManualBareBoardTraining) << c.answer;
        EXPECT_FALSE(window->cmdEndTrainingMode->isEnabled()) << c.answer;
    }
}

} // namespace
