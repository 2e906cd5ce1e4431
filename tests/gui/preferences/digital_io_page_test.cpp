// The digital I/O page in the test preference window over the fake
// engine's OPTO22 lines: the pin and logic texts, the live changes on the
// page's own engine object, the space bar on the outputs, the monitor's
// request id kept and stopped exactly, and Reload.

#include "GuiTest.h"
#include "PreferenceTestHost.h"

#include "gui/preferences/digitalio/frmPrefDigitalIO.h"
#include "gui/runtime/globals/Globals.h"
#include "gui/runtime/text/GuiText.h"

#include <QTest>

#include <algorithm>

using namespace gui;

namespace
{

// Colours hold red in the lowest byte, so full red is 0x0000FF and not 0xFF0000.
constexpr std::uint32_t kRed = 0x0000FF;
constexpr std::uint32_t kWhite = 0xFFFFFF;

// Shows the digital I/O page over a scripted set of six inputs and five outputs. Tests send change
// events as the engine would and read the grids, the monitor's request id and the recorded calls.
class DigitalIOPage : public guitest::GuiTest
{
protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        TakeEngine();
        // Names, pins and logic are parallel lists, and the position in them is the grid row. The
        // output pins start at 16, so a mix-up of pin and row would show. Air has logic 3 to cover
        // a value that is neither 0 nor 1.
        engine.Returns(
            "ICalibration::GetDigitalIONames",
            {guitest::OutTexts("inputNames", {"Start", "Stop", "Air", "Cover", "Key", "Door"}),
             guitest::OutI4s("inputPins", {0, 1, 2, 3, 4, 5}),
             guitest::OutI4s("inputLogic", {0, 0, 3, 0, 0, 1}),
             guitest::OutTexts("outputNames", {"Enable", "Green", "Amber", "Red", "Buzzer"}),
             guitest::OutI4s("outputPins", {16, 17, 18, 19, 20}),
             guitest::OutI4s("outputLogic", {1, 0, 0, 0, 0})});
        // Also by position: Start, Door and Enable begin switched on.
        engine.Returns("ICalibration::GetDigitalIOValues",
                       {guitest::OutI4s("inputValues", {1, 0, 0, 0, 0, 1}),
                        guitest::OutI4s("outputValues", {1, 0, 0, 0, 0})});
        ScriptMonitor(4);
    }

    // Sets the id the next monitor start returns; -1 stands for a refusal. Call it before the page
    // is shown or reloaded, as the monitor starts then.
    void ScriptMonitor(int requestId)
    {
        engine.Returns("ICalibration::StartMonitorDigitalIO",
                       {guitest::OutI4("requestId", requestId)});
    }

    // Kept out of SetUp so that a test can change the script before the page loads.
    frmPrefDigitalIO& ShowPage()
    {
        page = new frmPrefDigitalIO(host);
        host.ShowPage(page);
        return *page;
    }

    std::vector<int> StoppedIds() const
    {
        std::vector<int> ids;
        for (const auto& call : engine.CallsOf("IKT4::StopAsynchRequest"))
            ids.push_back(call.Input("requestId")->GetI4());
        return ids;
    }

    guitest::PreferenceTestHost host;
    frmPrefDigitalIO* page = nullptr;
};

TEST_F(DigitalIOPage, LinesReadPinNameAndLogicWithTheirStates)
{
    // Set to true first, so that the false checked below must come from the page.
    emStopFullScreenAllowed = true;
    frmPrefDigitalIO& io = ShowPage();
    const FlexGridModel& inputs = io.flxDigitalInputs->Cells();
    ASSERT_EQ(inputs.Rows(), 6);
    // Logic 1 is "Low"; 0 and any other value "High".
    EXPECT_EQ(inputs.TextMatrix(5, 0), QStringLiteral("5, Door (Low)"));
    EXPECT_EQ(inputs.TextMatrix(0, 0), QStringLiteral("0, Start (High)"));
    EXPECT_EQ(inputs.TextMatrix(2, 0), QStringLiteral("2, Air (High)"));
    // Door has logic 1 and value 1 and still reads ON: the logic changes only the text in the
    // first column, not the state.
    EXPECT_EQ(inputs.TextMatrix(5, 1), QStringLiteral("ON"));
    EXPECT_EQ(inputs.CellBackColour(5, 1), std::optional<std::uint32_t>(kRed));
    EXPECT_EQ(inputs.TextMatrix(1, 1), QStringLiteral("OFF"));
    EXPECT_EQ(inputs.CellBackColour(1, 1), std::optional<std::uint32_t>(kWhite));
    const FlexGridModel& outputs = io.flxDigitalOutputs->Cells();
    ASSERT_EQ(outputs.Rows(), 5);
    // Row 0 carries pin 16, and its logic 1 gives "Low".
    EXPECT_EQ(outputs.TextMatrix(0, 0), QStringLiteral("16, Enable (Low)"));
    EXPECT_EQ(io.PanelOutputs->Caption(), TextOrEmpty(1066));
    EXPECT_EQ(io.cmdReloadFiles->toolTip(), TextOrEmpty(338));

    // Set up: the monitor after the page's own engine object, then the table.
    EXPECT_TRUE(io.Monitoring());
    EXPECT_EQ(io.MonitorRequestId(), 4);
    // The session's object and the page's own.
    EXPECT_EQ(connection->ObjectsCreated(), 2);
    EXPECT_FALSE(emStopFullScreenAllowed);
    const auto calls = engine.CallNames();
    const auto monitor =
        std::find(calls.begin(), calls.end(), "ICalibration::StartMonitorDigitalIO");
    ASSERT_NE(monitor, calls.end());
    // The search starts at the monitor call, so it succeeds only if the table call comes after it.
    EXPECT_NE(std::find(monitor, calls.end(), "IStage::EnableXYTable"), calls.end());
    EXPECT_TRUE(services.dialogs.ShownBoxes().empty());
}

TEST_F(DigitalIOPage, AChangePaintsItsRowAndMovesTheSelectionOutsideRowsChangeNothing)
{
    frmPrefDigitalIO& io = ShowPage();
    io.flxDigitalOutputs->SetRowCol(1, 0);
    // The event gives the position, the state and the side, where 1 means outputs and 0 inputs.
    // Here output row 3, whose pin is 19, goes on.
    engine.Events().EvDigitalIOChange(3, 1, 1);
    // The event loop has to run before the grid shows the change.
    guitest::ProcessEvents();
    const FlexGridModel& outputs = io.flxDigitalOutputs->Cells();
    EXPECT_EQ(outputs.TextMatrix(3, 1), QStringLiteral("ON"));
    EXPECT_EQ(outputs.CellBackColour(3, 1), std::optional<std::uint32_t>(kRed));
    // The selection was put on row 1, column 0, and has followed the change to the state cell of
    // row 3.
    EXPECT_EQ(io.flxDigitalOutputs->Row(), 3);
    EXPECT_EQ(io.flxDigitalOutputs->Col(), 1);

    // The same event for the inputs: row 5, on since the load, goes off and turns white.
    engine.Events().EvDigitalIOChange(5, 0, 0);
    guitest::ProcessEvents();
    EXPECT_EQ(io.flxDigitalInputs->Cells().TextMatrix(5, 1), QStringLiteral("OFF"));
    EXPECT_EQ(io.flxDigitalInputs->Cells().CellBackColour(5, 1),
              std::optional<std::uint32_t>(kWhite));

    // Positions the grids do not have: nothing changes, no row is added.
    for (const int pin : {5, 64, -1, 1 << 30})
        engine.Events().EvDigitalIOChange(pin, 1, 1);
    // One past the last input row, which is 5. On the outputs, position 5 is the first one past
    // the end.
    engine.Events().EvDigitalIOChange(6, 1, 0);
    guitest::ProcessEvents();
    EXPECT_EQ(outputs.Rows(), 5);
    EXPECT_EQ(io.flxDigitalInputs->Cells().Rows(), 6);
    // The selection is still where the last valid output change put it.
    EXPECT_EQ(io.flxDigitalOutputs->Row(), 3);
    EXPECT_TRUE(services.dialogs.ShownBoxes().empty());
}

TEST_F(DigitalIOPage, SpaceSwitchesTheSelectedOutputButNeverRowZero)
{
    frmPrefDigitalIO& io = ShowPage();
    // The grid gets the focus and a selected row first, as the space bar acts on the selected
    // output.
    io.flxDigitalOutputs->setFocus();
    io.flxDigitalOutputs->SetRowCol(2, 0);
    QTest::keyClick(io.flxDigitalOutputs, Qt::Key_Space);
    QTest::keyClick(io.flxDigitalOutputs, Qt::Key_Return);
    // Row 0 holds Enable, which the space bar must not switch.
    io.flxDigitalOutputs->SetRowCol(0, 0);
    QTest::keyClick(io.flxDigitalOutputs, Qt::Key_Space);
    const auto toggles = engine.CallsOf("ICalibration::ToggleDigitalOutput");
    // Three keys lead to one call: Return does nothing and row 0 is refused. The engine is given
    // the output's name, "Amber" for row 2, not its pin or row.
    ASSERT_EQ(toggles.size(), 1U);
    EXPECT_EQ(toggles[0].Input("output")->GetBstr().str(), "Amber");
}

TEST_F(DigitalIOPage, UnloadStopsExactlyTheMonitorsRequestOnceAndLaterChangesAreIgnored)
{
    frmPrefDigitalIO& io = ShowPage();
    // Ended directly while the page is still loaded, so that its behaviour without a monitor can
    // be checked before the unload.
    io.EndDigitalIOMonitor();
    EXPECT_EQ(StoppedIds(), std::vector<int>{4});
    EXPECT_FALSE(io.Monitoring());
    EXPECT_TRUE(emStopFullScreenAllowed);

    // A change after the monitor ended, also on a connection still held
    // elsewhere, changes nothing.
    io.flxDigitalOutputs->SetRowCol(1, 0);
    engine.Events().EvDigitalIOChange(3, 1, 1);
    guitest::ProcessEvents();
    EXPECT_EQ(io.flxDigitalOutputs->Cells().TextMatrix(3, 1), QStringLiteral("OFF"));
    EXPECT_EQ(io.flxDigitalOutputs->Row(), 1);
    // Calls the handler itself, past the event connection: the page ignores a change by its own
    // state, not only because it is disconnected.
    io.localKT4_EvDigitalIOChange(3, 1, 1);
    EXPECT_EQ(io.flxDigitalOutputs->Cells().TextMatrix(3, 1), QStringLiteral("OFF"));

    // Ended already: the unload stops nothing more.
    host.UnloadPage();
    // Still one stop. A second one would hand the engine an id that has already been ended.
    EXPECT_EQ(StoppedIds(), std::vector<int>{4});
}

TEST_F(DigitalIOPage, UnloadingTheMonitoringPageStopsItsOwnRequest)
{
    // Differs from the 4 set in SetUp, so the id stopped must be the one the engine returned.
    ScriptMonitor(2);
    ShowPage();
    host.UnloadPage();
    EXPECT_EQ(StoppedIds(), std::vector<int>{2});
}

TEST_F(DigitalIOPage, ARefusedMonitorIsToldAndNothingIsStopped)
{
    ScriptMonitor(-1);
    frmPrefDigitalIO& io = ShowPage();
    ASSERT_EQ(services.dialogs.ShownBoxes().size(), 1U);
    EXPECT_EQ(services.dialogs.ShownBoxes()[0].prompt, TextOrEmpty(3350));
    // The refused id is kept as it came, and the unload must not pass -1 to the stop call.
    EXPECT_EQ(io.MonitorRequestId(), -1);
    host.UnloadPage();
    EXPECT_TRUE(StoppedIds().empty());
    EXPECT_TRUE(emStopFullScreenAllowed);
}

TEST_F(DigitalIOPage, ReloadEndsTheMonitorReadsTheConfigurationAndStartsAfresh)
{
    frmPrefDigitalIO& io = ShowPage();
    // Drops the calls of the first load, so the list below holds the reload alone.
    engine.ClearCalls();
    engine.Returns("ICalibration::GetDigitalIONames",
                   {guitest::OutTexts("inputNames", {"Door"}), guitest::OutI4s("inputPins", {9}),
                    guitest::OutI4s("inputLogic", {1}), guitest::OutTexts("outputNames", {}),
                    guitest::OutI4s("outputPins", {}), guitest::OutI4s("outputLogic", {})});
    // A new id, to tell the new monitor from the old one, which has 4.
    ScriptMonitor(6);
    io.cmdReloadFiles->click();
    // The order matters: the old monitor ends before the configuration is reloaded, and names and
    // values are read again before the new monitor reports changes by position in them.
    const std::vector<std::string> expected{"IKT4::StopAsynchRequest",
                                            "ICalibration::ReloadDigitalConfig",
                                            "ICalibration::GetDigitalIONames",
                                            "ICalibration::GetDigitalIOValues",
                                            "ICalibration::StartMonitorDigitalIO",
                                            "IStage::EnableXYTable"};
    EXPECT_EQ(engine.CallNames(), expected);
    // Only the old request was stopped; request 6 is running.
    EXPECT_EQ(StoppedIds(), std::vector<int>{4});
    EXPECT_EQ(io.MonitorRequestId(), 6);
    // The two objects from the first load, plus a fresh one for the page.
    EXPECT_EQ(connection->ObjectsCreated(), 3);
    // The grid shrank to the one input scripted: pin 9 with logic 1 in row 0.
    EXPECT_EQ(io.flxDigitalInputs->Cells().TextMatrix(0, 0), QStringLiteral("9, Door (Low)"));
    EXPECT_EQ(io.flxDigitalOutputs->Cells().Rows(), 0);
    // A space on an empty outputs grid switches nothing.
    QTest::keyClick(io.flxDigitalOutputs, Qt::Key_Space);
    EXPECT_EQ(engine.CountOf("ICalibration::ToggleDigitalOutput"), 0);
}

} // namespace
