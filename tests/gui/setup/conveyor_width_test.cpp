// The conveyor width page and its calibration window over the fake PLC
// inputs and the manual clock: moves, homing and their time-outs, the width
// limits, the width read back and saved, the move to a loaded board's width,
// and the limits the calibration stores.

#include "GuiTest.h"
#include "PreferenceTestHost.h"

#include "gui/runtime/controls/values/NumericBox.h"
#include "gui/runtime/forms/FormRegistry.h"
#include "gui/runtime/globals/Globals.h"
#include "gui/runtime/links/Seam.h"
#include "gui/setup/conveyor/frmAutoWidthAdjust.h"
#include "gui/setup/conveyor/frmCalibrateAWA.h"
#include "gui/setup/links/SetupFeature.h"
#include "gui/startup/machine/ConveyorWidth.h"

#include <map>

using namespace gui;

namespace
{

// Plays the PLC to the width page: a test changes the inputs map, advances the manual clock so
// that the page polls, and then reads the recorded calls and boxes. SetUp gives every test limits
// of 50 to 500 and a width reply that the page shows as 53.7. Most tests begin with ShowPage,
// which advances past the start-up lock-out; the board-loading test lets the program open the page
// itself. Nothing timed happens between two Advance calls, so the inputs must be set before the
// advance that should see them.
class ConveyorWidth : public guitest::GuiTest
{
protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        TakeEngine();
        engine.Returns("ICalibration::GetAWAMinMaxWidth",
                       {guitest::OutI4("iMinWidth", 50), guitest::OutI4("iMaxWidth", 500)});
        Reply("05370300");
        // The map is read at each query, not when the answer is installed, so a change takes
        // effect at the next poll. An input no test has set reads as false, because operator[]
        // adds it with that value.
        engine.AnswersBy("ICalibration::GetMachineIOInputStatus",
                         [this](kyv::bus::recording::RecordedCall& call)
                         {
                             const std::string name = call.Input("sInput")->GetBstr().str();
                             call.SetOutput("bStatus", kyv::com::Variant::FromBool(inputs[name]));
                         });
    }

    void Reply(const char* reply)
    {
        engine.Returns("ICalibration::GetPLCQueryResponse", {guitest::Out("sPLCResponse", reply)});
    }

    frmAutoWidthAdjust& ShowPage()
    {
        page = new frmAutoWidthAdjust(host);
        host.ShowPage(page);
        services.timers.Advance(5300); // the start-up lock-out, then one poll
        return *page;
    }

    QStringList Prompts() const
    {
        QStringList prompts;
        for (const auto& box : services.dialogs.ShownBoxes())
            prompts.append(box.prompt);
        return prompts;
    }

    // Counts the pulses on one output and, as a side check, expects a time-out of 1000 on each of
    // them, so a wrong time-out fails the test even when the count is right.
    int Pulses(const std::string& output) const
    {
        int count = 0;
        for (const auto& call : engine.CallsOf("ICalibration::PulseMachineIOOutput"))
            if (call.Input("sOutput")->GetBstr().str() == output)
            {
                EXPECT_EQ(call.Input("iTimeout")->GetI4(), 1000);
                ++count;
            }
        return count;
    }

    std::map<std::string, bool> inputs;
    guitest::PreferenceTestHost host;
    frmAutoWidthAdjust* page = nullptr;
};

TEST_F(ConveyorWidth, AMoveSendsTheWidthPulsesAndEndsOnTheFirstOffAfterOn)
{
    frmAutoWidthAdjust& awa = ShowPage();
    EXPECT_EQ(awa.LblCurrentUpdatedWidth->text(), QStringLiteral("53.7"));
    EXPECT_FALSE(awa.cmdSaveWidth->isEnabled());
    awa.NumboxConveyorWidth->SetValue(53.7);
    awa.CmdMoveAWA->click();
    const auto widths = engine.CallsOf("ICalibration::SetAWAWidth");
    ASSERT_EQ(widths.size(), 1u);
    // Query 0 carries the width to move to; the calibration test sees the same method called with
    // 3 for its limits.
    EXPECT_EQ(widths[0].Input("EPLCQuery")->GetI4(), 0);
    EXPECT_DOUBLE_EQ(widths[0].Input("dWidth")->GetR8(), 53.7);
    EXPECT_DOUBLE_EQ(widths[0].Input("dOptionalWidth")->GetR8(), 0);
    EXPECT_EQ(Pulses("Move AWA"), 1);

    // Off before the PLC reported the move is no end.
    services.timers.Advance(1000 + 600 * 3);
    EXPECT_FALSE(awa.CanSaveWidth());
    // The input has to be seen on in one advance and off in the next. Only this edge ends the move
    // and allows saving; the off state in the advance above did not.
    inputs["AWA Moving"] = true;
    services.timers.Advance(600);
    inputs["AWA Moving"] = false;
    services.timers.Advance(600);
    EXPECT_TRUE(awa.CanSaveWidth());
    EXPECT_TRUE(awa.cmdSaveWidth->isEnabled());
    EXPECT_TRUE(Prompts().isEmpty());
}

TEST_F(ConveyorWidth, APlcThatNeverReportsTheMoveIsToldNotStarted)
{
    frmAutoWidthAdjust& awa = ShowPage();
    awa.NumboxConveyorWidth->SetValue(100);
    awa.CmdMoveAWA->click();
    // That is 121600 on the clock with "AWA Moving" never set, so each query for it answers off
    // until the page gives up.
    services.timers.Advance(1000 + 4 * 30000 + 600);
    const QStringList prompts = Prompts();
    ASSERT_EQ(prompts.size(), 1);
    EXPECT_TRUE(prompts[0].contains(QStringLiteral("did not start"))) << prompts[0].toStdString();
    EXPECT_FALSE(awa.CanSaveWidth());
    // The button is back, so the operator can try the move again.
    EXPECT_TRUE(awa.CmdMoveAWA->isEnabled());
}

TEST_F(ConveyorWidth, AHomingStuckOnIsReportedOnceAndAborted)
{
    frmAutoWidthAdjust& awa = ShowPage();
    // Set before the click so that the homing input already reads on at the first poll, and then
    // never goes off.
    inputs["AWA Axis Homing"] = true;
    awa.CmdHomeAWA->click();
    services.timers.Advance(90000 + 400);
    // The extra time after the time-out shows that polling has stopped: a second message or a
    // second abort pulse would turn up here.
    services.timers.Advance(5000);
    const QStringList prompts = Prompts();
    ASSERT_EQ(prompts.size(), 1);
    // Strings 1812 and 1813; the table holds the first line at 1813.
    EXPECT_TRUE(prompts[0].contains(QStringLiteral("Problems when attempting to Home AWA")))
        << prompts[0].toStdString();
    EXPECT_EQ(Pulses("Abort AWA Move"), 1);
}

TEST_F(ConveyorWidth, WidthsAtTheLimitsAreTakenAndATenthOutsideRefused)
{
    frmAutoWidthAdjust& awa = ShowPage();
    // Both limits belong to the range: 50.0 and 500.0 are sent, while 49.9 and 500.1 give a
    // message and never reach the engine.
    for (const auto& [width, sent] : std::vector<std::pair<double, bool>>{
             {50.0, true}, {500.0, true}, {49.9, false}, {500.1, false}})
    {
        services.dialogs.Clear();
        engine.ClearCalls();
        // An accepted width leaves a move running. It is aborted so that the next pass is judged
        // by its width alone and not by a move in progress.
        awa.AbortAWAMove();
        awa.NumboxConveyorWidth->SetValue(width);
        awa.CmdMoveAWA->click();
        EXPECT_EQ(engine.CountOf("ICalibration::SetAWAWidth"), sent ? 1 : 0) << width;
        EXPECT_EQ(Prompts(), sent ? QStringList() : QStringList{QStringLiteral("Invalid Data.")})
            << width;
        services.timers.Advance(1000);
    }
}

TEST_F(ConveyorWidth, SaveStoresTheShownWidthInMicrometresAndNothingWithoutOne)
{
    frmAutoWidthAdjust& awa = ShowPage();
    // The handler is called directly because the button is disabled until a move has ended, and
    // click() on a disabled button does nothing.
    awa.cmdSaveWidth_Click();
    const auto saves = engine.CallsOf("ICad::UpdatePLXWidth");
    ASSERT_EQ(saves.size(), 1u);
    // 53.7 mm times 1000 gives 53700.
    EXPECT_EQ(saves[0].Input("newWidth")->GetI4(), 53700);

    engine.ClearCalls();
    services.dialogs.Clear();
    // The save takes the width from this label's text. A text that is no number must store nothing
    // and say so, not save a zero.
    awa.LblCurrentUpdatedWidth->setText(QStringLiteral("Initialising AWA ..."));
    awa.cmdSaveWidth_Click();
    EXPECT_EQ(engine.CountOf("ICad::UpdatePLXWidth"), 0);
    ASSERT_EQ(Prompts().size(), 1);
    EXPECT_TRUE(Prompts()[0].contains(QStringLiteral("nothing was saved")));
}

TEST_F(ConveyorWidth, LoadingABoardMovesTheConveyorAndShowsTheNoticeForHalfASecond)
{
    // Kept in a local for the whole test, as the page is opened through these seams when the board
    // loads.
    const auto seams = InstallSetupFeature();
    awaPlxControlEnabled = true;
    ASSERT_TRUE(General::VerifyAWAPLXCtrlAndMove(120.0));
    // No page was opened by the test. By 7500 on the clock the board's width has led to exactly
    // one move pulse, from a page that is loaded but hidden.
    services.timers.Advance(6000 + 500 + 500 + 500);
    EXPECT_EQ(Pulses("Move AWA"), 1);
    frmAutoWidthAdjust* awa = LoadedInstance<frmAutoWidthAdjust>();
    ASSERT_NE(awa, nullptr);
    EXPECT_FALSE(awa->isVisible());
    inputs["AWA Moving"] = true;
    services.timers.Advance(600);
    inputs["AWA Moving"] = false;
    services.timers.Advance(600);
    bool notice = false;
    // All boxes are searched, since the notice need not be the only one or the last.
    for (const auto& box : services.dialogs.ShownBoxes())
        notice =
            notice ||
            box.prompt == QStringLiteral("The Auto Width Adjust has moved to the new board width.");
    EXPECT_TRUE(notice);
    // The pending flag is cleared and the hidden page unloaded without any further call from the
    // test.
    EXPECT_FALSE(awaBoardWidthMovePending);
    EXPECT_EQ(LoadedInstance<frmAutoWidthAdjust>(), nullptr);
    // A global, put back so that later tests do not start with the control enabled.
    awaPlxControlEnabled = false;
}

TEST_F(ConveyorWidth, TheCalibrationStoresWholeLimitsAndShowsTheTypedOnes)
{
    frmAutoWidthAdjust& awa = ShowPage();
    frmCalibrateAWA& calibration = FormInstance<frmCalibrateAWA>();
    calibration.ShowModeless(&awa);
    calibration.NumBoxLeftSensorWidth->SetValue(300);
    // The stored limits are rounded to the nearest whole number: 55.4 becomes 55 and 600.6 becomes
    // 601, where cutting off would give 600. The labels keep the typed decimals.
    calibration.NumBoxMinWidth->SetValue(55.4);
    calibration.NumBoxMaxWidth->SetValue(600.6);
    calibration.cmdSetAWAWidths->click();
    EXPECT_EQ(awa.lAWAMinimumWidth, 55);
    EXPECT_EQ(awa.lAWAMaximumWidth, 601);
    EXPECT_EQ(awa.LblMinWidthEntry->text(), QStringLiteral("55.4"));
    EXPECT_EQ(awa.LblMaxWidthEntry->text(), QStringLiteral("600.6"));
    const auto limits = engine.CallsOf("ICalibration::SetAWAWidth");
    ASSERT_EQ(limits.size(), 1u);
    EXPECT_EQ(limits[0].Input("EPLCQuery")->GetI4(), 3);
    calibration.Unload();

    // The two replies differ only in their last digit, 3 for dual and 4 for single rail. An empty
    // reply gives an empty text, not a default stage.
    EXPECT_EQ(frmCalibrateAWA::StageTypeOfReply(QStringLiteral("000100020003")),
              QStringLiteral("Dual Rail"));
    EXPECT_EQ(frmCalibrateAWA::StageTypeOfReply(QStringLiteral("000100020004")),
              QStringLiteral("Single Rail"));
    EXPECT_EQ(frmCalibrateAWA::StageTypeOfReply(QString()), QString());
}

} // namespace
