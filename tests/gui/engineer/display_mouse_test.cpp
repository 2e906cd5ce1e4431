// The main display's mouse: presses, movements and releases on the picture
// box by view mode and machine state, as the user's QTest events deliver
// them, against the fake engine's call log and the recorded pop-ups.

#include "EngineerFixture.h"

#include "gui/dialogs/drawbox/DrawBox.h"
#include "gui/runtime/globals/Globals.h"

#include "Veskor/VeskorTypes.h"

#include <QTest>

using namespace gui;
using guitest::EngineerWindowTest;
using guitest::Out;

namespace
{

// Real Qt events are sent to the picture box, so the window's handlers run as they would for a
// user. What a press does depends on the view mode, the machine state and the edge or point stored
// by the last movement, so tests set the globals first and move before they press. The outcome is
// read from the engine's call log, the recorded pop-ups and the window's own fields.
class DisplayMouse : public EngineerWindowTest
{
protected:
    void SetUp() override
    {
        EngineerWindowTest::SetUp();
        // Runs after the base set-up and gives the tests their common starting view; those about
        // another view set displayViewMode themselves.
        OnTheCameraView();
    }
    QWidget* Display() const { return window->picMainDisplay_; }
    void Press(Qt::MouseButton button, QPoint at) { QTest::mousePress(Display(), button, {}, at); }
    void Move(QPoint at)
    {
        // Built by hand so that the left button counts as held during the movement, which a drag
        // needs. Qt::NoButton is right for the other argument, since a movement changes no button.
        QMouseEvent move(QEvent::MouseMove, at, Display()->mapToGlobal(at), Qt::NoButton,
                         Qt::LeftButton, {});
        // Delivers the event directly, so the handler has finished when Move returns and the event
        // loop has not run in between.
        QCoreApplication::sendEvent(Display(), &move);
    }
    void Release(QPoint at) { QTest::mouseRelease(Display(), Qt::LeftButton, {}, at); }
    std::vector<QString> MenusShown() const
    {
        std::vector<QString> menus;
        for (const auto& shown : services.popups.ShownMenus())
            menus.push_back(shown.menuId);
        return menus;
    }
};

TEST_F(DisplayMouse, APressWhileTheMachineIsInUseOnlyStoresThePoint)
{
    systemState = kyvMachineInUse;
    // Both buttons are tried, as the left one could move the stage and the right one open a menu.
    for (Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton})
        Press(button, QPoint(12, 34));
    EXPECT_EQ(window->mouseDownX, 12);
    EXPECT_EQ(window->mouseDownY, 34);
    EXPECT_TRUE(EngineCalls().empty());
    EXPECT_TRUE(services.popups.ShownMenus().empty());
}

TEST_F(DisplayMouse, ARightPressOnEmptyCameraViewOpensTheFiducialMenuThatSetsFiducialTwoThere)
{
    engine.Returns("IFiducial::GetFiducialCount", {guitest::OutI4("fiducialCount", 2)});
    // Gives the panel a text to lose; without it the check for an empty panel would prove nothing.
    window->ValuePanel("DepositName").SetCaption(QStringLiteral("r9"));
    // The choice must be set before the press, because the menu opens and takes its answer while
    // the press is being handled.
    services.popups.Choose(QStringLiteral("ID_SetFiducial2"));
    Press(Qt::RightButton, QPoint(100, 120));
    EXPECT_EQ(MenusShown(), std::vector<QString>{QStringLiteral("ID_OnBareBoard")});
    EXPECT_EQ(PanelText("DepositName"), QString());
    const auto set = engine.CallsOf("IFiducial::SetFiducialAtPoint");
    ASSERT_EQ(set.size(), 1U);
    EXPECT_EQ(set[0].Input("fiducialNumber")->GetI4(), 2);
    EXPECT_EQ(set[0].Input("x")->GetI4(), 100);
    EXPECT_EQ(set[0].Input("y")->GetI4(), 120);
    // The menu opens at the pressed point on the screen.
    const QPoint screen = Display()->mapToGlobal(QPoint(100, 120));
    // Twips are counted at 15 to the pixel here, so a screen x of 400 is recorded as 6000.
    EXPECT_EQ(services.popups.ShownMenus()[0].screenTwips,
              QPoint(screen.x() * 15, screen.y() * 15));
}

TEST_F(DisplayMouse, ARightPressOnEmptyPictureInErrorOnBoardShowsNoMenu)
{
    systemState = kyvErrorOnBoard;
    Press(Qt::RightButton, QPoint(100, 120));
    EXPECT_TRUE(services.popups.ShownMenus().empty());
}

TEST_F(DisplayMouse, InSoicModeTheSamePressGoesToTheLocationMenu)
{
    soicModeActive = true;
    engine.Returns("IDatabase::GetTypeAssociatedWithLocation", {Out("type", "soic8")});
    Press(Qt::RightButton, QPoint(100, 120));
    EXPECT_GE(engine.CountOf("IDatabase::GetTypeAssociatedWithLocation"), 1);
    // The same point without the mode led to the fiducial menu, which asks for this count; its
    // absence shows that the other path was taken.
    EXPECT_EQ(engine.CountOf("IFiducial::GetFiducialCount"), 0);
    EXPECT_EQ(MenusShown(), std::vector<QString>{QStringLiteral("ID_OnComponent")});
    ToolBarControl& bar = *window->SSActiveToolBars1;
    // The one component menu serves both modes: the corner tool appears, and the tools to enter
    // the mode and to save an image are hidden.
    EXPECT_TRUE(bar.Tools(QStringLiteral("ID_SetTopLeftCorner")).Visible());
    EXPECT_FALSE(bar.Tools(QStringLiteral("ID_EnterSoicMode")).Visible());
    EXPECT_FALSE(bar.Tools(QStringLiteral("ID_SaveImage")).Visible());
}

TEST_F(DisplayMouse, ALeftPressOnTheBoardGraphicMovesToTheNearestLocation)
{
    displayViewMode = 1;
    engine.Returns("IStage::GetLocationOnBoardGraphic", {Out("location", "r7")});
    Press(Qt::LeftButton, QPoint(200, 90));
    const auto asked = engine.CallsOf("IStage::GetLocationOnBoardGraphic");
    ASSERT_EQ(asked.size(), 1U);
    // Any request but "LocationOnly" also moves the stage there.
    EXPECT_EQ(asked[0].Input("location")->GetBstr().str(), " ");
    const auto current = engine.CallsOf("IDatabase::SetCurrentComponent");
    ASSERT_EQ(current.size(), 1U);
    EXPECT_EQ(current[0].Input("scomponent")->GetBstr().str(), "r7");
    // The move to the location also leaves the board graphic for another view, unlike the right
    // press in the next test, which stays in mode 1.
    EXPECT_EQ(displayViewMode, 16);
}

TEST_F(DisplayMouse, ARightPressOnTheBoardGraphicOnlyLooksTheLocationUp)
{
    displayViewMode = 1;
    engine.Returns("IStage::GetLocationOnBoardGraphic", {Out("location", "r7")});
    Press(Qt::RightButton, QPoint(200, 90));
    EXPECT_EQ(
        engine.CallsOf("IStage::GetLocationOnBoardGraphic")[0].Input("location")->GetBstr().str(),
        "LocationOnly");
    // The name found is kept in the window for the menu's commands, with no change of the current
    // view.
    EXPECT_EQ(window->selectedLocation, QStringLiteral("r7"));
    EXPECT_EQ(displayViewMode, 1);
}

TEST_F(DisplayMouse, NoPressInTheAnimatedWindChartOrErrorImagesReachesTheEngine)
{
    // Both modes are run with three buttons, single and double, and the logs are checked once at
    // the end, so a single call in any combination fails.
    for (int mode : {11, 2})
        for (Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton})
        {
            displayViewMode = mode;
            Press(button, QPoint(200, 90));
            QTest::mouseDClick(Display(), button, {}, QPoint(200, 90));
        }
    EXPECT_TRUE(EngineCalls().empty());
    EXPECT_TRUE(services.popups.ShownMenus().empty());
}

TEST_F(DisplayMouse, ChartsAndTheStaticWindChartOpenNoMenu)
{
    for (int mode : {5, 12})
    {
        displayViewMode = mode;
        Press(Qt::RightButton, QPoint(200, 90));
    }
    EXPECT_TRUE(services.popups.ShownMenus().empty());
}

TEST_F(DisplayMouse, APressOverAnEdgeBandMovesOneMediumStepTowardsThatEdge)
{
    // The right edge: east, the engine's screen +x.
    Move(QPoint(635, 200));
    Press(Qt::LeftButton, QPoint(635, 200));
    Release(QPoint(635, 200));
    ASSERT_EQ(engine.CountOf("IStage::Move"), 1);
    EXPECT_EQ(engine.CallsOf("IStage::Move")[0].Input("Direction")->GetI4(), kyvE);
    // Counts start again here. The north move stays in the log from now on, so the press in the
    // corner is the second move, at index 1.
    engine.ClearCalls();
    // The top edge: north.
    Move(QPoint(300, 10));
    Press(Qt::LeftButton, QPoint(300, 10));
    const auto moves = engine.CallsOf("IStage::Move");
    ASSERT_EQ(moves.size(), 1U);
    EXPECT_EQ(moves[0].Input("Direction")->GetI4(), kyvN);
    EXPECT_EQ(moves[0].Input("MoveSize")->GetI4(), kyvMedium);
    EXPECT_TRUE(stageKeysActive);
    // A corner records no edge: the press there repeats the last one.
    Release(QPoint(300, 10));
    Move(QPoint(630, 470));
    Press(Qt::LeftButton, QPoint(630, 470));
    ASSERT_EQ(engine.CountOf("IStage::Move"), 2);
    EXPECT_EQ(engine.CallsOf("IStage::Move")[1].Input("Direction")->GetI4(), kyvN);
    // Away from the edges nothing moves.
    Release(QPoint(630, 470));
    // Moving to the middle forgets the edge, unlike the corner, so the count stays at 2.
    Move(QPoint(300, 200));
    Press(Qt::LeftButton, QPoint(300, 200));
    EXPECT_EQ(engine.CountOf("IStage::Move"), 2);
}

TEST_F(DisplayMouse, TheBandNeedsMoreThanThreePixelsBothWays)
{
    window->drawBoundingBox = std::make_unique<DrawBox>();
    window->drawBoundingBox->CreateBand(*Display(), *window);
    // The band is offered only while a form that uses it is loaded; this one, with its Tag set to
    // 1, plays that part until it is unloaded below.
    Form* bandUser = new Form("frmInsertRefDes");
    bandUser->Tag = QStringLiteral("1");
    bandUser->Load();
    struct Drag
    {
        QPoint to;
        bool shown;
    };
    // Measured from the press at (200, 100). The first drag is 3 wide and 60 high, the second 60
    // wide and 2 high, and both are too small in one direction. The third, 4 by 4, is the smallest
    // that shows.
    for (const Drag& drag : {Drag{{203, 160}, false}, Drag{{260, 102}, false},
                             Drag{{204, 104}, true}, Drag{{260, 160}, true}})
    {
        SCOPED_TRACE(drag.to.x());
        Press(Qt::LeftButton, QPoint(200, 100));
        Move(drag.to);
        Release(drag.to);
        EXPECT_EQ(window->drawBoundingBox->Visible(), drag.shown);
        // The release ends the drag whether or not the band is shown; otherwise the next movement
        // would go on drawing it.
        EXPECT_FALSE(window->drawBoundingBox->started);
    }
    bandUser->Unload(UnloadMode::Code);
    // Without a band user no band is started.
    Press(Qt::LeftButton, QPoint(200, 100));
    EXPECT_FALSE(window->drawBoundingBox->started);
}

TEST_F(DisplayMouse, ThePositionTooltipAsksTheEngineOncePerPassOfTheEventLoop)
{
    xyPositionShown = true;
    engine.Returns("IDatabase::GetRealPoint",
                   {guitest::OutI4("nOutX", 1500), guitest::OutI4("nOutY", -20)});
    // The three movements are sent without a pass of the event loop between them, so the first
    // asks the engine and the other two do not.
    for (int x : {100, 101, 102})
        Move(QPoint(x, 100));
    EXPECT_EQ(engine.CountOf("IDatabase::GetRealPoint"), 1);
    EXPECT_EQ(Display()->toolTip(), QStringLiteral("LX = 1500;  LY = -20"));
    // Lets the loop run once, after which the next movement may ask again.
    guitest::ProcessEvents();
    Move(QPoint(103, 100));
    EXPECT_EQ(engine.CountOf("IDatabase::GetRealPoint"), 2);
}

TEST_F(DisplayMouse, ADoubleClickIsOneMoreLeftPressAtTheLastMovement)
{
    displayViewMode = 1;
    Move(QPoint(50, 60));
    // The handler receives no position, so the point sent to the engine has to be the one stored
    // by the movement to (50, 60).
    window->picMainDisplay_DblClick();
    const auto asked = engine.CallsOf("IStage::GetLocationOnBoardGraphic");
    ASSERT_EQ(asked.size(), 1U);
    EXPECT_EQ(asked[0].Input("x")->GetI4(), 50);
    EXPECT_EQ(asked[0].Input("y")->GetI4(), 60);
}

TEST_F(DisplayMouse, OfflineTheBoardGraphicSaysThereIsNoImage)
{
    engineOffline = true;
    displayViewMode = 3;
    Press(Qt::LeftButton, QPoint(50, 60));
    ASSERT_EQ(services.dialogs.ShownBoxes().size(), 1U);
    EXPECT_EQ(services.dialogs.ShownBoxes()[0].prompt,
              QStringLiteral("No 2D image is available on the Offline Application"));
    // The message replaces the lookup: offline, the press must not reach the engine at all.
    EXPECT_TRUE(EngineCalls().empty());
}

} // namespace
