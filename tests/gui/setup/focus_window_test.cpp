// The camera focus window over the fake engine: lasers off and rings on,
// the XY table off, the pseudo-live display started at load and stopped by
// its own request id, once, however the window ends; the XY table on again
// at each end.

#include "GuiTest.h"

#include "gui/runtime/forms/FormRegistry.h"
#include "gui/runtime/globals/Globals.h"
#include "gui/setup/focus/frmFocus.h"

#include <QCloseEvent>

using namespace gui;

namespace
{

// Opens the focus window over a plain owner form and checks, from the recorded calls, what it
// switches at load and puts back at its end. Open scripts the request id that the live display
// returns, and StoppedIds shows which ids were stopped later, so a test can tell its own request
// from another. The tests of the ending clear the calls after opening, which leaves only the
// switches made on the way out.
class FocusWindow : public guitest::GuiTest
{
protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        TakeEngine();
        owner = new Form("frmPrefCamera");
        owner->Load();
    }

    frmFocus& Open(int liveId)
    {
        // Scripted before the form is created, because the window starts the live display while it
        // loads and keeps the id it gets then.
        engine.Returns("IDisplay::StartPsuedoLive", {guitest::OutI4("requestId", liveId)});
        frmFocus& window = FormInstance<frmFocus>();
        window.ShowModeless(owner);
        return window;
    }

    std::vector<int> StoppedIds() const
    {
        std::vector<int> ids;
        for (const auto& call : engine.CallsOf("IKT4::StopAsynchRequest"))
            ids.push_back(call.Input("requestId")->GetI4());
        return ids;
    }

    // The XY table switches, in order (1 on, 0 off).
    std::vector<int> TableSwitches() const
    {
        std::vector<int> switches;
        for (const auto& call : engine.CallsOf("IStage::EnableXYTable"))
            switches.push_back(call.Input("fEnableXYTable")->GetBool() ? 1 : 0);
        return switches;
    }

    Form* owner = nullptr;
};

TEST_F(FocusWindow, OpeningTurnsTheLasersOffAndStartsTheLiveDisplay)
{
    // Set to true first, so that the check below proves that opening the window clears it.
    emStopFullScreenAllowed = true;
    frmFocus& window = Open(3);
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Focus"));
    EXPECT_EQ(window.LblFocusInstructions[7]->text(), QStringLiteral("8. Close front window"));
    EXPECT_TRUE(focusLiveActive);
    EXPECT_FALSE(emStopFullScreenAllowed);
    EXPECT_EQ(TableSwitches(), std::vector<int>{0});
    std::vector<std::string> lasers;
    for (const auto& call : engine.CallsOf("ICalibration::GetSetMachineIOOutput"))
    {
        EXPECT_FALSE(call.Input("bStatus")->GetBool());
        lasers.push_back(call.Input("sOutput")->GetBstr().str());
    }
    EXPECT_EQ(lasers, (std::vector<std::string>{"Laser1", "Laser2"}));
    const auto rings = engine.CallsOf("ILightingController::SetLightingRingsForQM");
    ASSERT_EQ(rings.size(), 1u);
    EXPECT_EQ(window.LiveRequestId(), 3);
}

TEST_F(FocusWindow, OkStopsTheLiveRequestOnceAndEnablesTheTableTwice)
{
    Open(3);
    engine.ClearCalls();
    LoadedInstance<frmFocus>()->CmdEndRW84Focus->click();
    EXPECT_EQ(LoadedInstance<frmFocus>(), nullptr);
    EXPECT_EQ(StoppedIds(), std::vector<int>{3});
    // OK switches the table on twice, while the title-bar close below does so once. The live
    // request is stopped only once either way.
    EXPECT_EQ(TableSwitches(), (std::vector<int>{1, 1}));
    EXPECT_FALSE(focusLiveActive);
    EXPECT_TRUE(emStopFullScreenAllowed);
}

TEST_F(FocusWindow, TheTitleBarCloseEndsOnce)
{
    frmFocus& window = Open(5);
    engine.ClearCalls();
    window.close();
    // Pending events are run first, so that anything the close has left in the queue is done
    // before the checks.
    guitest::ProcessEvents();
    EXPECT_EQ(LoadedInstance<frmFocus>(), nullptr);
    EXPECT_EQ(StoppedIds(), std::vector<int>{5});
    EXPECT_EQ(TableSwitches(), std::vector<int>{1});
}

TEST_F(FocusWindow, ARefusedLiveDisplayStopsNoOtherRequest)
{
    // With -1 there is no request of its own to stop. Passing that id on could end something else,
    // so no stop is sent, yet the table still comes on again.
    frmFocus& window = Open(-1);
    engine.ClearCalls();
    window.CmdEndRW84Focus_Click();
    EXPECT_TRUE(StoppedIds().empty());
    EXPECT_EQ(TableSwitches(), (std::vector<int>{1, 1}));
    EXPECT_FALSE(focusLiveActive);
}

} // namespace
