// The automatic training wizard on the scripted clock: its stages and
// panels, the timed processes on their two timers, the assignment stage's
// trials on the scripted engine, Back, Cancel, the CAD conversion and
// Manual Train.

#include "../engineer/EngineerFixture.h"
#include "GuiTest.h"
#include "LaterWindowFakes.h"

#include "gui/runtime/forms/FormRegistry.h"
#include "gui/runtime/globals/Globals.h"
#include "gui/strings/StringTable.h"
#include "gui/training/wizard/AutoTrainWizCaptions.h"
#include "gui/training/wizard/frmAutoTrainWiz.h"

namespace guitest
{

namespace
{

using gui::frmAutoTrainWiz;

const QString kEndMessage = QStringLiteral("This stage is complete\rPress 'OK' to proceed");
const QString kBareBoardPrompt =
    QStringLiteral("Please load a bare board into the machine\rAnd press 'OK' when the board is "
                   "loaded");
const QString kScanRegionPrompt =
    QStringLiteral("Please define scan region\rAnd press 'OK' when done");
const QString kPopulatedPrompt =
    QStringLiteral("Please load a Populated board into the machine\rAnd press 'OK' when the "
                   "board is loaded");

} // namespace

// Opens the wizard before each test and gives the tests their steps and checks. Processes move
// only when a test advances the scripted timers, so a test can stop at an exact millisecond.
class AutoTrainWizard : public GuiTest
{
protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        // The conversion test expects the file dialog to start in the cad folder under this root.
        gui::installRoot = QStringLiteral("c:\\zqx\\");
        TakeEngine();
        Open();
    }

    void TearDown() override
    {
        // Cancel and Manual Train close the wizard within their tests, and the window member is
        // not reset then, so the loaded instance is asked for instead.
        if (frmAutoTrainWiz* loaded = gui::LoadedInstance<frmAutoTrainWiz>())
            loaded->Unload(gui::UnloadMode::Code);
        ProcessEvents();
        GuiTest::TearDown();
    }

    void Open()
    {
        window = &gui::FormInstance<frmAutoTrainWiz>();
        window->ShowModeless();
    }

    bool Bold(int stage) const { return window->lblStage[stage]->font().bold(); }
    // Together with Bold this shows that one stage alone is marked: a stage left bold after a move
    // would make the count 2.
    int BoldCount() const
    {
        int count = 0;
        for (int stage = 0; stage < frmAutoTrainWiz::kStages; ++stage)
            count += Bold(stage) ? 1 : 0;
        return count;
    }
    bool NextEnabled() const { return window->cmdNext->isEnabled(); }
    QStringList Boxes() const
    {
        // The prompts come in the order shown, counted from the last services.dialogs.Clear(), so
        // a test clears first when it wants only what the next step shows.
        QStringList prompts;
        for (const auto& box : services.dialogs.ShownBoxes())
            prompts << box.prompt;
        return prompts;
    }
    // The wizard at the stage, bold, with the panel in view.
    void ExpectStage(int stage, int panel)
    {
        EXPECT_EQ(window->iStage, stage);
        EXPECT_TRUE(Bold(stage));
        EXPECT_EQ(BoldCount(), 1);
        EXPECT_EQ(window->PanelInView(), panel);
    }
    // Up to stage 2 with the training-status choice made.
    void ToTrainingStatus(gui::OptionButton* choice)
    {
        // Needs a wizard at stage 0. It goes to stage 1, picks an application so that Next is
        // enabled, goes on to stage 2 and makes the choice there, but leaves the Next click that
        // acts on the choice to the caller.
        window->cmdNext->click();
        window->optApplication[3]->click();
        window->cmdNext->click();
        choice->click();
    }
    // A running process, started `elapsed` ms ago: its end comes 5000 ms
    // after its start, not a millisecond earlier.
    void ExpectProcessEndsAfterFiveSeconds(int elapsed = 0)
    {
        // Prompts shown when the process started are dropped here, so the box list stays empty
        // until the end message.
        services.dialogs.Clear();
        EXPECT_FALSE(NextEnabled());
        // With elapsed at 2500 this advances 2499 ms, which brings the process to 4999 ms; the
        // single millisecond below then has to end it.
        services.timers.Advance(4999 - elapsed);
        EXPECT_TRUE(Boxes().isEmpty());
        EXPECT_FALSE(NextEnabled());
        services.timers.Advance(1);
        EXPECT_EQ(Boxes(), QStringList{kEndMessage});
        EXPECT_TRUE(NextEnabled());
        EXPECT_EQ(window->ProgressWidth(), 30.0);
        EXPECT_TRUE(window->pnlProgressHolder->isHidden());
        EXPECT_TRUE(window->lblProcess->text().isEmpty());
        // The assignment stage keeps its list after the end, so this helper suits only the other
        // processes.
        EXPECT_EQ(window->SSTree1->Nodes().Count(), 0);
        services.dialogs.Clear();
    }

    frmAutoTrainWiz* window = nullptr;
};

TEST_F(AutoTrainWizard, OpensAtTheStartWithNothingChosen)
{
    ExpectStage(0, frmAutoTrainWiz::kIntroPanel);
    EXPECT_EQ(window->iPanelWidth, 4710);
    EXPECT_TRUE(NextEnabled());
    EXPECT_TRUE(window->cmdTrainingAssistant->isHidden());
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Board Training Wizard"));
    EXPECT_EQ(window->lblStage[5]->text(), QStringLiteral("Scan Populated board"));
    EXPECT_EQ(window->cmdNext->text(), QStringLiteral("Next >>"));
    // Back at the start shows the start again.
    window->cmdBack->click();
    ExpectStage(0, frmAutoTrainWiz::kIntroPanel);
    EXPECT_TRUE(NextEnabled());
}

TEST_F(AutoTrainWizard, WalksTheNineStagesWithoutCadAndEndsEachProcessAfterFiveSeconds)
{
    window->cmdNext->click();
    ExpectStage(1, frmAutoTrainWiz::kApplicationPanel);
    // An application, a training status and a way to create the CAD must each be chosen before
    // Next works.
    EXPECT_FALSE(NextEnabled());
    window->optApplication[2]->click();
    EXPECT_TRUE(NextEnabled());

    window->cmdNext->click();
    ExpectStage(2, frmAutoTrainWiz::kCadPresentPanel);
    EXPECT_FALSE(NextEnabled());
    window->optNoCad->click();
    EXPECT_FALSE(window->lblStage[3]->isHidden());
    window->cmdNext->click();
    ExpectStage(3, frmAutoTrainWiz::kCadCreationPanel);
    EXPECT_FALSE(NextEnabled());
    window->optScanCAD->click();

    services.dialogs.Clear();
    window->cmdNext->click();
    ExpectStage(4, frmAutoTrainWiz::kProgressPanel);
    // Both prompts come first; the five seconds count from the second answer.
    EXPECT_EQ(Boxes(), (QStringList{kBareBoardPrompt, kScanRegionPrompt}));
    EXPECT_EQ(services.dialogs.ShownBoxes()[0].buttons, 48);
    EXPECT_EQ(services.dialogs.ShownBoxes()[1].buttons, 64);
    EXPECT_EQ(services.dialogs.ShownBoxes()[0].title, QStringLiteral("Auto Training Wizard"));
    EXPECT_EQ(window->lblProcess->text(), QStringLiteral("Scanning Bare Board"));
    EXPECT_FALSE(window->pnlProgressHolder->isHidden());
    // A tick comes every 250 ms, so 2500 ms bring the width to 30 + 2167.5 = 2197.5. One tick is
    // 216.75 wide, so the tolerance of 15 still catches a tick too many or too few.
    services.timers.Advance(2500);
    // Ten ticks, each a twentieth of the frame.
    EXPECT_NEAR(window->ProgressWidth(), 30 + 10 * 4335 / 20.0, 15);
    ExpectProcessEndsAfterFiveSeconds(2500);

    window->cmdNext->click();
    ExpectStage(5, frmAutoTrainWiz::kProgressPanel);
    // The helper cleared the earlier boxes, so this is the single prompt of the stage: the scan
    // region is not asked for a second time.
    EXPECT_EQ(Boxes(), QStringList{kPopulatedPrompt});
    EXPECT_EQ(window->lblProcess->text(), QStringLiteral("Scanning Populated Board"));
    ExpectProcessEndsAfterFiveSeconds();

    // A board without untrained locations: the assignment ends at the
    // first tick, having assigned and written nothing.
    window->cmdNext->click();
    ExpectStage(6, frmAutoTrainWiz::kAssignmentPanel);
    EXPECT_TRUE(Boxes().isEmpty());
    EXPECT_EQ(window->SSTree1->Nodes().Count(), 0);
    EXPECT_FALSE(NextEnabled());
    services.timers.Advance(250);
    EXPECT_EQ(Boxes(), QStringList{kEndMessage});
    EXPECT_TRUE(NextEnabled());
    EXPECT_EQ(engine.CountOf("IDatabase::Assign"), 0);
    EXPECT_EQ(engine.CountOf("IDatabase::CommitChangesToDatabase"), 0);
    services.dialogs.Clear();

    window->cmdNext->click();
    ExpectStage(7, frmAutoTrainWiz::kProgressPanel);
    EXPECT_EQ(window->lblProcess->text(), QStringLiteral("Setting Thresholds"));
    ExpectProcessEndsAfterFiveSeconds();

    window->cmdNext->click();
    ExpectStage(8, frmAutoTrainWiz::kFinishedPanel);
    EXPECT_FALSE(window->cmdTrainingAssistant->isHidden());
    EXPECT_FALSE(NextEnabled());
    // Nothing comes after the finish, whatever enables Next there.
    window->optScanCAD->click();
    // The option of stage 3 has just been clicked although its panel is out of view, and the stage
    // must still be 8 after this click.
    window->cmdNext->click();
    ExpectStage(8, frmAutoTrainWiz::kFinishedPanel);
}

TEST_F(AutoTrainWizard, TheAssignmentTriesTypesOnEachUntrainedLocationAndCommitsTheBest)
{
    engine.Returns("IDatabase::GetLocations", {{"locations", TextList({"c1", "c2"})}});
    // c1 has a proposed folder; for c2 the types of every folder are tried.
    engine.Once("IAlgorithm::GetMostLikelyPrimaryAlgorithm",
                {S_OK, {Out("keyLetters", "pa")}, {}, {}});
    // The scripted replies are used up in order: the first query is for c1, this one for c2.
    engine.Once("IAlgorithm::GetMostLikelyPrimaryAlgorithm",
                {S_OK, {Out("keyLetters", "")}, {}, {}});
    engine.Returns("IAlgorithm::GetPrimaryAlgorithms",
                   {{"algorithms", AlgorithmList({{"Paste", "pa"}, {"Ellipse", "e"}})}});
    // The answer depends on the key letters: pa gives pa_a and pa_b, anything else e0805 and pa_a.
    // Having pa_a in both folders lets the test see that c2 tries it once.
    engine.AnswersBy("IAlgorithm::GetAlgorithms",
                     [](RecordedCall& call)
                     {
                         call.SetOutput("algorithms", TextList(InputText(call, "keyLetters") == "pa"
                                                                   ? QStringList{"pa_a", "pa_b"}
                                                                   : QStringList{"e0805", "pa_a"}));
                     });
    // pa_a then pa_b on c1; on c2 nothing shows any presence.
    for (const int presence : {10, 40})
        engine.Once("IDatabase::GetResultsFromInspection",
                    {S_OK, {{"ranParams", ValueList({kyv::com::Variant::I4(presence)})}}, {}, {}});
    // Read back on the last page, where the text starts with this percentage.
    engine.Returns("IDatabase::GetPercentageUntrained", {OutI4("percentage", 50)});

    ToTrainingStatus(window->optCad);
    // With CAD, Next leads from stage 2 straight to 4, and each of the two scans takes 5000 ms.
    for (int stage = 4; stage <= 5; ++stage)
    {
        window->cmdNext->click();
        services.timers.Advance(5000);
    }
    services.dialogs.Clear();
    window->cmdNext->click();
    ASSERT_EQ(window->iStage, 6);
    // Listed before anything is tried.
    ASSERT_EQ(window->SSTree1->Nodes().Count(), 2);
    ASSERT_NE(window->SSTree1->Nodes().Find(QStringLiteral("c1")), nullptr);
    EXPECT_EQ(window->SSTree1->Nodes().Find(QStringLiteral("c1"))->Text().trimmed(),
              QStringLiteral("c1"));
    EXPECT_EQ(engine.CountOf("IDatabase::TestAssignment"), 0);

    // The assignment handles one location per tick of 250 ms: this one tries c1, the next c2.
    services.timers.Advance(250);
    // Row texts are laid out in columns under this heading, so a value must start at the same
    // character position as its column's title.
    const QString heading = gui::strings::TextAt(946).value();
    const QString c1 = window->SSTree1->Nodes().Find(QStringLiteral("c1"))->Text();
    EXPECT_EQ(c1.indexOf(QStringLiteral("pa_b")), heading.indexOf(QStringLiteral("Device Type")))
        << c1.toStdString();
    EXPECT_EQ(c1.indexOf(QStringLiteral("40")), heading.indexOf(QStringLiteral("Score")))
        << c1.toStdString();
    EXPECT_TRUE(Boxes().isEmpty()) << "ended before c2 was tried";

    // The second tick tries c2 and, as no location is left, ends the stage.
    services.timers.Advance(250);
    std::vector<QString> trials;
    for (const RecordedCall& call : engine.CallsOf("IDatabase::TestAssignment"))
        trials.push_back(InputText(call, "pbstrType"));
    // c1 tries pa_a and pa_b from its proposed folder. c2 collects pa_a and pa_b from pa, then
    // e0805 and pa_a from e; the repeated pa_a is dropped, which leaves three trials for c2 and
    // five in all.
    EXPECT_EQ(trials, (std::vector<QString>{"pa_a", "pa_b", "pa_a", "pa_b", "e0805"}));
    const FakeEngine::Calls assigned = engine.CallsOf("IDatabase::Assign");
    // On c1 pa_b wins with 40 against 10. Without any presence on c2 there is no second Assign,
    // and the changes are committed once for both locations.
    ASSERT_EQ(assigned.size(), 1u);
    EXPECT_EQ(InputText(assigned[0], "type"), QStringLiteral("pa_b"));
    EXPECT_EQ(InputText(assigned[0], "AssignTo"), QStringLiteral("c1"));
    EXPECT_EQ(engine.CountOf("IDatabase::CommitChangesToDatabase"), 1);
    EXPECT_EQ(window->SSTree1->Nodes().Find(QStringLiteral("c2"))->Text().trimmed(),
              QStringLiteral("c2"));
    EXPECT_EQ(Boxes(), QStringList{kEndMessage});
    // The list stays to show what was assigned.
    EXPECT_EQ(window->SSTree1->Nodes().Count(), 2);

    window->cmdNext->click();
    services.timers.Advance(5000);
    window->cmdNext->click();
    ASSERT_EQ(window->iStage, 8);
    EXPECT_TRUE(window->Label4->text().startsWith(QStringLiteral("50%  of the board was trained.")))
        << window->Label4->text().toStdString();
}

TEST_F(AutoTrainWizard, WithCadTheCreationStageIsPassedOverBothWays)
{
    ToTrainingStatus(window->optCad);
    EXPECT_TRUE(window->lblStage[3]->isHidden());
    window->cmdNext->click();
    ExpectStage(4, frmAutoTrainWiz::kProgressPanel);

    // Stage 3 is skipped on the way back too, so one click leads from 4 to 2.
    window->cmdBack->click();
    ExpectStage(2, frmAutoTrainWiz::kCadPresentPanel);
    // The other choice shows the stage again and leads to it.
    window->optNoCad->click();
    EXPECT_FALSE(window->lblStage[3]->isHidden());
    window->cmdNext->click();
    ExpectStage(3, frmAutoTrainWiz::kCadCreationPanel);
}

TEST_F(AutoTrainWizard, BackDoesNotStopARunningProcess)
{
    ToTrainingStatus(window->optNoCad);
    window->cmdNext->click();
    window->optScanCAD->click();
    window->cmdNext->click();
    services.timers.Advance(1000);
    window->cmdBack->click();
    ExpectStage(3, frmAutoTrainWiz::kCadCreationPanel);
    services.dialogs.Clear();
    // 1000 ms passed before Back, so these 4000 complete the five seconds: the end message comes
    // while stage 3 is shown, and the stage does not move.
    services.timers.Advance(4000);
    EXPECT_EQ(Boxes(), QStringList{kEndMessage});
    EXPECT_EQ(window->iStage, 3);
    EXPECT_TRUE(NextEnabled());
}

TEST_F(AutoTrainWizard, BackFromTheLaterProcessStagesShowsTheirPanels)
{
    ToTrainingStatus(window->optCad);
    window->cmdNext->click(); // 4
    services.timers.Advance(5000);
    window->cmdNext->click(); // 5
    services.timers.Advance(5000);
    window->cmdNext->click(); // 6
    services.timers.Advance(5000);
    window->cmdNext->click(); // 7
    services.timers.Advance(5000);
    window->cmdNext->click(); // 8

    // The stages in the order Back reaches them from 8. Stage 6 has a panel of its own; the other
    // three share the progress panel.
    const struct
    {
        int stage;
        int panel;
    } back[] = {{7, frmAutoTrainWiz::kProgressPanel},
                {6, frmAutoTrainWiz::kAssignmentPanel},
                {5, frmAutoTrainWiz::kProgressPanel},
                {4, frmAutoTrainWiz::kProgressPanel}};
    for (const auto& expected : back)
    {
        SCOPED_TRACE(expected.stage);
        window->cmdBack->click();
        ExpectStage(expected.stage, expected.panel);
        // The button belongs to the finish, so leaving stage 8 has to hide it again.
        EXPECT_TRUE(window->cmdTrainingAssistant->isHidden());
    }
}

TEST_F(AutoTrainWizard, CancelDuringAProcessClosesWithoutTheEndMessage)
{
    ToTrainingStatus(window->optCad);
    window->cmdNext->click();
    // Cancelled 2000 ms into the scan, with 3000 ms to go. The 10000 ms advanced after the close
    // go well past that point, so a timer still running would show its end message.
    services.timers.Advance(2000);
    services.dialogs.Clear();
    window->cmdCancel->click();
    EXPECT_EQ(gui::LoadedInstance<frmAutoTrainWiz>(), nullptr);
    services.timers.Advance(10000);
    EXPECT_TRUE(Boxes().isEmpty());
    // Lets the closed form's pending events run before a new instance is opened.
    ProcessEvents();

    // Opened again, it starts afresh.
    Open();
    ExpectStage(0, frmAutoTrainWiz::kIntroPanel);
    EXPECT_FALSE(window->optCad->isChecked());
    EXPECT_FALSE(window->optApplication[3]->isChecked());
}

TEST_F(AutoTrainWizard, ManualTrainOpensTheTrainingAssistantAndCloses)
{
    // Stands in for the training assistant, so the click is recorded by name and no real window
    // opens.
    LaterWindowsFake windows;
    windows.Install<gui::TrainingAssistantOpenLink>();
    ToTrainingStatus(window->optCad);
    for (int stage = 4; stage <= 7; ++stage)
    {
        window->cmdNext->click();
        services.timers.Advance(5000);
    }
    window->cmdNext->click();
    ASSERT_EQ(window->iStage, 8);
    window->cmdTrainingAssistant->click();
    EXPECT_EQ(windows.calls, QStringList{QStringLiteral("ShowTrainingAssistant")});
    EXPECT_EQ(gui::LoadedInstance<frmAutoTrainWiz>(), nullptr);
}

TEST_F(AutoTrainWizard, ConversionSaysItIsNotAvailableAndConvertsNothing)
{
    ToTrainingStatus(window->optNoCad);
    window->cmdNext->click();
    ASSERT_EQ(window->iStage, 3);

    // A cancelled dialog: no message, Next as it was.
    window->optConvertCAD->click();
    // No file was chosen beforehand, so the fake dialog answers as if cancelled; its request is
    // still recorded.
    ASSERT_EQ(services.files.Requests().size(), 1u);
    const gui::SaveFileRequest& request = services.files.Requests()[0];
    EXPECT_EQ(request.title, QStringLiteral("Convert a file to a PLX"));
    EXPECT_EQ(request.initialFolder, QStringLiteral("c:\\zqx\\cad\\"));
    EXPECT_EQ(request.filter,
              QStringLiteral("Fuji (*.pgo)|*.pgo|Philips (*.csm)|*.csm|Siemens (*.qd)|*.qd"));
    EXPECT_TRUE(Boxes().isEmpty());
    EXPECT_FALSE(NextEnabled());

    // Now a file is chosen. The message must name that file and must not name a converted one,
    // since none is written.
    services.files.Choose(QStringLiteral("c:\\zqx\\cad\\board.pgo"));
    window->optConvertCAD->click();
    ASSERT_EQ(Boxes().size(), 1);
    EXPECT_TRUE(Boxes()[0].contains(QStringLiteral("not available")));
    EXPECT_TRUE(Boxes()[0].contains(QStringLiteral("board.pgo")));
    EXPECT_FALSE(Boxes()[0].contains(QStringLiteral("converted.plx")));
    EXPECT_EQ(services.dialogs.ShownBoxes()[0].buttons, 64);
    // The attempted conversion leaves Next disabled; choosing the scan is what enables it.
    EXPECT_FALSE(NextEnabled());
    EXPECT_FALSE(std::filesystem::exists(OnDriveC("zqx/cad/converted.plx")));
    // The scan goes on from here.
    window->optScanCAD->click();
    EXPECT_TRUE(NextEnabled());
}

TEST_F(AutoTrainWizard, CaptionsComeInTheLanguageAndDoNotAccumulate)
{
    int french = gui::strings::kFrench;
    // Loaded twice because an offset added to ids that were already shifted would fetch other
    // texts on the second call.
    gui::Resources::Resources_frmAutoTrainWiz(*window, french);
    gui::Resources::Resources_frmAutoTrainWiz(*window, french);
    EXPECT_EQ(window->lblStage[0]->text(), gui::strings::TextAt(10918).value());
    EXPECT_EQ(window->windowTitle(), gui::strings::TextAt(10916).value());
    EXPECT_EQ(window->cmdTrainingAssistant->toolTip(), gui::strings::TextAt(10932).value());
    EXPECT_EQ(window->cmdCancel->text(), gui::strings::TextAt(10147).value());
    // Laid-out texts the procedure leaves alone.
    EXPECT_EQ(window->cmdNext->text(), QStringLiteral("Next >>"));
    EXPECT_EQ(window->optCad->text(), QStringLiteral("Untrained/partially trained with CAD"));
    // An offset without texts leaves every designed text.
    int none = 50000;
    // The French texts are still in the labels, so an unchanged label here means the French one,
    // not the designed one.
    gui::Resources::Resources_frmAutoTrainWiz(*window, none);
    EXPECT_EQ(window->lblStage[0]->text(), gui::strings::TextAt(10918).value());
}

} // namespace guitest
