// The shared keys of the main windows against the fake engine's call log:
// keys typed with QTest into a key preview that hands them to
// General.ProcessKeyDown, as the engineer window's preview does.

#include "EngineEventsFixture.h"
#include "KeyPreview.h"
#include "LaterWindowFakes.h"

#include "gui/dialogs/forms/frmMessage.h"
#include "gui/runtime/forms/Form.h"
#include "gui/runtime/forms/FormRegistry.h"
#include "gui/runtime/globals/Globals.h"
#include "gui/startup/stage/KeyHandling.h"

#include <QPushButton>
#include <QTest>

#include <functional>

using namespace gui;
using guitest::EngineEvents;
using guitest::LaterWindowsFake;
using guitest::OutBool;
using guitest::OutI4;

namespace
{

class Keys : public EngineEvents
{
protected:
    void SetUp() override
    {
        EngineEvents::SetUp();
        TakeEngine();
        stageKeysActive = true;
        windows.Install<EngineerDisplayLink>();
        preview.show();
    }
    // Types the key and returns the engine calls it made.
    QStringList Type(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        engine.ClearCalls();
        QTest::keyClick(&preview, key, modifiers);
        return CallsMade();
    }

    guitest::KeyPreview preview;
    LaterWindowsFake windows;
};

// A loaded window of the colour tool's mark (Tag 2).
struct TaggedWindow
{
    TaggedWindow() : form(new Form("frmColour"))
    {
        form->Tag = QStringLiteral("2");
        form->Load();
    }
    ~TaggedWindow() { form->Unload(UnloadMode::Code); }
    Form* form;
};

TEST_F(Keys, TheTableOfKeys)
{
    MainWindow(2);
    engine.Returns("IInspect::HasInspectedFids", {OutBool("FidsInspected", true)});
    engine.Returns("IFiducial::GetFiducialCount", {OutI4("fiducialCount", 2)});
    const auto kp = Qt::KeypadModifier;
    const auto ctrl = Qt::ControlModifier;
    struct Case
    {
        const char* what;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        std::function<void()> before;
        QStringList calls;
        bool swallowed;
    };
    const Case cases[] = {
        {"Ctrl+N steps to the next view",
         Qt::Key_N,
         ctrl,
         {},
         {"IInspect::HasInspectedFids()", "IDisplay::Zoom(1)", "IView::GotoNextView()",
          "IDisplay::CADVerification2D(1)"},
         true},
        {"Ctrl+Shift+N does nothing", Qt::Key_N, ctrl | Qt::ShiftModifier, {}, {}, false},
        {"Ctrl+Shift+R remakes",
         Qt::Key_R,
         ctrl | Qt::ShiftModifier,
         {},
         {"IFiducial::GetFiducialCount()", "IDatabase::Remake(2)", "IBoard::GetBoardTemplate()"},
         false},
        {"T without the action-on-failure window", Qt::Key_T, Qt::NoModifier, {}, {}, false},
        {"T with the action-on-failure window",
         Qt::Key_T,
         Qt::NoModifier,
         [this] { windows.Install<ActionOnFailureLink>(); },
         {"IInspect::ToggleInspectionDisplayType()"},
         true},
        {"keypad 8 moves east by the medium step",
         Qt::Key_8,
         kp,
         [this]
         {
             windows.UninstallAll();
             windows.Install<EngineerDisplayLink>();
         },
         {"IStage::Move(0,1,1)"},
         false},
        {"Ctrl+keypad 8 moves east by the large step",
         Qt::Key_8,
         kp | ctrl,
         {},
         {"IStage::Move(0,0,1)"},
         false},
        {"keypad 5 does nothing", Qt::Key_5, kp, {}, {}, false},
        {"the up arrow moves east by the large step",
         Qt::Key_Up,
         Qt::NoModifier,
         {},
         {"IStage::Move(0,0,1)"},
         false},
    };
    for (const Case& c : cases)
    {
        if (c.before)
            c.before();
        displayViewMode = 3;
        EXPECT_EQ(Type(c.key, c.modifiers), c.calls) << c.what;
        EXPECT_EQ(preview.swallowed, c.swallowed) << c.what;
    }
    // A stage move by key shows the camera view.
    EXPECT_EQ(windows.calls.last(), QStringLiteral("SetViewMode(0,1)"));
}

TEST_F(Keys, ColourWindowAndModesKeepTheStageStill)
{
    {
        TaggedWindow colour;
        windows.calls.clear();
        for (Qt::Key key : {Qt::Key_Up, Qt::Key_Left, Qt::Key_Down, Qt::Key_Right})
            EXPECT_TRUE(Type(key).isEmpty());
        EXPECT_TRUE(Type(Qt::Key_8, Qt::KeypadModifier).isEmpty());
        EXPECT_TRUE(windows.calls.isEmpty()) << "the display mode stays";
    }
    // In the 2-D CAD verification and entire-frame modes the view stays.
    for (int mode : {7, 18})
    {
        displayViewMode = mode;
        windows.calls.clear();
        EXPECT_EQ(Type(Qt::Key_2, Qt::KeypadModifier), QStringList{"IStage::Move(2,1,1)"});
        EXPECT_TRUE(windows.calls.isEmpty()) << mode;
    }
    // Keyboard stage moves off.
    stageKeysActive = false;
    EXPECT_TRUE(Type(Qt::Key_Up).isEmpty());
}

TEST_F(Keys, PartMoverAndPickArea)
{
    MainWindow(2);
    QWidget& engineer = engineerWindow.Control("cmdInspect");
    engineer.setEnabled(false);
    partMoverActive = true;
    EXPECT_EQ(Type(Qt::Key_Up), QStringList{"ICalibration::PartMover(0)"});
    EXPECT_EQ(Type(Qt::Key_Down, Qt::ShiftModifier),
              QStringList{"ICalibration::IncreaseDecreaseShiftAmount(1)"});
    EXPECT_EQ(Type(Qt::Key_Left), QStringList{"ICalibration::PartMover(2)"});
    // Ctrl+N does not step views in the part mover.
    EXPECT_TRUE(Type(Qt::Key_N, Qt::ControlModifier).isEmpty());
    EXPECT_TRUE(preview.swallowed);

    // Enter ends it: the changes are saved, the message window closes and the
    // engineer's controls come back.
    FormInstance<frmMessage>();
    EXPECT_EQ(Type(Qt::Key_Return), QStringList{"IDatabase::SaveChangesToAOF()"});
    EXPECT_FALSE(partMoverActive);
    EXPECT_EQ(LoadedInstance<frmMessage>(), nullptr);
    EXPECT_TRUE(engineer.isEnabled());
    // Outside the part mover Enter does nothing.
    EXPECT_TRUE(Type(Qt::Key_Return).isEmpty());
    // With the message window already closed the changes are saved, the
    // controls stay as they are.
    partMoverActive = true;
    engineer.setEnabled(false);
    EXPECT_EQ(Type(Qt::Key_Return), QStringList{"IDatabase::SaveChangesToAOF()"});
    EXPECT_FALSE(engineer.isEnabled());

    // The pick-area view: each right arrow adds a box; left still moves.
    displayViewMode = 19;
    boardLayoutBoxCount = 1;
    EXPECT_EQ(Type(Qt::Key_Right), QStringList{"IDisplay::DrawBoardLayout(2)"});
    EXPECT_EQ(Type(Qt::Key_Right), QStringList{"IDisplay::DrawBoardLayout(3)"});
    EXPECT_EQ(Type(Qt::Key_Left), QStringList{"IStage::Move(3,0,1)"});
    // The counter is wide: past 32767 it goes on counting.
    boardLayoutBoxCount = 32767;
    EXPECT_EQ(Type(Qt::Key_Right), QStringList{"IDisplay::DrawBoardLayout(32768)"});
}

TEST_F(Keys, InspectAndStepInTheOperatorsAndEngineersStops)
{
    // The operator window outside an action-on-failure stop leaves Ctrl+N,
    // Ctrl+P and Ctrl+I to the window.
    MainWindow(1);
    windows.Install<OperatorErrorsLink>();
    for (Qt::Key key : {Qt::Key_N, Qt::Key_P, Qt::Key_I})
    {
        EXPECT_TRUE(Type(key, Qt::ControlModifier).isEmpty());
        EXPECT_FALSE(preview.swallowed);
    }
    // In its stop Ctrl+N steps its errors and Ctrl+I inspects the current one.
    operatorInAOF = true;
    operatorDisplayMode = 2;
    windows.calls.clear();
    Type(Qt::Key_N, Qt::ControlModifier);
    EXPECT_TRUE(preview.swallowed);
    EXPECT_EQ(windows.calls, QStringList{"OperatorNextError(2)"});
    EXPECT_EQ(Type(Qt::Key_I, Qt::ControlModifier),
              QStringList{"IActionOnFailure::InspectCurrent()"});

    // The device editor keeps Ctrl+I.
    windows.Install<DeviceEditorLink>();
    EXPECT_TRUE(Type(Qt::Key_I, Qt::ControlModifier).isEmpty());
    EXPECT_FALSE(preview.swallowed);
}

TEST_F(Keys, OperatorKeysNeedCtrlOnly)
{
    windows.Install<OperatorErrorsLink>();
    operatorDisplayMode = 1;
    struct Case
    {
        int key;
        int shift;
        QStringList engine;
        QStringList window;
        bool swallowed;
    };
    const Case cases[] = {
        {'T', 0, {}, {}, false},
        {'T', 2, {"IInspect::ToggleInspectionDisplayType()"}, {}, true},
        {'N', 2, {}, {"OperatorNextError(1)"}, true},
        {'P', 2, {}, {"OperatorPreviousError(1)"}, true},
        {'I', 2, {}, {"ReInspect"}, true},
        {'F', 2, {}, {"FalseFailComponent"}, true},
        {'F', 3, {}, {}, false},
        {'X', 2, {}, {}, false},
    };
    for (const Case& c : cases)
    {
        engine.ClearCalls();
        windows.calls.clear();
        int code = c.key;
        int shift = c.shift;
        General::OperatorProcessKeyDown(code, shift);
        EXPECT_EQ(CallsMade(), c.engine) << c.key << "," << c.shift;
        EXPECT_EQ(windows.calls, c.window) << c.key << "," << c.shift;
        EXPECT_EQ(code == 0 && shift == 0, c.swallowed) << c.key << "," << c.shift;
    }
}

TEST_F(Keys, ViewsNeedTheFiducialsInspected)
{
    engine.Returns("IInspect::HasInspectedFids", {OutBool("FidsInspected", false)});
    displayViewMode = 0;
    General::GotoPreviousView();
    EXPECT_EQ(CallsMade(), QStringList{"IInspect::HasInspectedFids()"});
    ASSERT_EQ(services.dialogs.ShownBoxes().size(), 1u);
    EXPECT_EQ(services.dialogs.ShownBoxes().back().prompt,
              QStringLiteral("You have to inspect the fids before you use this functionality."));
    EXPECT_EQ(displayViewMode, 0);
}

TEST_F(Keys, PreviousAndNextFollowTheSelectedFailure)
{
    TreeModel tree;
    TreeNode& failed = tree.Add(nullptr, QStringLiteral("Failed Components"), QStringLiteral("F"));
    TreeNode& first = tree.Add(&failed, QString(), QStringLiteral("R1"));
    TreeNode& middle = tree.Add(&failed, QString(), QStringLiteral("R2"));
    TreeNode& last = tree.Add(&failed, QString(), QStringLiteral("R3"));
    QPushButton previous;
    QPushButton next;
    struct Case
    {
        TreeNode* node;
        bool previous;
        bool next;
    };
    for (const Case& c : {Case{&failed, false, false}, Case{&first, false, true},
                          Case{&middle, true, true}, Case{&last, true, false}})
    {
        windows.selectedNode = c.node;
        General::ProcessPrevNext(previous, next);
        EXPECT_EQ(previous.isEnabled(), c.previous) << c.node->Text().toStdString();
        EXPECT_EQ(next.isEnabled(), c.next) << c.node->Text().toStdString();
    }
    // No node selected: the error box names the procedure.
    windows.selectedNode = nullptr;
    General::ProcessPrevNext(previous, next);
    ASSERT_FALSE(services.dialogs.ShownBoxes().empty());
    EXPECT_EQ(services.dialogs.ShownBoxes().back().title,
              QStringLiteral("Error In General : ProcessPrevNext"));
}

} // namespace
