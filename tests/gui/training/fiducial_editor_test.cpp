// The fiducial editor on the fake engine's fiducial object: what it reads at
// opening, its caption and alternative buttons by position and count, the
// alternative commands, the score's colour against the threshold in the box,
// the save question on closing and the retry after a fiducial failure, the
// refused read while the machine is busy, and failing reads and writes.

#include "FidEditorTest.h"

#include "LaterWindowFakes.h"
#include "gui/engineer/commands/ToolCommands.h"
#include "gui/runtime/globals/Globals.h"
#include "gui/runtime/text/GuiText.h"
#include "gui/startup/stage/DisplayHelpers.h"
#include "gui/training/links/TrainingFeature.h"

using namespace gui;
using guitest::FidEditorTest;
using guitest::Out;
using kyv::bus::recording::RecordedCall;

namespace
{

// Works frmFidEditor through its controls and checks both what it shows and the engine calls it
// leaves behind. A test sets the fixture's state, such as alternatives, current, score or
// systemState, then opens the window, which reads it, and goes on by typing, clicking or
// unloading. Saved() gives the parameter lists written back. Two flags decide much of the outcome:
// bParamsChanged marks edits worth asking about, and ParametersRead tells whether the boxes hold
// real values that may be written. The order of calls matters too, so several tests compare
// positions in the list of call names.
QString ScoreText(const frmFidEditor& window)
{
    return window.SmartUI1->Item(QStringLiteral("Score")).text();
}

std::uint32_t ScoreColour(const frmFidEditor& window)
{
    return InspectionValueStrip::TextColour(window.SmartUI1->Item(QStringLiteral("Score")));
}

// Cuts the box's value to a whole number so it can be compared with an element of the integer
// parameter list.
int BoxValue(const frmFidEditor& window, int box)
{
    return static_cast<int>(window.prmFiducial[static_cast<std::size_t>(box)]->Value());
}

} // namespace

TEST_F(FidEditorTest, OpeningReadsTheCurrentAlternativeThenGoesToTheCurrentFiducial)
{
    // Set before opening, because the window asks for the current fiducial while it opens.
    fiducial = 2;
    OpenWindow();
    // Box i shows element i of the parameter list, so one index serves both.
    for (int i = 0; i < frmFidEditor::kBoxCount; ++i)
        EXPECT_EQ(BoxValue(*window, i), alternatives[0][static_cast<std::size_t>(i)]) << i;
    EXPECT_TRUE(window->optfidtype[1]->isChecked());
    EXPECT_EQ(window->iFiducialType, 1);
    // Autotrain is offered only for type 0, the ellipse, and the sample has type 1.
    EXPECT_FALSE(window->cmdAutoTrainFids->isEnabled());
    // Filling the boxes from the engine must not count as an edit, or closing an untouched window
    // would ask to save.
    EXPECT_FALSE(window->bParamsChanged);
    EXPECT_TRUE(window->ParametersRead());
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Fiducial 2 (Alt. 1 of 1)"));
    EXPECT_EQ(window->StretchStatusBar->Panel(2)->text(),
              QStringLiteral("  1.000000      0.999500"));
    EXPECT_EQ(window->StretchStatusBar->Panel(1)->text(), QStringLiteral("Stretch Values U & V"));
    const std::vector<std::string> calls = engine.CallNames();
    const auto read = std::find(calls.begin(), calls.end(), "IFiducial::GetFiducialParameters");
    const auto moved = std::find(calls.begin(), calls.end(), "IFiducial::GotoFiducial");
    // A call that was not made stands at the end of the list. A missing read fails here, but a
    // missing move would pass, so the count of moves is asserted next.
    EXPECT_LT(read, moved);
    ASSERT_EQ(engine.CallsOf("IFiducial::GotoFiducial").size(), 1u);
    EXPECT_EQ(guitest::InputNumber(engine.CallsOf("IFiducial::GotoFiducial")[0], "fiducialNumber"),
              2);
    EXPECT_EQ(engine.CountOf("IFiducial::SetFiducialParameters"), 0);
}

TEST_F(FidEditorTest, CaptionAndAlternativeButtonsFollowPositionAndCount)
{
    struct Case
    {
        int count;
        int current;
        const char* caption;
        const char* frame;
        bool insert, remove, previous, next;
    };
    // The index starts at 0 and the captions at 1, so {3, 1} shows "Alt. 2 of 3". Insert stops at
    // four alternatives, Delete needs more than one, Previous is off on the first and Next on the
    // last.
    const Case cases[] = {
        {1, 0, "Fiducial 1 (Alt. 1 of 1)", "Alternates1 of 1", true, false, false, false},
        {3, 1, "Fiducial 1 (Alt. 2 of 3)", "Alternates2 of 3", true, true, true, true},
        {3, 2, "Fiducial 1 (Alt. 3 of 3)", "Alternates3 of 3", true, true, true, false},
        {4, 0, "Fiducial 1 (Alt. 1 of 4)", "Alternates1 of 4", false, true, false, true},
    };
    for (const Case& c : cases)
    {
        alternatives.assign(1, Sample(0));
        for (int n = 1; n < c.count; ++n)
            alternatives.push_back(Sample(n));
        current = c.current;
        OpenWindow();
        EXPECT_EQ(window->windowTitle(), QLatin1String(c.caption));
        EXPECT_EQ(window->AlternativesFrame->title(), QLatin1String(c.frame));
        EXPECT_EQ(window->cmdInsertAlternative->isEnabled(), c.insert) << c.caption;
        EXPECT_EQ(window->cmdDeleteAlternative->isEnabled(), c.remove) << c.caption;
        EXPECT_EQ(window->cmdPreviousAlternative->isEnabled(), c.previous) << c.caption;
        EXPECT_EQ(window->cmdNextAlternative->isEnabled(), c.next) << c.caption;
        for (int i = 0; i < frmFidEditor::kBoxCount; ++i)
            EXPECT_EQ(
                BoxValue(*window, i),
                alternatives[static_cast<std::size_t>(c.current)][static_cast<std::size_t>(i)]);
        // Each case opens a window of its own, so the old one is unloaded and its pending events
        // are run before the next case.
        window->Unload(UnloadMode::Code);
        guitest::ProcessEvents();
    }
}

TEST_F(FidEditorTest, InsertCopiesTheStoredAlternativeAsTheLastAndDropsTypedValues)
{
    alternatives = {Sample(0), Sample(1), Sample(2)};
    current = 1;
    OpenWindow();
    // Typed but not saved. The insert copies what the engine holds for alternative 1, so this
    // number must be gone afterwards.
    window->prmFiducial[0]->SetValue(4321);
    window->cmdInsertAlternative->click();
    ASSERT_EQ(engine.CallsOf("IFiducial::AddAlternativeFiducial").size(), 1u);
    EXPECT_EQ(guitest::InputNumber(engine.CallsOf("IFiducial::AddAlternativeFiducial")[0],
                                   "alternativeFiducial"),
              1);
    // With three alternatives before the insert, the copy gets index 3 and becomes the current
    // one, shown as "4 of 4".
    EXPECT_EQ(current, 3);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Fiducial 1 (Alt. 4 of 4)"));
    // The copy shows the stored value of alternative 1, not the 4321 typed above.
    EXPECT_EQ(BoxValue(*window, 0), Sample(1)[0]);
    EXPECT_EQ(engine.CountOf("IFiducial::SetFiducialParameters"), 0);
    // Four is the limit for Insert, and the last alternative has no next one.
    EXPECT_FALSE(window->cmdInsertAlternative->isEnabled());
    EXPECT_FALSE(window->cmdNextAlternative->isEnabled());
    EXPECT_EQ(engine.CountOf("IFiducial::InspectFiducial"), 1);

    // Delete on the last one hands over to the one before; Previous saves
    // first and shows the one before it.
    window->cmdDeleteAlternative->click();
    EXPECT_EQ(alternatives.size(), 3u);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Fiducial 1 (Alt. 3 of 3)"));
    // This edit belongs to index 2. Previous has to write it there before it moves to index 1,
    // otherwise the value would be lost or land in the wrong alternative.
    window->prmFiducial[2]->SetValue(777);
    window->cmdPreviousAlternative->click();
    ASSERT_EQ(Saved().size(), 1u);
    EXPECT_EQ(Saved()[0][2], 777);
    EXPECT_EQ(alternatives[2][2], 777);
    EXPECT_EQ(current, 1);
    EXPECT_EQ(BoxValue(*window, 2), Sample(1)[2]);
    window->cmdNextAlternative->click();
    EXPECT_EQ(current, 2);
    // Coming back reads index 2 again, and the 777 shows that the save reached the engine.
    EXPECT_EQ(BoxValue(*window, 2), 777);
}

TEST_F(FidEditorTest, AScoreBelowTheThresholdInTheBoxTurnsRed)
{
    struct Case
    {
        int threshold;
        int score;
        std::uint32_t colour;
    };
    // The pair 400 and 400 marks the edge: only a score strictly below the threshold turns red, an
    // equal one stays black.
    const Case cases[] = {{400, 399, frmFidEditor::kRed},
                          {400, 400, frmFidEditor::kBlack},
                          {400, 401, frmFidEditor::kBlack},
                          {650, 600, frmFidEditor::kRed}};
    OpenWindow();
    EXPECT_TRUE(ScoreText(*window).isEmpty());
    for (const Case& c : cases)
    {
        // The fixture's score is what the engine's inspection answers, so it is set before the
        // click.
        score = c.score;
        // Typed, not saved: the box's value is the one compared.
        window->prmFiducial[frmFidEditor::kThresholdBox]->SetValue(c.threshold);
        window->cmdInspectAlts->click();
        EXPECT_EQ(ScoreText(*window), QString::number(c.score));
        EXPECT_EQ(ScoreColour(*window), c.colour) << c.threshold << " " << c.score;
        // The score is emphasised whatever its colour, for a good result as well as a bad one.
        EXPECT_TRUE(InspectionValueStrip::Emphasis(window->SmartUI1->Item(2)));
    }
    // Inspect Alts asks the engine to try the alternatives in turn.
    const RecordedCall inspect = engine.CallsOf("IFiducial::InspectFiducial").back();
    EXPECT_EQ(inspect.Input("inspectAlternatives")->GetBool(), VARIANT_TRUE);
}

TEST_F(FidEditorTest, ClosingAsksToSaveAfterAnyChangeButNotAfterInspect)
{
    struct Case
    {
        const char* what;
        std::function<void(frmFidEditor&)> change;
        bool asked;
    };
    // Entering a box counts as a change even when nothing is typed. Inspect saves the values
    // itself, and in the last case the edit that follows it does not bring the question up.
    const Case cases[] = {
        {"nothing", [](frmFidEditor&) {}, false},
        {"a box edit", [](frmFidEditor& w) { w.prmFiducial[12]->SetValue(9000); }, true},
        {"a type click", [](frmFidEditor& w) { w.optfidtype[3]->click(); }, true},
        {"focus alone", [](frmFidEditor& w) { w.prmFiducial_GotFocus(4); }, true},
        {"Inspect, then an edit",
         [](frmFidEditor& w)
         {
             w.cmdReleaseFromFid->click();
             w.prmFiducial[12]->SetValue(9000);
         },
         false},
    };
    for (const Case& c : cases)
    {
        OpenWindow();
        c.change(*window);
        // Cleared after the change and before closing, so that only the boxes and calls of the
        // close are counted.
        services.dialogs.Clear();
        engine.ClearCalls();
        AnswerBox("No");
        window->Unload(UnloadMode::ControlMenu);
        guitest::ProcessEvents();
        const auto& shown = services.dialogs.ShownBoxes();
        // Asserted rather than expected, since the first box is read below when one is due.
        ASSERT_EQ(shown.size(), c.asked ? 1u : 0u) << c.what;
        if (c.asked)
        {
            EXPECT_EQ(shown[0].prompt, TextOrEmpty(1371));
            EXPECT_EQ(shown[0].title, TextOrEmpty(419));
        }
        EXPECT_EQ(engine.CountOf("IFiducial::SetFiducialParameters"), 0) << c.what;
        EXPECT_EQ(engine.CountOf("IActionOnFailure::RetryInspection"), 0);
        // Replaces the whole dialog fake, so a "No" that was not used in this case cannot answer a
        // question in the next.
        services.dialogs = {};
    }

    // Yes saves the boxes and the chosen type; elements 16 to 19 go as 0.
    OpenWindow();
    window->prmFiducial[12]->SetValue(9000);
    window->optfidtype[3]->click();
    AnswerBox("Yes");
    window->Unload(UnloadMode::ControlMenu);
    ASSERT_EQ(Saved().size(), 1u);
    // Starts from the sample as it was read and changes only what should differ: the edited box
    // 12, the clicked type in element 15, and element 16.
    FidEditorTest::Parameters expected = Sample(0);
    expected[12] = 9000;
    expected[15] = 3;
    expected[16] = 0;
    EXPECT_EQ(Saved()[0], expected);
}

TEST_F(FidEditorTest, ClosingInFiducialFailureRetriesAndClosesTheFailureWindow)
{
    guitest::LaterWindowsFake windows;
    windows.Install<FidFailEngineerLink>();
    // Closing retries the inspection here because the machine reports an error on the board with a
    // fiducial as its cause.
    systemState = kyvErrorOnBoard;
    systemCause = kyvFiducialError;
    OpenWindow();
    window->prmFiducial[13]->SetValue(8000);
    AnswerBox("Yes");
    window->Unload(UnloadMode::ControlMenu);
    const std::vector<std::string> calls = engine.CallNames();
    const auto saved = std::find(calls.begin(), calls.end(), "IFiducial::SetFiducialParameters");
    const auto retried = std::find(calls.begin(), calls.end(), "IActionOnFailure::RetryInspection");
    ASSERT_NE(retried, calls.end());
    // The save has to come first, so that the retried inspection works with the new values. A
    // missing save would stand at the end of the list and fail here too.
    EXPECT_LT(saved, retried);
    EXPECT_TRUE(windows.calls.contains(QStringLiteral("Close")));
}

TEST_F(FidEditorTest, ARefusedReadLeavesTheBoxesDisabledAndNothingIsEverSaved)
{
    // In each of these states the window opens but does not ask for the parameters, and so has no
    // real values to show.
    for (const int state : {kyvErrorInMachine, kyvMachineInUse, kyvEmergencyStop})
    {
        systemState = state;
        OpenWindow();
        EXPECT_EQ(engine.CountOf("IFiducial::GetFiducialParameters"), 0) << state;
        EXPECT_FALSE(window->ParametersRead());
        for (NumericBox* box : window->prmFiducial)
            EXPECT_FALSE(box->isEnabled());
        EXPECT_FALSE(window->Frame1->isEnabled());
        EXPECT_FALSE(window->lblNotReadNotice->isHidden());
        EXPECT_EQ(window->lblNotReadNotice->text(), TextOrEmpty(3240));
        // Even with a change flagged and Yes answered, once the machine is
        // free again the zeros in the boxes are not written.
        window->bParamsChanged = true;
        // With the machine free, the question answered Yes and a change flagged, only the fact
        // that nothing was read still holds the save back.
        systemState = kyvWaitingForBoard;
        AnswerBox("Yes");
        window->Unload(UnloadMode::ControlMenu);
        guitest::ProcessEvents();
        EXPECT_EQ(engine.CountOf("IFiducial::SetFiducialParameters"), 0) << state;
        // Sets the counts back to zero, so the next state is judged on its own calls.
        engine.ClearCalls();
    }

    // Inspect once the machine is free: its save is skipped, its read
    // brings the values and the boxes back.
    systemState = kyvMachineInUse;
    OpenWindow();
    systemState = kyvWaitingForBoard;
    // The command saves, inspects and reads in turn. Without a first read the save is left out,
    // and the read at the end turns the window into a normal one.
    window->cmdReleaseFromFid->click();
    EXPECT_EQ(engine.CountOf("IFiducial::SetFiducialParameters"), 0);
    EXPECT_TRUE(window->ParametersRead());
    EXPECT_TRUE(window->prmFiducial[0]->isEnabled());
    EXPECT_TRUE(window->lblNotReadNotice->isHidden());
    EXPECT_EQ(BoxValue(*window, 0), Sample(0)[0]);
}

TEST_F(FidEditorTest, ATypeTheWindowDoesNotKnowShowsEllipseAndIsSavedAsZero)
{
    // Element 15 holds the type, and there is no option button for 9, so the window falls back to
    // option 0.
    alternatives[0][15] = 9;
    OpenWindow();
    EXPECT_TRUE(window->optfidtype[0]->isChecked());
    EXPECT_TRUE(window->cmdAutoTrainFids->isEnabled());
    // Opening alone leaves the stored 9 in place; it becomes 0 only once a command saves.
    EXPECT_EQ(alternatives[0][15], 9);
    window->cmdReleaseFromFid->click();
    ASSERT_EQ(Saved().size(), 1u);
    EXPECT_EQ(Saved()[0][15], 0);
}

TEST_F(FidEditorTest, AValueBeyondThirtyTwoBitsFailsTheSaveAndTheCommandGoesOn)
{
    OpenWindow();
    // The view offset has no lower limit.
    window->prmFiducial[10]->SetValue(-3e9);
    // -3000000000 lies below -2147483648, the lowest 32-bit integer, so the list cannot be built
    // and no save reaches the engine.
    window->cmdReleaseFromFid->click();
    EXPECT_EQ(engine.CountOf("IFiducial::SetFiducialParameters"), 0);
    ASSERT_FALSE(services.dialogs.ShownBoxes().empty());
    // The message names the window and the failing procedure, then a carriage return and the
    // error's own text.
    EXPECT_EQ(services.dialogs.ShownBoxes()[0].prompt,
              QStringLiteral("frmFidEditor:SetFiducialParameters\rOverflow"));
    EXPECT_EQ(services.dialogs.ShownBoxes()[0].buttons, 0);
    // The failed save ends only its own step; the inspection still runs.
    EXPECT_EQ(engine.CountOf("IFiducial::InspectFiducial"), 1);
    // The read after the inspection puts the engine's value back.
    EXPECT_EQ(BoxValue(*window, 10), Sample(0)[10]);
}

TEST_F(FidEditorTest, AFailedOrMalformedReadIsReportedAndNeverSaved)
{
    struct Case
    {
        const char* what;
        guitest::FakeEngine::Reply reply;
    };
    // Four ways for a read to go wrong: an error code, 5 numbers only, 20 elements that are texts,
    // and a single value where a list belongs. Each has to end in a message and an unread window.
    const std::vector<Case> cases = {
        {"a failing call", {E_FAIL, {}, {}, {}}},
        {"a short list",
         {S_OK,
          {{"fiducialParameters", kyv::com::Variant(kyv::com::SafeArray::OfI4({1, 2, 3, 4, 5}))}},
          {},
          {}}},
        {"texts",
         {S_OK, {{"fiducialParameters", guitest::TextList(QStringList(20, "x"))}}, {}, {}}},
        {"no list", {S_OK, {Out("fiducialParameters", "17")}, {}, {}}},
    };
    for (const Case& c : cases)
    {
        // Set before opening, as the read takes place while the window opens.
        engine.Once("IFiducial::GetFiducialParameters", c.reply);
        services.dialogs.Clear();
        OpenWindow();
        ASSERT_FALSE(services.dialogs.ShownBoxes().empty()) << c.what;
        EXPECT_TRUE(services.dialogs.ShownBoxes()[0].prompt.startsWith(
            QStringLiteral("frmFidEditor:GetFiducialParameters\r")))
            << c.what;
        EXPECT_FALSE(window->ParametersRead()) << c.what;
        // An edit after the failed read, answered with Yes on closing, must still not overwrite
        // the engine's list with boxes that were never filled.
        window->prmFiducial[0]->SetValue(1234);
        AnswerBox("Yes");
        window->Unload(UnloadMode::ControlMenu);
        guitest::ProcessEvents();
        EXPECT_EQ(engine.CountOf("IFiducial::SetFiducialParameters"), 0) << c.what;
        services.dialogs = {};
    }
}

TEST_F(FidEditorTest, TheEngineersCommandOpensItAndTheFiducialProceduresNameTheFiducial)
{
    std::vector<SeamInstallation> feature = InstallTrainingFeature();
    // Once the training feature is installed, its command must no longer be listed as pending.
    EXPECT_FALSE(PendingToolIds().contains(QStringLiteral("ID_EditFid")));
    frmEngineer engineer;
    const ToolCommand* command = FindToolCommand(QStringLiteral("ID_EditFid"));
    ASSERT_TRUE(command && command->run);
    command->run(engineer);
    // The command makes the window itself, so the test looks up the loaded one instead of calling
    // OpenWindow.
    window = LoadedInstance<frmFidEditor>();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(engineer.sidePanelView, 4);
    // A second command only brings it forward.
    command->run(engineer);
    // Opening moves to the fiducial once. A count still at 1 after the second run shows that the
    // window was not opened again.
    EXPECT_EQ(engine.CountOf("IFiducial::GotoFiducial"), 1);

    General::GotoFiducial(2);
    EXPECT_EQ(window->iCurrentFiducial, 2);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Fiducial 2 (Alt. 1 of 1)"));
    // Moving to another fiducial updates the number and the caption but does not read the
    // parameters a second time.
    EXPECT_EQ(engine.CountOf("IFiducial::GetFiducialParameters"), 1);
    window->Unload(UnloadMode::Code);
    guitest::ProcessEvents();
    // Closed, it is no longer told.
    EXPECT_EQ(SeamOf<FiducialEditorLink>().Find(), nullptr);
    // With the link cleared there is no window to tell, and the procedure must still run through
    // without one.
    General::GotoFiducial(3);
}

TEST_F(FidEditorTest, InspectionsKeepTheAlternativeAndAutotrainTrainsAtTheFiducial)
{
    alternatives = {Sample(0), Sample(1), Sample(2)};
    current = 1;
    // Trying the alternatives leaves the last one tried current.
    engine.AnswersBy("IFiducial::InspectFiducial",
                     [this](RecordedCall& call)
                     {
                         // Changes the current alternative behind the window's back, so the window
                         // has to go back to index 1 itself after Inspect Alts.
                         if (call.Input("inspectAlternatives")->GetBool() != VARIANT_FALSE)
                             current = 2;
                         // This answer stands in for the usual one, so it has to supply the score
                         // as well.
                         call.SetOutput("inspectionScore", kyv::com::Variant::I4(score));
                     });
    OpenWindow();
    // The LED mode (element 16) is not shown and goes as 0.
    FidEditorTest::Parameters sent = Sample(1);
    // Everything else must go back exactly as alternative 1 was read, which also shows that the
    // save went out with the right alternative's values.
    sent[16] = 0;
    // The casts give both buttons one common pointer type, which the list in the loop needs.
    for (QPushButton* command : {static_cast<QPushButton*>(window->cmdInspectAlts),
                                 static_cast<QPushButton*>(window->cmdReleaseFromFid)})
    {
        command->click();
        EXPECT_EQ(current, 1) << command->objectName().toStdString();
        EXPECT_EQ(window->windowTitle(), QStringLiteral("Fiducial 1 (Alt. 2 of 3)"));
        EXPECT_EQ(Saved().back(), sent);
    }

    // Autotrain, for an ellipse only: to the fiducial, train, read what the
    // engine trained, score it.
    EXPECT_FALSE(window->cmdAutoTrainFids->isEnabled());
    window->optfidtype[0]->click();
    EXPECT_TRUE(window->cmdAutoTrainFids->isEnabled());
    // Forgets the opening and the two inspections, so that only Autotrain's own calls are
    // compared.
    engine.ClearCalls();
    window->cmdAutoTrainFids->click();
    std::vector<std::string> fiducialCalls;
    // Other engine calls may come in between; only the order of these four matters.
    for (const std::string& name : engine.CallNames())
        if (name == "IFiducial::GotoFiducial" || name == "IFiducial::AutoTrain" ||
            name == "IFiducial::GetFiducialParameters" || name == "IFiducial::InspectFiducial")
            fiducialCalls.push_back(name);
    EXPECT_EQ(fiducialCalls,
              (std::vector<std::string>{"IFiducial::GotoFiducial", "IFiducial::AutoTrain",
                                        "IFiducial::GetFiducialParameters",
                                        "IFiducial::InspectFiducial"}));
    // Nothing is saved before training: the values shown afterwards are those the engine trained,
    // read back from it.
    EXPECT_EQ(engine.CountOf("IFiducial::SetFiducialParameters"), 0);
}
