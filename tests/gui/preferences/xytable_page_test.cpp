// The XY table page over the fake engine: the accelerations' bounds, homing
// that ends at the end of its request (never at an earlier tick), limit
// finding that waits for its own request without blocking, and the
// positions every 300 ms.

#include "../engineer/EngineerFixture.h"
#include "GuiTest.h"
#include "MainWindowFake.h"
#include "PreferenceTestHost.h"

#include "gui/preferences/xytable/frmPrefXYTable.h"
#include "gui/runtime/globals/Globals.h"
#include "gui/runtime/text/GuiText.h"
#include "gui/startup/links/LaterWindows.h"

#include <QTest>

using namespace gui;

namespace
{

// Fixture for the XY table page, shown in a small host window. Time moves only when a test
// advances the fake timers, and a request ends only when a test says so, which lets the tests
// separate what a timer tick does from what a request's end does.
class XYTablePage : public guitest::GuiTest
{
protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        TakeEngine();
        // The answers have to be in place before the page is shown, since loading reads the
        // accelerations and the position at once.
        engine.Returns("IStage::GetAccelerations", {{"xAcceleration", kyv::com::Variant::R8(2.5)},
                                                    {"yAcceleration", kyv::com::Variant::R8(3)}});
        engine.Returns("IStage::GetXYCoordinates",
                       {guitest::OutI4("PhysicalX", 1200), guitest::OutI4("PhysicalY", -40),
                        guitest::OutI4("LogicalX", 7), guitest::OutI4("LogicalY", 8)});
        // Always answers that homing is done, so a page that asked at a tick would end the homing
        // too early and be caught.
        engine.Returns("IStage::GetXYTableHome", {guitest::OutBool("homed", true)});
        link = SeamOf<EngineerWindowLink>().Install(engineerWindow);
        page = new frmPrefXYTable(host);
        host.ShowPage(page);
    }

    // The pairs of accelerations sent, in call order. Both values go with each call, so changing
    // one box also sends the other box's value.
    std::vector<std::pair<double, double>> Sent() const
    {
        std::vector<std::pair<double, double>> sent;
        for (const auto& call : engine.CallsOf("IStage::SetAccelerations"))
            sent.emplace_back(call.Input("xAcceleration")->GetR8(),
                              call.Input("yAcceleration")->GetR8());
        return sent;
    }

    // Types as a user does. The box is first empty and then changes with each key, so the page
    // reacts to every intermediate text: "12" passes through empty and "1".
    void Type(TextBox* box, const QString& text)
    {
        box->selectAll();
        QTest::keyClick(box, Qt::Key_Delete);
        QTest::keyClicks(box, text);
    }

    // All that is locked while the table moves: the page's own controls, the window around them
    // and the engineering window.
    std::vector<QWidget*> Controls()
    {
        return {page->cmdhomeXY,
                page->cmdEnableGantry,
                page->cmdSetTableLimits,
                page->AccelerationX,
                page->AccelerationY,
                &host.Window(),
                engineerWindow.window.data()};
    }

    void ExpectEnabled(bool enabled)
    {
        for (QWidget* control : Controls())
            EXPECT_EQ(control->isEnabled(), enabled) << control->objectName().toStdString();
    }

    // Members are destroyed in reverse order, so the host with the page goes first, while the link
    // and the engineering window it may still need are there.
    guitest::MainWindowFake engineerWindow{"frmEngineer"};
    SeamInstallation link;
    guitest::PreferenceTestHost host;
    frmPrefXYTable* page = nullptr;
};

TEST_F(XYTablePage, LoadShowsTheEnginesValuesWithoutSendingThemBack)
{
    EXPECT_EQ(page->AccelerationX->text(), QStringLiteral("2.5"));
    EXPECT_EQ(page->AccelerationY->text(), QStringLiteral("3"));
    EXPECT_TRUE(Sent().empty());
    EXPECT_EQ(page->lblXYPosition1->text(), QStringLiteral("Px = 1200;    Py = -40;"));
    EXPECT_EQ(page->lblXYPosition2->text(), QStringLiteral("Lx = 7;    Ly = 8;"));
    EXPECT_TRUE(xyPositionShown);
    engine.ClearCalls();
    services.timers.Advance(600);
    // The position is read every 300 ms, so 600 ms give two reads. After the unload another 600 ms
    // must add none, and the count stays at 2.
    EXPECT_EQ(engine.CountOf("IStage::GetXYCoordinates"), 2);
    host.UnloadPage();
    EXPECT_FALSE(xyPositionShown);
    services.timers.Advance(600);
    EXPECT_EQ(engine.CountOf("IStage::GetXYCoordinates"), 2);
}

TEST_F(XYTablePage, AccelerationsAreBoundedAboveAndMustBePositive)
{
    Type(page->AccelerationX, QStringLiteral("12"));
    // The text itself is corrected to the upper bound of 10, and the 10 is what the engine gets,
    // along with the unchanged 3 of the other box.
    EXPECT_EQ(page->AccelerationX->text(), QStringLiteral("10"));
    ASSERT_FALSE(Sent().empty());
    EXPECT_EQ(Sent().back(), std::make_pair(10.0, 3.0));

    // Empty sends the default for that box, which stays empty.
    Type(page->AccelerationY, QString());
    // The default sent for an empty Y box is 1.5. It is not written into the box, so the user can
    // go on typing.
    EXPECT_EQ(Sent().back(), std::make_pair(10.0, 1.5));
    EXPECT_EQ(page->AccelerationY->text(), QString());

    for (const QString& refused : {QStringLiteral("0"), QStringLiteral("-1")})
    {
        // Emptying the box before the refused text can itself send something, so the test does not
        // ask for no calls at all, only that none of the new ones carries an X of 0 or less.
        const std::size_t before = Sent().size();
        Type(page->AccelerationX, refused);
        for (std::size_t i = before; i < Sent().size(); ++i)
            EXPECT_GT(Sent()[i].first, 0.0);
        EXPECT_TRUE(page->lblStatus->text().endsWith(refused))
            << page->lblStatus->text().toStdString();
        EXPECT_TRUE(page->lblStatus->text().startsWith(TextOrEmpty(3364)));
    }
    Type(page->AccelerationX, QStringLiteral("2.5"));
    // A valid value clears the message, and Y is still sent as the default 1.5 because its box is
    // still empty.
    EXPECT_EQ(Sent().back(), std::make_pair(2.5, 1.5));
    EXPECT_EQ(page->lblStatus->text(), QString());
}

TEST_F(XYTablePage, HomingEndsAtItsRequestsEndNeverAtAnEarlierTick)
{
    page->cmdhomeXY->click();
    EXPECT_EQ(engine.CountOf("IStage::Home"), 1);
    EXPECT_EQ(page->lblStatus->text(), TextOrEmpty(1689));
    ExpectEnabled(false);
    // The engine still reports the previous homing as done.
    services.timers.Advance(900);
    // The ticks do not even ask whether the table is home, since the answer could still be that of
    // the previous homing.
    EXPECT_EQ(engine.CountOf("IStage::GetXYTableHome"), 0);
    EXPECT_TRUE(page->Homing());
    ExpectEnabled(false);

    // No request id was set up for Home, and the end of request 0 is what finishes it here.
    engine.RequestEnded(0);
    guitest::ProcessEvents();
    EXPECT_FALSE(page->Homing());
    EXPECT_EQ(page->lblStatus->text(), TextOrEmpty(1690));
    ExpectEnabled(true);
}

TEST_F(XYTablePage, SetLimitsWaitsForItsOwnRequestAndARefusalIsTold)
{
    // Nothing is set up for this call yet, and the page takes that as a refusal: it shows a box,
    // does not claim success and leaves the controls enabled.
    page->cmdSetTableLimits->click();
    ASSERT_EQ(services.dialogs.ShownBoxes().size(), 1U);
    EXPECT_EQ(services.dialogs.ShownBoxes()[0].prompt, TextOrEmpty(3362));
    EXPECT_NE(page->lblStatus->text(), TextOrEmpty(1688));
    ExpectEnabled(true);

    engine.Returns("IStage::StartSettingSoftwareLimits", {guitest::OutI4("nRequestId", 4)});
    page->cmdSetTableLimits->click();
    EXPECT_EQ(page->lblStatus->text(), TextOrEmpty(1687));
    ExpectEnabled(false);
    // The end of another request must not release the controls. The page waits for id 4, the one
    // it was given at the start.
    engine.RequestEnded(3);
    guitest::ProcessEvents();
    ExpectEnabled(false);
    engine.RequestEnded(4);
    guitest::ProcessEvents();
    EXPECT_EQ(page->lblStatus->text(), TextOrEmpty(1688));
    ExpectEnabled(true);
    // The page must learn of the end through the notification. A blocking wait would hold up the
    // window for as long as the table moves.
    EXPECT_EQ(engine.CountOf("IKT4::WaitForAsynchRequestEnd"), 0);
}

TEST_F(XYTablePage, LimitsThatNeverEndGiveTheControlsBackAfterTheBound)
{
    engine.Returns("IStage::StartSettingSoftwareLimits", {guitest::OutI4("nRequestId", 4)});
    page->cmdSetTableLimits->click();
    // 121 seconds without an end take the page past its bound. It then shows a box and unlocks the
    // controls, but must not report the limits as set.
    services.timers.Advance(121 * 1000);
    ASSERT_EQ(services.dialogs.ShownBoxes().size(), 1U);
    EXPECT_EQ(services.dialogs.ShownBoxes()[0].prompt, TextOrEmpty(3363));
    ExpectEnabled(true);
    EXPECT_NE(page->lblStatus->text(), TextOrEmpty(1688));
}

} // namespace

namespace
{

// Uses the real engineering window instead of the fake one, because the machine's state changes
// reach the page through that window.
class XYTableFollowsTheMachine : public guitest::EngineerWindowTest
{
};

} // namespace

TEST_F(XYTableFollowsTheMachine, AnEmergencyStopStopsThePositionTimerAndWaitingStartsItAgain)
{
    guitest::PreferenceTestHost host;
    auto* page = new frmPrefXYTable(host);
    host.ShowPage(page);
    ASSERT_TRUE(page->tXYPosition->Enabled());
    processedState = {-1, 0};
    window->ProcessStateChange(kyvEmergencyStop, kyvDoorOpen);
    EXPECT_FALSE(page->tXYPosition->Enabled());
    engine.ClearCalls();
    // Three full intervals pass, so a timer still running would have read the position three
    // times.
    services.timers.Advance(3 * frmPrefXYTable::kPositionIntervalMs);
    EXPECT_EQ(engine.CountOf("IStage::GetXYCoordinates"), 0);
    window->ProcessStateChange(kyvWaitingForBoard, kyvNoAlarm);
    EXPECT_TRUE(page->tXYPosition->Enabled());
    // Once the page has gone the states find no page.
    host.UnloadPage();
    // Passes if the window copes with a state change when there is no page whose timer it could
    // stop.
    window->ProcessStateChange(kyvEmergencyStop, kyvDoorOpen);
}
