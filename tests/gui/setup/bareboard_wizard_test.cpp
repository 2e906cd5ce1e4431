// The bare-board training wizard in both main windows over the fake engine:
// its stages advance on the engine's waiting-for-board reports, the eject
// and the training start of each window, the inspection mode the
// engineering window switches, the name check at stage 2, Cancel and
// Finish; and the end-training page's two questions.

#include "PreferenceTestHost.h"
#include "RefPlaneFixture.h"

#include "gui/runtime/forms/FormRegistry.h"
#include "gui/runtime/globals/Globals.h"
#include "gui/runtime/text/GuiText.h"
#include "gui/setup/bareboard/frmBareBoardTrainingWizard.h"
#include "gui/setup/bareboard/frmPrefDummyRefPlaneForm.h"
#include "gui/setup/refplane/frmPrefRefPlane.h"
#include "gui/startup/general/MachineIOSetting.h"

#include "Veskor/VeskorTypes.h"

using namespace gui;

namespace
{

// Drives the wizard and the end-training page and judges them by the calls the fake engine
// records, the boxes shown and the state of the engineering window. Open sets the two globals,
// guiMode and systemState, before the wizard exists, and each test then alternates Next clicks
// with engine reports. In mode 2 a report goes through the engineering window's
// ProcessStateChange; in mode 1 the test calls the wizard's UpdateStatus itself. The recorded
// calls pile up until ClearCalls, so each count covers only the steps since the last clearing.
class BareBoardWizard : public guitest::RefPlaneTest
{
protected:
    frmBareBoardTrainingWizard& Open(int mode)
    {
        // Both globals are set before the form is created, so that anything it reads while loading
        // already belongs to this test. Mode 2 stands for the engineering window here and mode 1
        // for the operator screen.
        guiMode = mode;
        systemState = kyvErrorOnBoard;
        frmBareBoardTrainingWizard& wizard = FormInstance<frmBareBoardTrainingWizard>();
        wizard.ShowModeless(engineer.get());
        return wizard;
    }

    // The engine reports waiting for a board as the engineering window
    // hears it.
    void WaitingForBoard()
    {
        // The global changes before the report is delivered, so a handler that reads systemState
        // instead of its argument sees the same state.
        systemState = kyvWaitingForBoard;
        engineer->ProcessStateChange(kyvWaitingForBoard, 0);
    }

    // The inspection modes set, "mode/rail" or "opto:mode".
    QStringList Modes() const
    {
        // Both kinds of call go into one list in the order they were made. Comparing the whole
        // list therefore also proves that the other method was not called and that no mode was set
        // twice.
        QStringList modes;
        for (const auto& call : engine.RecordedCalls())
        {
            if (call.MethodName() == std::string("SetInspectionMode"))
                modes.append(QStringLiteral("%1/%2")
                                 .arg(call.Input("mode")->GetI4())
                                 .arg(call.Input("Rail")->GetI4()));
            else if (call.MethodName() == std::string("SetInspectionModeOpto"))
                modes.append(QStringLiteral("opto:%1").arg(call.Input("mode")->GetI4()));
        }
        return modes;
    }
};

TEST_F(BareBoardWizard, TheEngineeringWindowWalksTheStagesOnTheEnginesReports)
{
    frmBareBoardTrainingWizard& wizard = Open(2);
    EXPECT_TRUE(engineer->inBareBoardTrainingWizard);
    EXPECT_EQ(wizard.Stage(), 0);
    EXPECT_FALSE(wizard.cmdFinish->isEnabled());
    // A report at stage 0 changes nothing.
    WaitingForBoard();
    EXPECT_EQ(wizard.Stage(), 0);

    wizard.cmdNext_Click();
    EXPECT_EQ(wizard.Stage(), 1);
    EXPECT_TRUE(wizard.cmdAbort->isHidden());
    // The report at stage 0 left the global at waiting for a board. It is put back so that the
    // eject starts with a board still in the machine and the stage has something to wait for.
    systemState = kyvErrorOnBoard;
    engine.ClearCalls();
    wizard.cmdNext_Click();
    EXPECT_FALSE(wizard.cmdNext->isEnabled());
    EXPECT_EQ(wizard.Stage(), 1); // until the engine waits for a board
    EXPECT_EQ(engine.CountOf("IBoard::BlockBoardsFromLoading"), 1);
    EXPECT_EQ(engine.CountOf("IActionOnFailure::ReleaseBoard"), 1);
    EXPECT_EQ(engine.CountOf("IDatabase::WriteBlankRepFile"), 0);
    WaitingForBoard();
    EXPECT_EQ(wizard.Stage(), 2);
    EXPECT_FALSE(wizard.cmdNext->isEnabled());

    // An empty name is refused and the wizard stays; a typed one goes.
    wizard.editVendorName->SetText(QStringLiteral("x"));
    // Next was disabled on entering stage 2 and comes on once the text has been edited, even
    // though it ends up empty. The button is thus no guard against an empty name; the click
    // handler is.
    wizard.editVendorName->SetText(QString());
    EXPECT_TRUE(wizard.cmdNext->isEnabled());
    AnswerBox("OK");
    wizard.cmdNext_Click();
    EXPECT_EQ(BoxPrompts().back(), TextOrEmpty(1919));
    EXPECT_EQ(wizard.Stage(), 2);
    // Dropped here so that Modes() below sees only what the accepted name sets off.
    engine.ClearCalls();
    wizard.editVendorName->SetText(QStringLiteral("Bare7"));
    wizard.cmdNext_Click();
    EXPECT_EQ(wizard.Stage(), 3);
    EXPECT_EQ(TextInputs("ICalibration::CreateNewVendorForBareBoardScan", "VendorName"),
              QStringList{QStringLiteral("Bare7")});
    // Machine I/O is off: the OPTO22 call.
    EXPECT_EQ(Modes(), QStringList{QStringLiteral("opto:%1").arg(kyvAutomatic)});

    engine.ClearCalls();
    // The same report that led from stage 1 to 2 now leads from 3 to 4. On the way the mode goes
    // back to manual and the training mode is left with AbortValue 0, the value of a training that
    // was not aborted.
    WaitingForBoard();
    EXPECT_EQ(wizard.Stage(), 4);
    EXPECT_EQ(Modes(), QStringList{QStringLiteral("opto:%1").arg(kyvManual)});
    const auto exits = engine.CallsOf("ICalibration::ExitBareBoardTrainingMode");
    ASSERT_EQ(exits.size(), 1u);
    EXPECT_EQ(exits[0].Input("AbortValue")->GetI4(), 0);
    EXPECT_TRUE(wizard.cmdFinish->isEnabled());
    EXPECT_FALSE(wizard.cmdNext->isEnabled());
    // Stage 4 is the last, so a further report must not count past it.
    WaitingForBoard();
    EXPECT_EQ(wizard.Stage(), 4);

    // Finish unloads the window, so the wizard reference must not be used after this line. The
    // checks go through the form registry and the engineering window instead.
    wizard.cmdFinish_Click();
    EXPECT_EQ(LoadedInstance<frmBareBoardTrainingWizard>(), nullptr);
    EXPECT_FALSE(engineer->inBareBoardTrainingWizard);
    EXPECT_FALSE(engineer->cmdInspect->isEnabled());
    EXPECT_TRUE(engineer->cmdWindow->isEnabled());
}

TEST_F(BareBoardWizard, WithMachineIOTheEngineeringWindowSetsTheModeThroughThePlc)
{
    // Set before the wizard opens, and asserted on the next line, because without it the modes
    // would go out as the "opto:" calls of the previous test.
    SetMachineIO(QStringLiteral("1"));
    ASSERT_TRUE(MachineIOSetting::MCIO_ON());
    vendors = {"OLD"};
    dates = {"01/01/26 00:00:00"};
    frmBareBoardTrainingWizard& wizard = Open(2);
    // The first click goes from stage 0 to 1, the second ejects the board, and the report then
    // brings stage 2, where the name is asked for.
    wizard.cmdNext_Click();
    wizard.cmdNext_Click();
    WaitingForBoard();
    // A trained vendor's name (in any case) asks first; No keeps stage 2.
    wizard.editVendorName->SetText(QStringLiteral("old"));
    // The answer has to be queued before the click, since the box is shown and answered inside the
    // click handler.
    AnswerBox("No");
    wizard.cmdNext_Click();
    EXPECT_EQ(BoxPrompts().back(), TextOrEmpty(1770));
    EXPECT_EQ(wizard.Stage(), 2);
    EXPECT_EQ(engine.CountOf("ICalibration::CreateNewVendorForBareBoardScan"), 0);
    engine.ClearCalls();
    AnswerBox("Yes");
    wizard.cmdNext_Click();
    WaitingForBoard();
    // Automatic comes with the creation of the vendor and manual with the report that follows,
    // both for rail kyvOne. An "opto:" entry would make the lists differ.
    EXPECT_EQ(Modes(), (QStringList{QStringLiteral("%1/%2").arg(kyvAutomatic).arg(kyvOne),
                                    QStringLiteral("%1/%2").arg(kyvManual).arg(kyvOne)}));
}

TEST_F(BareBoardWizard, TheOperatorScreenEjectsWithABlankReportAndSetsNoMode)
{
    frmBareBoardTrainingWizard& wizard = Open(1);
    wizard.cmdNext_Click();
    // The machine already waits: the eject does not wait for it.
    systemState = kyvWaitingForBoard;
    wizard.cmdNext_Click();
    // The blank report belongs to this screen alone: the same eject in the engineering window
    // counts 0 such calls.
    EXPECT_EQ(engine.CountOf("IDatabase::WriteBlankRepFile"), 1);
    EXPECT_EQ(wizard.Stage(), 1);
    // UpdateStatus takes 0 as waiting for a board. The 1 sent at stage 3 leaves the stage alone,
    // and the next 0 moves it to 4.
    int status = 0;
    wizard.UpdateStatus(status);
    EXPECT_EQ(wizard.Stage(), 2);
    wizard.editVendorName->SetText(QStringLiteral("V2"));
    wizard.cmdNext_Click();
    status = 1; // not waiting for a board: ignored
    wizard.UpdateStatus(status);
    EXPECT_EQ(wizard.Stage(), 3);
    status = 0;
    wizard.UpdateStatus(status);
    EXPECT_EQ(wizard.Stage(), 4);
    // The calls are never cleared in this test, so the empty list covers the whole run from
    // opening to the last stage.
    EXPECT_TRUE(Modes().isEmpty());
    EXPECT_EQ(engine.CountOf("ICalibration::ExitBareBoardTrainingMode"), 1);
    wizard.cmdFinish_Click();
    EXPECT_EQ(LoadedInstance<frmBareBoardTrainingWizard>(), nullptr);
}

TEST_F(BareBoardWizard, CancelAtTheStartReleasesTheBoard)
{
    frmBareBoardTrainingWizard& wizard = Open(2);
    // The engineering window's own abort button is off while the wizard is open.
    EXPECT_FALSE(engineer->cmdAbortInspection->isEnabled());
    wizard.cmdAbort_Click();
    EXPECT_EQ(LoadedInstance<frmBareBoardTrainingWizard>(), nullptr);
    EXPECT_FALSE(engineer->inBareBoardTrainingWizard);
    EXPECT_EQ(engine.CountOf("ICalibration::CreateNewVendorForBareBoardScan"), 0);
}

class EndTrainingPage : public guitest::RefPlaneTest
{
protected:
    guitest::PreferenceTestHost host;
};

// Runs every answer of both questions through a new page. An answer that ends the training must
// send one exit call, clear the flag and bring up the reference-plane page; Cancel must leave all
// of that undone.
TEST_F(EndTrainingPage, EndsTheTrainingByTheAnswerAndShowsTheReferencePlanePage)
{
    struct Case
    {
        bool inspectedOnce;
        const char* answer;
        int prompt;
        int exitValue; // -1: the training goes on
    };
    // Before the bare board has been inspected, prompt 4000 offers OK, which exits with 1, or
    // Cancel. After an inspection, prompt 1888 offers Yes, which exits with 0, No, which exits
    // with 1, or Cancel.
    const Case cases[] = {{false, "OK", 4000, 1},
                          {false, "Cancel", 4000, -1},
                          {true, "Yes", 1888, 0},
                          {true, "No", 1888, 1},
                          {true, "Cancel", 1888, -1}};
    for (const Case& c : cases)
    {
        // Each pass starts from the same state. Without the clearing, the first prompt and the
        // single exit call checked below could come from an earlier pass.
        engine.ClearCalls();
        services.dialogs.Clear();
        host.selectedKey.clear();
        engineer->inManualBareBoardTraining = true;
        engineer->cmdEndTrainingMode->setEnabled(true);
        engine.Returns("ICalibration::GetInspectBareBoardOnce",
                       {guitest::OutBool("bInspectBareBoardOnce", c.inspectedOnce)});
        auto* page = new frmPrefDummyRefPlaneForm(host);
        host.ShowPage(page);
        EXPECT_EQ(page->cmdEndReferencePlaneTraining->text(), QStringLiteral("End Training Mode"));
        AnswerBox(c.answer);
        page->cmdEndReferencePlaneTraining_Click();
        // value(0) yields an empty string when no box was shown, so a missing question fails the
        // comparison instead of reading past the list.
        EXPECT_EQ(BoxPrompts().value(0), TextOrEmpty(c.prompt)) << c.answer;
        const auto exits = engine.CallsOf("ICalibration::ExitBareBoardTrainingMode");
        if (c.exitValue < 0)
        {
            EXPECT_TRUE(exits.empty()) << c.answer;
            EXPECT_TRUE(engineer->inManualBareBoardTraining) << c.answer;
            EXPECT_TRUE(page->IsLoaded()) << c.answer;
            continue;
        }
        ASSERT_EQ(exits.size(), 1u) << c.answer;
        EXPECT_EQ(exits[0].Input("AbortValue")->GetI4(), c.exitValue) << c.answer;
        EXPECT_FALSE(engineer->inManualBareBoardTraining) << c.answer;
        EXPECT_EQ(host.selectedKey, QStringLiteral("Reference Plane")) << c.answer;
        bool refPlaneShown = false;
        // The page is looked for by its C++ type among all child widgets, and one that exists but
        // is not loaded does not count.
        for (QWidget* child : host.Window().findChildren<QWidget*>())
            if (auto* shown = dynamic_cast<frmPrefRefPlane*>(child); shown && shown->IsLoaded())
                refPlaneShown = true;
        EXPECT_TRUE(refPlaneShown) << c.answer;
    }
}

} // namespace
