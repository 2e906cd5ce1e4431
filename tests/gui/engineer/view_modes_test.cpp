// The main display's view modes: what each switch asks of the engine, which
// controls it shows, and the checked command tool.

#include "EngineerFixture.h"

#include "gui/engineer/window/EngineerTools.h"
#include "gui/runtime/globals/Globals.h"

using namespace gui;
using guitest::EngineerWindowTest;

namespace
{

// Drives SetViewMode directly and checks three things it changes together: the engine calls, the
// visible controls and the checked tool. The second argument is false for a full switch and true
// for recording the mode and checking its tool alone.
class ViewModes : public EngineerWindowTest
{
protected:
    int ToolState(const char* id) const
    {
        return window->SSActiveToolBars1->Tools(QString::fromLatin1(id)).State();
    }
    // Visible as set, whether or not the window is shown.
    static bool Shown(const QWidget* widget) { return !widget->isHidden(); }
};

TEST_F(ViewModes, LeavingTheEntireFrameResetsTheZoomThenSnapsAndClearsTheVerification)
{
    // Mode 7 is entered first, because the zoom reset belongs to leaving it; its own list starts
    // without IDisplay::Zoom.
    window->SetViewMode(7, false);
    EXPECT_EQ(EngineCalls(),
              (std::vector<std::string>{"IDisplay::DisplayAllOfFrame", "IDisplay::Snap",
                                        "IDisplay::CADVerification2D"}));
    engine.ClearCalls();
    window->SetViewMode(0, false);
    EXPECT_EQ(EngineCalls(), (std::vector<std::string>{"IDisplay::Zoom", "IDisplay::Snap",
                                                       "IDisplay::CADVerification2D"}));
    EXPECT_EQ(engine.CallsOf("IDisplay::Zoom")[0].Input("factor")->GetI4(), 1);
    EXPECT_EQ(engine.CallsOf("IDisplay::CADVerification2D")[0].Input("NumOfBox")->GetI4(), 0);
    EXPECT_EQ(ToolState("ID_CameraView"), 1);
    EXPECT_EQ(ToolState("ID_EntireFrame"), 0);
    EXPECT_EQ(displayViewMode, 0);
    EXPECT_FALSE(window->suppressToolClick);
}

// The reset depends on the mode being left, not on a change of mode: going from 7 to 7 still puts
// IDisplay::Zoom first.
TEST_F(ViewModes, EntireFrameAgainStillResetsTheZoomFirst)
{
    window->SetViewMode(7, false);
    engine.ClearCalls();
    window->SetViewMode(7, false);
    EXPECT_EQ(EngineCalls(),
              (std::vector<std::string>{"IDisplay::Zoom", "IDisplay::DisplayAllOfFrame",
                                        "IDisplay::Snap", "IDisplay::CADVerification2D"}));
}

TEST_F(ViewModes, OnlyTheCameraViewHidesTheTextBox)
{
    for (int mode : {1, 2, 3, 7, 8, 12})
    {
        SCOPED_TRACE(mode);
        // Going back to the text editor, mode 6, before each mode hides the display and the
        // toolbar panel again, so the checks below see what this mode shows and not what the one
        // before left.
        window->SetViewMode(6, false);
        EXPECT_TRUE(Shown(window->rtxTextDisplay));
        EXPECT_FALSE(Shown(window->picMainDisplay_));
        EXPECT_TRUE(Shown(window->picTextEditor));
        EXPECT_FALSE(Shown(window->picToolBar));
        window->SetViewMode(mode, false);
        EXPECT_TRUE(Shown(window->rtxTextDisplay));
        // Of the modes in the list, 8 leaves the display hidden: the comparison expects false for
        // 8 and true for 3.
        EXPECT_EQ(Shown(window->picMainDisplay_), mode != 8);
        EXPECT_TRUE(Shown(window->picToolBar));
        EXPECT_FALSE(Shown(window->picTextEditor));
    }
    window->SetViewMode(0, false);
    EXPECT_FALSE(Shown(window->rtxTextDisplay));
    EXPECT_TRUE(Shown(window->picMainDisplay_));
}

TEST_F(ViewModes, TheTextEditorStartsEmpty)
{
    window->rtxTextDisplay->setPlainText(QStringLiteral("old file"));
    window->SetViewMode(6, false);
    EXPECT_EQ(window->rtxTextDisplay->toPlainText(), "");
    EXPECT_EQ(ToolState("ID_TextEditor"), 1);
    EXPECT_TRUE(EngineCalls().empty());
}

TEST_F(ViewModes, ToolbarOnlyRecordsTheModeAndChecksItsTool)
{
    window->SetViewMode(6, false);
    // From mode 6 with the second argument true, the mode and the checked tool move on while the
    // controls stay as the editor left them. A full switch to 1 would also draw the board layout.
    window->SetViewMode(1, true);
    EXPECT_EQ(displayViewMode, 1);
    EXPECT_EQ(ToolState("ID_BoardGraphic"), 1);
    EXPECT_EQ(ToolState("ID_TextEditor"), 0);
    EXPECT_TRUE(Shown(window->rtxTextDisplay));
    EXPECT_FALSE(Shown(window->picMainDisplay_));
    EXPECT_TRUE(EngineCalls().empty());
}

TEST_F(ViewModes, EachModeAsksTheEngineForItsView)
{
    struct Case
    {
        int mode;
        std::vector<std::string> calls;
    };
    // Mode 7 is not among the cases, so no list begins with a zoom reset. Modes 15 and 4 and the
    // negative -3 ask nothing, yet are still recorded as the current mode.
    const std::vector<Case> cases = {
        {1, {"IDisplay::DrawBoardLayout"}},
        {2, {"IDisplay::DrawErrorImages"}},
        {3, {"IDisplay::DrawInspectionResults"}},
        {12, {"IDisplay::DrawInspectionResults"}},
        {14, {"IView::GotoViewOfDeposits", "IDisplay::CADVerification2D"}},
        {15, {}},
        {18, {"IDisplay::CADVerification2D"}},
        {19, {"IDisplay::DrawBoardLayout"}},
        {4, {}},
        {-3, {}},
    };
    window->currentLocation = QStringLiteral("u1");
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mode);
        engine.ClearCalls();
        // Both globals get values that modes 14 and 19 must change: the flag from false to true,
        // the count from 7 to 1.
        stageKeysActive = false;
        boardLayoutBoxCount = 7;
        window->SetViewMode(c.mode, false);
        EXPECT_EQ(EngineCalls(), c.calls);
        EXPECT_EQ(displayViewMode, c.mode);
        EXPECT_FALSE(window->suppressToolClick);
        if (c.mode == 14)
        {
            EXPECT_TRUE(stageKeysActive);
            EXPECT_EQ(
                engine.CallsOf("IView::GotoViewOfDeposits")[0].Input("location")->GetBstr().str(),
                "u1");
        }
        if (c.mode == 19)
        {
            EXPECT_EQ(boardLayoutBoxCount, 1);
        }
        if (c.mode == 3 || c.mode == 12)
        {
            const auto draw = engine.CallsOf("IDisplay::DrawInspectionResults")[0];
            // Modes 3 and 12 make the same call and differ in this argument, true for 3 and false
            // for 12. The comparison with zero accepts a nonzero value as true.
            EXPECT_EQ(draw.Input("DrawResults")->GetBool() != 0, c.mode == 3);
            EXPECT_EQ(draw.Input("RefDes")->GetBstr().str(), "RefDes");
        }
        if (c.mode == 1 || c.mode == 3 || c.mode == 18 || c.mode == 19)
        {
            EXPECT_EQ(window->picMainDisplay_->property("MouseIcon").toInt(), 102);
        }
    }
}

TEST_F(ViewModes, TheStaticWindChartIsTheEnginesDrawingTheAnimatedOneOnlySwitchesTheView)
{
    window->SetViewMode(6, false);
    engine.ClearCalls();
    window->SetViewMode(5, false);
    EXPECT_EQ(EngineCalls(), std::vector<std::string>{"IDisplay::DrawWindChart"});
    EXPECT_TRUE(Shown(window->picMainDisplay_));
    EXPECT_FALSE(Shown(window->picTextEditor));
    EXPECT_TRUE(Shown(window->picToolBar));
    EXPECT_EQ(window->picMainDisplay_->property("MouseIcon").toInt(), 102);

    window->SetViewMode(6, false);
    engine.ClearCalls();
    window->SetViewMode(11, false);
    EXPECT_EQ(displayViewMode, 11);
    EXPECT_TRUE(EngineCalls().empty());
    EXPECT_TRUE(Shown(window->picMainDisplay_));
    EXPECT_FALSE(Shown(window->picTextEditor));
}

TEST_F(ViewModes, AViewCommandsClickSwitchesButTheWindowsOwnStateDoesNot)
{
    window->SSActiveToolBars1->Tools(QStringLiteral("ID_BoardGraphic")).SetState(1);
    EXPECT_EQ(engine.CountOf("IDisplay::DrawBoardLayout"), 1);
    EXPECT_EQ(displayViewMode, 1);
    engine.ClearCalls();
    // This switch sets tool states itself, and setting a state raises a click, as ID_BoardGraphic
    // showed above. The single engine call proves that those clicks are not taken as commands.
    window->SetViewMode(12, false);
    EXPECT_EQ(EngineCalls(), (std::vector<std::string>{"IDisplay::DrawInspectionResults"}));
}

TEST_F(ViewModes, AFailingEngineCallStopsTheSwitchWithTheFlagClear)
{
    engine.Fails("IDisplay::Snap", E_NOTIMPL);
    // The failure comes out as an exception in the middle of the switch. The flag is lowered on
    // the way out all the same, and the verification that would follow the snapshot is not asked.
    EXPECT_THROW(window->SetViewMode(0, false), RuntimeError);
    EXPECT_FALSE(window->suppressToolClick);
    EXPECT_EQ(displayViewMode, 0);
    EXPECT_EQ(engine.CountOf("IDisplay::CADVerification2D"), 0);
}

TEST_F(ViewModes, ModesWithoutAToolAreHarmless)
{
    EXPECT_TRUE(ViewModeTool(2) == QStringLiteral("ID_ErrorImages1"));
    window->SetViewMode(2, true);
    EXPECT_EQ(ToolState("ID_ErrorImages1"), 1);
    window->SetViewMode(16, true);
    EXPECT_EQ(displayViewMode, 16);
    EXPECT_FALSE(window->suppressToolClick);
}

} // namespace
