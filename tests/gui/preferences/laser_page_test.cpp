// The laser page over the fake engine and the scripted clock: the 67 ms
// window-of-interest call with the box values (never two at once), the save
// with its half-height check reported once, and the camera's 2-D
// integration time given back when the page closes; Z homed under the wait
// window with the page locked.

#include "BoxButtons.h"
#include "GuiTest.h"
#include "PreferenceTestHost.h"

#include "gui/dialogs/messagebox/frmMessageBox.h"
#include "gui/dialogs/wait/frmWait.h"
#include "gui/preferences/laser/frmPrefLaser.h"
#include "gui/runtime/forms/FormRegistry.h"
#include "gui/runtime/globals/Globals.h"
#include "gui/runtime/text/GuiText.h"

using namespace gui;

namespace
{

// The inputs of one DisplayAlignLaser call, taken out of the recording so that the tests can
// compare plain values.
struct AlignCall
{
    int integrationTime;
    bool save;
    int position;
    int height;
};

// The page is already loaded when a test body starts, so the load's own DisplayAlignLaser call is
// in the recording. Tests either count from 1 or call ClearCalls first.
class LaserPage : public guitest::GuiTest
{
protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        TakeEngine();
        dataFolder = QStringLiteral("c:\\zqx\\data\\");
        // Two clearly different times, so a check can tell which was sent: 900 for 3-D at load,
        // 120 for 2-D on leaving.
        engine.Returns("ICalibration::GetIntegrationTime",
                       {guitest::OutI4("iIntTime2D", 120), guitest::OutI4("iIntTime3D", 900)});
        // Given once and before the page is shown, so it answers the call made at load; 12 and 32
        // are what the boxes then show.
        engine.Once("ICalibration::DisplayAlignLaser", {S_OK,
                                                        {guitest::OutI4("piLaserPosExisting", 12),
                                                         guitest::OutI4("piWindowHeight", 32)},
                                                        {},
                                                        {}});
        page = new frmPrefLaser(host);
        host.ShowPage(page);
    }

    // All calls since the last ClearCalls, oldest first. The save flag is compared with 0 because
    // a true VARIANT_BOOL is -1, not 1. The window height is an input here, although the engine
    // also returns a value under that name.
    std::vector<AlignCall> Aligned() const
    {
        std::vector<AlignCall> calls;
        for (const auto& call : engine.CallsOf("ICalibration::DisplayAlignLaser"))
            calls.push_back({call.Input("integrationTime")->GetI4(),
                             call.Input("bSaveLaserWOIBottomOffset")->GetBool() != 0,
                             call.Input("iLaserPosNew")->GetI4(),
                             call.Input("piWindowHeight")->GetI4()});
        return calls;
    }

    // The prompts of the open modeless boxes.
    QStringList ModelessPrompts() const
    {
        QStringList prompts;
        // Boxes from earlier steps stay in the list while they are open, so a test that wants only
        // the new ones compares the count before and after.
        for (Form* form : FormRegistry::Loaded())
            if (auto* box = dynamic_cast<frmMessageBox*>(form))
                prompts << box->lblPrompt->text();
        return prompts;
    }

    // Fills the boxes only; the values reach the engine with the next DisplayAlignLaser call.
    void SetBoxes(int position, int height)
    {
        page->laserPosInWOI->SetValue(position);
        page->numBoxWOIHeight->SetValue(height);
    }

    guitest::PreferenceTestHost host;
    frmPrefLaser* page = nullptr;
};

TEST_F(LaserPage, LoadTakesTheEnginesWindowAndEachTickSendsTheBoxes)
{
    // At load: -1 and -1, the 3-D integration time.
    ASSERT_EQ(Aligned().size(), 1U);
    EXPECT_EQ(Aligned()[0].position, -1);
    EXPECT_EQ(Aligned()[0].height, -1);
    EXPECT_EQ(Aligned()[0].integrationTime, 900);
    EXPECT_EQ(page->laserPosInWOI->Value(), 12);
    EXPECT_EQ(page->numBoxWOIHeight->Value(), 32);
    EXPECT_FALSE(emStopFullScreenAllowed);

    // Values unlike those from the load, so the calls checked below must have taken them from the
    // boxes.
    SetBoxes(14, 40);
    page->nbIntegrationTime->SetValue(300);
    // One millisecond short of the interval, so nothing is sent. The next millisecond brings the
    // first tick and 134 more bring two: with the load's call that makes four.
    services.timers.Advance(66);
    EXPECT_EQ(Aligned().size(), 1U);
    services.timers.Advance(1);
    services.timers.Advance(67 * 2);
    ASSERT_EQ(Aligned().size(), 4U);
    for (std::size_t i = 1; i < 4; ++i)
    {
        EXPECT_EQ(Aligned()[i].position, 14);
        EXPECT_EQ(Aligned()[i].height, 40);
        EXPECT_EQ(Aligned()[i].integrationTime, 300);
    }
}

TEST_F(LaserPage, ATickWhileACallIsOutstandingIsSkipped)
{
    int nested = 0;
    engine.Once("ICalibration::DisplayAlignLaser", {S_OK,
                                                    {},
                                                    [&](const auto&)
                                                    {
                                                        // The clock runs on while the engine
                                                        // answers.
                                                        ++nested;
                                                        // Three intervals pass inside the one call, so three
                                                        // ticks come due while it is outstanding.
                                                        services.timers.Advance(67 * 3);
                                                    },
                                                    {}});
    services.timers.Advance(67);
    EXPECT_EQ(nested, 1);
    // The load's call and the one that ran the clock on; none of the three inner ticks added
    // another.
    EXPECT_EQ(Aligned().size(), 2U);
    // The next tick is one interval after the last skipped one.
    services.timers.Advance(67 * 4);
    EXPECT_EQ(Aligned().size(), 3U);
}

TEST_F(LaserPage, SavingChecksTheHalfHeightAndIsReportedOnce)
{
    struct Case
    {
        int position;
        int height;
        const char* answer; // the warning's answer; null: no warning
        bool saved;
    };
    // Half of 32 is 16: position 17 is above it and needs a confirmation, while 16 is on the limit
    // and is saved without one. Only a No keeps the save from happening.
    const Case cases[] = {
        {17, 32, "No", false},
        {17, 32, "Yes", true},
        {16, 32, nullptr, true},
        {16, 33, nullptr, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.position << " in " << c.height);
        // Boxes and calls are cleared in each round, so the counts below belong to one case.
        services.dialogs.Clear();
        engine.ClearCalls();
        SetBoxes(c.position, c.height);
        if (c.answer)
            services.dialogs.Act([c](Form& box) { guitest::PressBoxButton(box, c.answer); });
        page->cmdSaveLaserWOIBottomOffset->click();
        EXPECT_EQ(services.dialogs.ShownBoxes().size(), c.answer ? 1U : 0U);
        // The click only sets the flag. The next tick sends it to the engine and clears it, so of
        // the two calls below just the first can carry the save.
        EXPECT_EQ(page->SaveLaserWOISettings(), c.saved);
        // Taken before the clock moves, because the report appears with the tick. Reports from
        // earlier cases may still be open, so the difference is checked.
        const qsizetype reported = ModelessPrompts().size();
        services.timers.Advance(67 * 2);
        ASSERT_EQ(Aligned().size(), 2U);
        EXPECT_EQ(Aligned()[0].save, c.saved);
        EXPECT_FALSE(Aligned()[1].save);
        EXPECT_FALSE(page->SaveLaserWOISettings());
        EXPECT_EQ(ModelessPrompts().size(), reported + (c.saved ? 1 : 0));
    }
    EXPECT_TRUE(ModelessPrompts().contains(
        TextOrEmpty(1728) + QStringLiteral("\"c:\\zqx\\data\\Paste_3D_Calibration_Data.txt\"")));
}

TEST_F(LaserPage, LeavingGivesBackTheTwoDIntegrationTimeAndTheFullScreenStop)
{
    // Differs from both of the engine's times, so the 120 expected below cannot have come from the
    // box.
    page->nbIntegrationTime->SetValue(700);
    SetBoxes(15, 32);
    // Cleared after the boxes are set, so that what remains is what the unloading sends.
    engine.ClearCalls();
    host.UnloadPage();
    ASSERT_EQ(Aligned().size(), 1U);
    EXPECT_EQ(Aligned()[0].integrationTime, 120);
    EXPECT_EQ(Aligned()[0].position, 15);
    EXPECT_TRUE(emStopFullScreenAllowed);
    const auto table = engine.CallsOf("IStage::EnableXYTable");
    ASSERT_EQ(table.size(), 1U);
    // Unlike the intensity page, this one leaves the stage's table switched on.
    EXPECT_TRUE(table[0].Input("fEnableXYTable")->GetBool());
    // The timer is stopped.
    services.timers.Advance(67 * 3);
    EXPECT_EQ(Aligned().size(), 1U);
}

TEST_F(LaserPage, CalibrationHomesZAndSetsTheCamerasDefaultWindow)
{
    engine.Returns("ICalibration::GetWOIHeight",
                   {guitest::OutI4("iWOIHeight", 64), guitest::OutI4("iIntTime", 50)});
    page->Laser_Calibration->click();
    EXPECT_EQ(engine.CountOf("IStage::HomeZAxis"), 1);
    // The height is taken from the engine's answer, replacing the 32 from the load.
    EXPECT_EQ(page->numBoxWOIHeight->Value(), 64);
    EXPECT_EQ(page->laserPosInWOI->Value(), 16);
    // The two buttons exclude each other: starting locks the start button and unlocks the exit,
    // and leaving gives the start button back.
    EXPECT_FALSE(page->Laser_Calibration->isEnabled());
    EXPECT_TRUE(page->Exit_Calibration->isEnabled());

    // Without this the homing at the start would be counted with the one at the exit.
    engine.ClearCalls();
    services.dialogs.Act([](Form& box) { guitest::PressBoxButton(box, "No"); });
    page->Exit_Calibration->click();
    EXPECT_EQ(engine.CountOf("IStage::HomeZAxis"), 1);
    EXPECT_EQ(page->nbIntegrationTime->Value(), 45);
    ASSERT_EQ(Aligned().size(), 1U);
    // The engine gets the 2-D time, not the 45 that the box now shows.
    EXPECT_EQ(Aligned()[0].integrationTime, 120);
    EXPECT_TRUE(page->Laser_Calibration->isEnabled());
}

TEST_F(LaserPage, HomeZAxisLocksThePageUnderTheWaitWindowUntilTheEngineReturns)
{
    // Each field starts with the opposite of what is expected, so the checks fail if the engine's
    // handler never runs.
    struct During
    {
        bool buttonEnabled = true;
        bool windowEnabled = true;
        bool waitShown = false;
    } during;
    // The handler runs while the homing is under way, the only moment when the lock can be seen;
    // once the click returns, the page is unlocked again.
    engine.Once("IStage::HomeZAxis", {S_OK,
                                      {},
                                      [&](const auto&)
                                      {
                                          during.buttonEnabled = page->cmdHomeZAxis->isEnabled();
                                          during.windowEnabled = host.Window().isEnabled();
                                          const frmWait* wait = LoadedInstance<frmWait>();
                                          during.waitShown = wait && wait->isVisible();
                                      },
                                      {}});
    page->cmdHomeZAxis->click();
    EXPECT_EQ(engine.CountOf("IStage::HomeZAxis"), 1);
    EXPECT_FALSE(during.buttonEnabled);
    EXPECT_FALSE(during.windowEnabled);
    EXPECT_TRUE(during.waitShown);
    EXPECT_TRUE(page->cmdHomeZAxis->isEnabled());
    EXPECT_TRUE(host.Window().isEnabled());
    const frmWait* wait = LoadedInstance<frmWait>();
    // The wait window may be unloaded or just hidden; both will do.
    EXPECT_TRUE(wait == nullptr || !wait->isVisible());

    // A refused homing is shown and leaves the page usable.
    engine.Fails("IStage::HomeZAxis", E_FAIL);
    page->cmdHomeZAxis->click();
    EXPECT_EQ(engine.CountOf("IStage::HomeZAxis"), 2);
    // The total since the start of the test, so it also shows that the successful homing brought
    // up no box.
    EXPECT_EQ(services.dialogs.ShownBoxes().size(), 1U);
    EXPECT_TRUE(page->cmdHomeZAxis->isEnabled());
    EXPECT_TRUE(host.Window().isEnabled());
}

} // namespace
