// The PI test wizard on the fake engine: the strip walked button by button
// with its pointer and ticks, the CAD file dialog chosen and cancelled,
// Cancel and Esc, and the engineering window's tool that opens it.

#include "GuiTest.h"

#include "gui/engineer/window/frmEngineer.h"
#include "gui/runtime/controls/toolbar/ToolBarControl.h"
#include "gui/runtime/forms/FormRegistry.h"
#include "gui/runtime/forms/Twips.h"
#include "gui/runtime/links/Seam.h"
#include "gui/runtime/trace/TraceSwitch.h"
#include "gui/setup/links/SetupFeature.h"
#include "gui/setup/pitest/PiTest.h"

#include <QTest>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace guitest
{

namespace
{

using gui::PiTest;

// Clicks the wizard through its steps and compares three things after each click: the scroll
// offset of the button strip, the row the pointer marks and the rows that are ticked. One record
// here holds a button and the state expected after it, and the main test runs a table of them in
// order, each step starting from where the last one ended. The fixture opens the wizard before
// every test and unloads whatever is left afterwards. The remaining tests cover the file choice,
// the ways to close the wizard and the tool that opens it.
struct Step
{
    // A pointer to a member and not to a button, so the table names buttons without a window; the
    // loop resolves it against the open one.
    QPushButton* PiTest::*button;
    int offsetAfter;
    int pointerAfter; // 0: no pointer shown
    std::vector<int> ticksAfter;
};

// Rows are counted from 1, so UpTo(3) gives 1, 2, 3, and UpTo(0) would give an empty list.
std::vector<int> UpTo(int last)
{
    std::vector<int> rows;
    for (int row = 1; row <= last; ++row)
        rows.push_back(row);
    return rows;
}

} // namespace

// Opens the wizard in SetUp, so each test starts at the first button and needs no opening of its
// own.
class PiTestWizard : public GuiTest
{
protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        TakeEngine();
        Open();
    }

    void TearDown() override
    {
        // Unloads every form still loaded, not just the wizard, because tests may close the wizard
        // themselves or open other forms.
        for (gui::Form* form : gui::FormRegistry::Loaded())
            form->Unload(gui::UnloadMode::Code);
        // Lets pending events of the unloading run before the base class takes its own setup down.
        ProcessEvents();
        GuiTest::TearDown();
    }

    void Open()
    {
        // The pointer is set anew at each opening. Once the wizard has been closed, the old one
        // must not be used.
        window = &gui::FormInstance<PiTest>();
        window->ShowModeless();
    }

    int Offset() const { return window->SSScroll1->HorizontalOffset(); }
    // Turns the array's places from 0 into row numbers from 1. It asks for isHidden, which is a
    // widget's own state, so an image inside a panel that is itself not on show still counts.
    std::vector<int> Rows(const std::array<QLabel*, PiTest::kRows>& images) const
    {
        std::vector<int> shown;
        for (int row = 1; row <= PiTest::kRows; ++row)
            if (!images[row - 1]->isHidden())
                shown.push_back(row);
        return shown;
    }
    std::vector<int> Pointers() const { return Rows(window->Pointer); }
    std::vector<int> Ticks() const { return Rows(window->Image1); }
    // The button the strip shows: the one whose place is the strip's offset.
    bool InView(const QPushButton& button) const
    {
        // Converts the button's pixel position into the strip's unit and rounds it down to a whole
        // pitch. A few units gained in the conversion then do not spoil the comparison.
        const int place = gui::PixelsToTwips(button.x()) / PiTest::kButtonPitch;
        return place * PiTest::kButtonPitch == Offset();
    }
    void Begin()
    {
        window->cmdBegin->click();
        // A failed assertion in a helper leaves only the helper, so the calling test would run on.
        ASSERT_EQ(Offset(), 1200);
    }
    // Leaves the strip at offset 3600 with the pointer on row 3 and rows 1 and 2 ticked.
    void ToTheLoadStep()
    {
        Begin();
        window->cmdInspectFirst->click();
        window->cmdNext1->click();
    }

    PiTest* window = nullptr;
};

TEST_F(PiTestWizard, OpensNotBegunWithItsFixedTexts)
{
    EXPECT_EQ(window->windowTitle(), QStringLiteral("PI Test Wizard"));
    // Before Begin the strip stands at its first place, and no row is pointed at or ticked.
    EXPECT_EQ(Offset(), 0);
    EXPECT_TRUE(InView(*window->cmdBegin));
    EXPECT_EQ(window->cmdBegin->text(), QStringLiteral("Begin >>"));
    EXPECT_TRUE(window->pnlSteps->isHidden());
    EXPECT_FALSE(window->Label2->isHidden());
    EXPECT_TRUE(Pointers().empty());
    EXPECT_TRUE(Ticks().empty());
    EXPECT_EQ(window->Label1->text(), QStringLiteral("pi Test"));
    EXPECT_TRUE(window->Label1->font().bold());
    EXPECT_EQ(window->Label3->text(),
              QStringLiteral("Note: The PIV test should be completed before the pi test is run."));
    // "&&" of the design shows one ampersand.
    EXPECT_EQ(window->LblWizardSteps[1]->text(), QStringLiteral("Rotate PCB 180 & Load "));
    EXPECT_EQ(window->LblWizardSteps[10]->text(),
              QStringLiteral("Re Run PI Test - note differences"));
    EXPECT_EQ(window->cmdLoadCad->text(), QStringLiteral("Load >>"));
}

TEST_F(PiTestWizard, TheStripWalksItsOffsetsAndTicksAllElevenRows)
{
    // Chosen ahead of time, since the file dialog opens inside the click on the Load button, well
    // into the table.
    services.files.Choose(QStringLiteral("c:\\zqx\\cad\\demo_180.plx"));
    // Tracing is switched on so that each click leaves a log call, by which the end of the test
    // tells the steps apart.
    gui::traceEnabled = true;
    engine.ClearCalls();
    window->cmdBegin->click();
    EXPECT_FALSE(window->pnlSteps->isHidden());
    EXPECT_EQ(Pointers(), std::vector<int>{1});
    EXPECT_EQ(Offset(), 1200);

    // Each click moves the strip on by 1200, except Load, which goes from 3600 to 6000, and the
    // last one, which does not move it. The pointer always stands one row past the last tick until
    // all eleven are ticked.
    const std::vector<Step> steps = {
        {&PiTest::cmdInspectFirst, 2400, 2, UpTo(1)},
        {&PiTest::cmdNext1, 3600, 3, UpTo(2)},
        // Loading finishes rows 3 and 4 together; nothing stands at 4800.
        {&PiTest::cmdLoadCad, 6000, 5, UpTo(4)},
        {&PiTest::cmdRunTest, 7200, 6, UpTo(5)},
        {&PiTest::cmdNext3, 8400, 7, UpTo(6)},
        {&PiTest::cmdInspectThird, 9600, 8, UpTo(7)},
        {&PiTest::cmdNext4, 10800, 9, UpTo(8)},
        {&PiTest::cmdNext5, 12000, 10, UpTo(9)},
        {&PiTest::cmdInspectFourth, 13200, 11, UpTo(10)},
        // The last Run Test leaves the strip where it is.
        {&PiTest::cmdRunTest2, 13200, 0, UpTo(11)},
    };
    for (const Step& step : steps)
    {
        QPushButton* button = window->*step.button;
        // Adds the button's name to any failure in this pass; the line number alone would not tell
        // which step failed.
        SCOPED_TRACE(button->objectName().toStdString());
        // Checked before the click, because click() works on a button that has been scrolled out
        // of view too.
        ASSERT_TRUE(InView(*button));
        button->click();
        EXPECT_EQ(Offset(), step.offsetAfter);
        EXPECT_EQ(Pointers(), step.pointerAfter == 0 ? std::vector<int>{}
                                                     : std::vector<int>{step.pointerAfter});
        EXPECT_EQ(Ticks(), step.ticksAfter);
    }

    // One request for the whole walk: only the Load step opens the file dialog.
    ASSERT_EQ(services.files.OpenRequests().size(), 1U);
    const gui::OpenFileRequest& request = services.files.OpenRequests()[0];
    EXPECT_EQ(request.title, QStringLiteral("Load Rotated CAD File"));
    EXPECT_EQ(request.filter, QStringLiteral("Kyvora Board Files (*.plx)|*.plx"));
    EXPECT_EQ(request.initialFolder, QStringLiteral("C:\\zqx\\cad"));
    // A check-list only: no engine call but the traces, each step under its
    // own click's name; the chosen file not loaded.
    QStringList traces;
    for (const auto& call : engine.CallsOf("IOptions::GeneralLog"))
        traces << QString::fromStdString(call.Input("FunctionName")->GetBstr().str());
    // If every recorded call is a trace, the two counts are equal. Any other engine call would
    // make the first one larger.
    EXPECT_EQ(engine.CallNames().size(), static_cast<std::size_t>(traces.size()));
    for (const char* procedure :
         {"PiTest::cmdInspectFirst_Click", "PiTest::cmdLoadCad_Click", "PiTest::cmdRunTest2_Click"})
        EXPECT_TRUE(traces.join(u'\n').contains(QString::fromLatin1(procedure))) << procedure;
}

TEST_F(PiTestWizard, ACancelledOrEmptyCadChoiceLeavesTheLoadStepInView)
{
    ToTheLoadStep();
    // The first choice has no value, which stands for a cancelled dialog; the second has one, but
    // the name in it is empty. Both must leave pointer, ticks and strip as they were.
    for (const std::optional<QString>& choice :
         {std::optional<QString>(), std::optional(QString())})
    {
        services.files.Choose(choice);
        window->cmdLoadCad->click();
        EXPECT_EQ(Pointers(), std::vector<int>{3});
        EXPECT_EQ(Ticks(), UpTo(2));
        EXPECT_EQ(Offset(), 3600);
        EXPECT_TRUE(InView(*window->cmdLoadCad));
    }
    // A proper choice afterwards still completes the step, so the refusals have left nothing
    // behind that blocks it.
    services.files.Choose(QStringLiteral("c:\\zqx\\cad\\rotated.plx"));
    window->cmdLoadCad->click();
    EXPECT_EQ(Pointers(), std::vector<int>{5});
    EXPECT_EQ(Ticks(), UpTo(4));
    EXPECT_TRUE(InView(*window->cmdRunTest));
}

TEST_F(PiTestWizard, CancelAndEscCloseItAndTheNextOpeningStartsAfresh)
{
    ToTheLoadStep();
    window->cmdCancel->click();
    ProcessEvents();
    EXPECT_EQ(gui::LoadedInstance<PiTest>(), nullptr);

    Open();
    EXPECT_EQ(Offset(), 0);
    EXPECT_TRUE(window->pnlSteps->isHidden());
    EXPECT_TRUE(Ticks().empty());
    Begin();
    // The key goes to the window itself and not to one of its buttons.
    QTest::keyClick(window, Qt::Key_Escape);
    ProcessEvents();
    EXPECT_EQ(gui::LoadedInstance<PiTest>(), nullptr);
}

TEST_F(PiTestWizard, TheEngineeringBoardToolOpensOneWizardOverTheWindow)
{
    // Closes the wizard that SetUp opened, so that the one found later can only come from the
    // tool.
    window->Unload(gui::UnloadMode::Code);
    ProcessEvents();
    auto engineer = std::make_unique<gui::frmEngineer>();
    // The installations are kept in a local, so they last as long as the test uses the tool.
    const std::vector<gui::SeamInstallation> seams = gui::InstallSetupFeature();
    const QString id = QStringLiteral("ID_PITest");
    bool inBoardMenu = false;
    for (const gui::MenuEntry& entry :
         engineer->SSActiveToolBars1->MenuEntries(QStringLiteral("ID_Board")))
        inBoardMenu = inBoardMenu || entry.id == id;
    EXPECT_TRUE(inBoardMenu);

    gui::ToolRef tool = engineer->SSActiveToolBars1->Tools(id);
    ASSERT_TRUE(tool.Exists());
    EXPECT_TRUE(tool.Enabled());
    // Setting the tool to the state it already has serves as a click here, which the wizard found
    // on the next line confirms.
    tool.SetState(tool.State());
    PiTest* opened = gui::LoadedInstance<PiTest>();
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(opened->parentWidget(), engineer.get());
    opened->cmdBegin->click();
    // A second click brings the open wizard forward, its steps kept.
    tool.SetState(tool.State());
    // The same pointer and the offset of 1200 reached by Begin show that the second click neither
    // made a new wizard nor started this one over.
    EXPECT_EQ(gui::LoadedInstance<PiTest>(), opened);
    EXPECT_EQ(opened->SSScroll1->HorizontalOffset(), 1200);
    // The wizard is a child of the engineering window, which is destroyed at the end of this test.
    // Unloading it first keeps it from being deleted along with its parent while still loaded.
    opened->Unload(gui::UnloadMode::Code);
    ProcessEvents();
}

} // namespace guitest
