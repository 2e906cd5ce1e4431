// The action-on-failure bar: docked into the toolbar strip at an
// action-on-failure stop and gone at the next waiting for board, its
// verdict buttons, and the walk through the results tree.

#include "EngineerFixture.h"

#include "gui/engineer/window/frmActionOnFailure.h"
#include "gui/runtime/forms/FormRegistry.h"
#include "gui/runtime/globals/Globals.h"
#include "gui/runtime/text/GuiText.h"

#include "Veskor/VeskorTypes.h"

#include <QCoreApplication>
#include <QKeyEvent>

using namespace gui;
using guitest::EngineerWindowTest;
using guitest::Out;
using guitest::OutBool;
using guitest::OutI4;
using guitest::TextList;

namespace
{

// Works on the frmEngineer of the form registry, not on the fixture's own window member, so the
// bar is found and docked through the registered instance.
class ActionOnFailureBar : public EngineerWindowTest
{
protected:
    void SetUp() override
    {
        EngineerWindowTest::SetUp();
        // These replies are in place before FormInstance brings up the engineer form, and they
        // stay for later calls, unlike the single reply in Failures.
        engine.Returns("IBoard::IsBoardReadyForInspection", {OutBool("bBoardReady", true)});
        engine.Returns("IActionOnFailure::GetMaxErrorsForDisplay",
                       {OutI4("MaxErrorsForDisplay", 10)});
        engineer = &FormInstance<frmEngineer>();
    }
    void TearDown() override
    {
        // LoadedInstance gives null when the form is not loaded, so a test may already have
        // unloaded it. Events still queued after the unload run before the base class takes down
        // the engine and window.
        if (frmEngineer* loaded = LoadedInstance<frmEngineer>())
            loaded->Unload(UnloadMode::Code);
        guitest::ProcessEvents();
        EngineerWindowTest::TearDown();
    }
    // Prepares one inspected list, so call it before Stop or GetErrors. The error list is made as
    // long as the names, one "e." for each, and the part list stays empty.
    void Failures(const QStringList& names)
    {
        engine.Once("IActionOnFailure::GetInspectedList",
                    {S_OK,
                     {{"passedFailedList", TextList(names)},
                      {"errorList", TextList(QStringList(names.size(), QStringLiteral("e.")))},
                      {"partList", TextList({})}},
                     {},
                     {}});
    }
    // The globals are set first and the same state and cause are then passed on, so code that
    // reads either source sees the same stop.
    void Stop()
    {
        systemState = kyvErrorOnBoard;
        systemCause = kyvActionOnFailure;
        engineer->ProcessStateChange(kyvErrorOnBoard, kyvActionOnFailure);
    }
    frmEngineer* engineer = nullptr;
};

TEST_F(ActionOnFailureBar, DocksIntoTheToolbarStripAndGoesAtWaitingForBoard)
{
    Failures({"r1", "r2"});
    Stop();
    frmActionOnFailure* bar = LoadedInstance<frmActionOnFailure>();
    ASSERT_NE(bar, nullptr);
    // Only the bar's container moves into the toolbar strip; the form that owns the buttons stays
    // hidden.
    EXPECT_EQ(bar->picContainer->parentWidget(), engineer->picToolBar);
    EXPECT_EQ(bar->picContainer->pos(), QPoint(160, 0));
    EXPECT_FALSE(bar->isVisible());
    // Two failed locations give 4 nodes in total, so the tree holds more than one node per name.
    EXPECT_EQ(engineer->theInspectionTreeView_->Nodes().Count(), 4);
    systemState = kyvWaitingForBoard;
    engineer->ProcessStateChange(kyvWaitingForBoard, 0);
    EXPECT_EQ(LoadedInstance<frmActionOnFailure>(), nullptr);
    // The docked container has the toolbar as its parent, so the form being gone does not prove
    // that the container is gone too. Both are checked.
    EXPECT_TRUE(
        engineer->picToolBar->findChildren<QWidget*>(QStringLiteral("picContainer")).isEmpty());
}

// The bar must also go when the state moves straight to machine in use, with no waiting for board
// in between.
TEST_F(ActionOnFailureBar, GoesWhenTheReleasedBoardLeavesThroughMachineInUse)
{
    Failures({"r1"});
    Stop();
    ASSERT_NE(LoadedInstance<frmActionOnFailure>(), nullptr);
    systemState = kyvMachineInUse;
    engineer->ProcessStateChange(kyvMachineInUse, 0);
    EXPECT_EQ(LoadedInstance<frmActionOnFailure>(), nullptr);
    EXPECT_TRUE(
        engineer->picToolBar->findChildren<QWidget*>(QStringLiteral("picContainer")).isEmpty());
}

TEST_F(ActionOnFailureBar, PassBoardGivesTheVerdictThenReleasesTheBoard)
{
    Failures({"r1"});
    Stop();
    frmActionOnFailure& bar = *LoadedInstance<frmActionOnFailure>();
    engine.ClearCalls();
    // The previous button gives the pass verdict here and the next button the failure verdict,
    // whatever their names suggest.
    bar.cmdPrevious->click();
    std::vector<std::string> calls;
    // Keeps the forced verdicts and the release, and drops other calls, so the comparison checks
    // just their order. The prefix test would also catch a wrong ForceBoardFailure.
    for (const std::string& name : EngineCalls())
        if (name.rfind("IBoard::Force", 0) == 0 || name == "IActionOnFailure::ReleaseBoard")
            calls.push_back(name);
    EXPECT_EQ(calls, (std::vector<std::string>{"IBoard::ForceBoardPass",
                                               "IActionOnFailure::ReleaseBoard"}));
    // The bar is still usable after the release, as no state change has been processed yet.
    bar.cmdNext->click();
    EXPECT_EQ(engine.CountOf("IBoard::ForceBoardFailure"), 1);
}

// With nothing selected, a step back makes no engine call, while a step forward selects the first
// location. From there the steps move between R11 and R12 and stop at the end.
TEST_F(ActionOnFailureBar, StepsWalkTheTreeAndNameTheLocation)
{
    Failures({"R11", "R12"});
    Stop();
    frmActionOnFailure& bar = *LoadedInstance<frmActionOnFailure>();
    engineer->theInspectionTreeView_->SetSelectedItem(nullptr);
    engine.ClearCalls();
    bar.PreviousError();
    EXPECT_TRUE(EngineCalls().empty());

    // This reply stays the same for each step, so it names R12 even while R11 is selected. The
    // title is therefore checked only once the selection has reached R12.
    engine.Returns("IDatabase::GetCurrentData",
                   {Out("name", "R12"), Out("partNumber", "P1"), Out("shape", "S1"),
                    Out("type", "T1"), Out("machineFeeder", "")});
    bar.NextError();
    EXPECT_EQ(engineer->theInspectionTreeView_->SelectedItem()->Key(), QStringLiteral("R11"));
    bar.NextError();
    EXPECT_EQ(engineer->theInspectionTreeView_->SelectedItem()->Key(), QStringLiteral("R12"));
    // The title is put together from the engine's reply: text 1018, P1, text 1019, R12, text 1020,
    // T1. The shape S1 does not appear in it.
    EXPECT_EQ(bar.windowTitle(), TextOrEmpty(1018) + QStringLiteral("P1") + TextOrEmpty(1019) +
                                     QStringLiteral("R12") + TextOrEmpty(1020) +
                                     QStringLiteral("T1"));
    // Past the last row the last stays.
    bar.NextError();
    EXPECT_EQ(engineer->theInspectionTreeView_->SelectedItem()->Key(), QStringLiteral("R12"));
    bar.PreviousError();
    EXPECT_EQ(engineer->theInspectionTreeView_->SelectedItem()->Key(), QStringLiteral("R11"));
}

TEST_F(ActionOnFailureBar, TheNavigationMenusCarryTheirTextsAndDoNothing)
{
    Failures({"r1"});
    Stop();
    frmActionOnFailure& bar = *LoadedInstance<frmActionOnFailure>();
    const std::pair<const char*, int> steps[] = {
        {"FailedComponent", 913},     {"Shape", 586},    {"PartNumber", 473},
        {"ReferenceDesignator", 148}, {"Fiducial", 914}, {"View", 725},
        {"WithsameDeviceType", 915}};
    for (const char* menu : {"ID_Previous", "ID_Next"})
        for (const auto& step : steps)
        {
            // A tool's key is the menu key followed by the step, for example ID_Next and Shape
            // give ID_NextShape. Both menus share the same text numbers.
            const QString tool = QString::fromLatin1(menu) + QString::fromLatin1(step.first);
            EXPECT_EQ(bar.SSActiveToolBars1->Text(
                          {QStringLiteral("Navigation"), QString::fromLatin1(menu), tool}),
                      TextOrEmpty(step.second))
                << tool.toStdString();
        }
    const QString caption = bar.windowTitle();
    engine.ClearCalls();
    for (const auto& [menu, tool] : {std::pair{"ID_Next", "ID_NextShape"},
                                     std::pair{"ID_Previous", "ID_PreviousFailedComponent"}})
    {
        // The choice is queued first, because PopupMenu returns the chosen tool at once. The
        // checks after the loop show that choosing had no effect on the engine or the title.
        services.popups.Choose(QString::fromLatin1(tool));
        EXPECT_EQ(bar.SSActiveToolBars1->PopupMenu(QString::fromLatin1(menu)),
                  QString::fromLatin1(tool));
    }
    EXPECT_TRUE(EngineCalls().empty());
    EXPECT_EQ(bar.windowTitle(), caption);
}

TEST_F(ActionOnFailureBar, CtrlNOnAVerdictButtonStepsTheTreeAlsoUndocked)
{
    // The results tree's fill loads the bar hidden, without docking it.
    engineer->ClearInspectionListTree();
    Failures({"R11", "R12"});
    engineer->GetErrors(true);
    // Set directly instead of through ProcessStateChange, which would dock the bar and defeat the
    // purpose of this test.
    systemState = kyvErrorOnBoard;
    systemCause = kyvActionOnFailure;
    frmActionOnFailure* bar = LoadedInstance<frmActionOnFailure>();
    ASSERT_NE(bar, nullptr);
    // Precondition of the test: if the fill had docked the bar, the key press below would prove
    // nothing about the undocked case.
    ASSERT_NE(bar->picContainer->parentWidget(), engineer->picToolBar);
    engineer->theInspectionTreeView_->SetSelectedItem(nullptr);
    QKeyEvent press(QEvent::KeyPress, Qt::Key_N, Qt::ControlModifier);
    // sendEvent delivers the key straight to the button and returns when it is handled, so neither
    // focus nor a visible window is needed.
    QCoreApplication::sendEvent(bar->cmdNext, &press);
    ASSERT_NE(engineer->theInspectionTreeView_->SelectedItem(), nullptr);
    EXPECT_EQ(engineer->theInspectionTreeView_->SelectedItem()->Key(), QStringLiteral("R11"));
    // The key went to the button that gives the failure verdict, so make sure the step did not
    // also fail the board.
    EXPECT_EQ(engine.CountOf("IBoard::ForceBoardFailure"), 0);
}

} // namespace
