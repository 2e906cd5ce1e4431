// The engine's start-up request and the IKT4 methods that work in place, on
// the real engine process over the bus: the start-up builds the active
// inspection unit and loads the default board into it, the in-place methods
// answer as their table gives, and on machine I/O pass-through and the
// emergency stop move the PLC's outputs as the methods say.

#include "PlcBusWorld.h"

namespace
{

using namespace kt4_bus;

constexpr int kWaitingForBoard = 1;
constexpr int kEmergencyStop = 32;
constexpr int kEmergencyStopInput = 1 << 0;
// Outputs 4 and 5, "Passthru Rail1" and "Passthru Rail2".
constexpr int kPassThroughOutputs = (1 << 4) | (1 << 5);
// The general log's line of a cleared alarm.
constexpr const char* kAlarmCleared = "Just calling ConfirmAlarmClear from Control";

TEST_F(Kt4OnTheBus, TheStartUpLoadsTheDefaultBoardIntoTheUnitAndWaitsForBoards)
{
    WriteInstallation();
    ASSERT_TRUE(Start()) << Monitor().Seen();

    const std::string log = UnitLog();
    EXPECT_NE(log.find("Initialising InspectionUnit"), std::string::npos) << log;
    // The view file's name without its extension, under cad\.
    EXPECT_EQ(BusMonitor::Count(log, "Loading Board "), 1) << log;
    EXPECT_NE(log.find("cad\\board"), std::string::npos) << log;
    EXPECT_EQ(log.find("Error loading Board"), std::string::npos) << log;
    // The first board loaded replaces none: the operator is not told.
    EXPECT_EQ(Monitor().Seen().find("BoardLoaded"), std::string::npos) << Monitor().Seen();
    EXPECT_EQ(IntAnswer("GetSystemState"), kWaitingForBoard);
    EXPECT_EQ(Call("IsAsychRequestRunning"), "in 0 0\n");
}

TEST_F(Kt4OnTheBus, TheInPlaceMethodsAnswerWithoutARequestOfTheirOwn)
{
    WriteInstallation();
    ASSERT_TRUE(Start()) << Monitor().Seen();
    const int startEvents = BusMonitor::Count(Monitor().Seen(), Event("EvAsynchRequest"));
    const int startStates = BusMonitor::Count(Monitor().Seen(), Event("EvStateChange"));

    // An idle slot: the wait returns at once.
    EXPECT_EQ(Call("WaitForAsynchRequestEnd", {"i", "3"}), "i 0\n");
    // An empty script name: no request at all (no event below).
    EXPECT_EQ(Call("StartRandRScript", {"s", ""}), "ii 0 -1\n");
    // Stored without a check, and answered back.
    EXPECT_EQ(Call("SetApplicationMode", {"i", "6"}), "i 0\n");
    EXPECT_EQ(IntAnswer("GetApplicationMode"), 6);
    EXPECT_EQ(Call("SetApplicationMode", {"i", "77"}), "i 0\n");
    EXPECT_EQ(IntAnswer("GetApplicationMode"), 77);
    EXPECT_EQ(Call("GetSystemInformation"), "i 0\n");
    // Answers with no question waiting change nothing.
    EXPECT_EQ(Call("MessagePipeResponse", {"i", "4"}), "i 0\n");
    EXPECT_EQ(Call("MessagePipeBigResponse", {"i", "1"}), "i 0\n");
    // Outside an emergency stop the alarm is not cleared: no state change.
    EXPECT_EQ(Call("ClearAlarm"), "i 0\n");
    EXPECT_EQ(IntAnswer("GetSystemState"), kWaitingForBoard);

    std::this_thread::sleep_for(1500ms);
    const std::string seen = Monitor().Seen();
    EXPECT_EQ(BusMonitor::Count(seen, Event("EvAsynchRequest")), startEvents) << seen;
    EXPECT_EQ(BusMonitor::Count(seen, Event("EvStateChange")), startStates) << seen;
}

TEST_F(Kt4OnThePlc, PassThroughOnARailOutsideTheTableChangesNoOutputButRefreshesTheInputs)
{
    WriteInstallation();
    ASSERT_TRUE(Start()) << Monitor().Seen();
    WaitForPackets(3);
    const int passThrough = plc.OutputWords()[0] & kPassThroughOutputs;
    // Each call of the input-change handler ends with a maintenance report.
    const int reports = BusMonitor::Count(Monitor().Seen(), Event("EvPlcMaintanence"));
    EXPECT_EQ(Call("SetInspectionMode", {"ii", "2", "7"}), "i 0\n");
    WaitForPackets(3);
    EXPECT_EQ(plc.OutputWords()[0] & kPassThroughOutputs, passThrough);
    // Unchanged inputs reach the board-arrival handler once more.
    EXPECT_EQ(BusMonitor::Count(Monitor().Seen(), Event("EvPlcMaintanence")), reports + 1)
        << Monitor().Seen();
    EXPECT_EQ(IntAnswer("GetSystemState"), kWaitingForBoard);
}

TEST_F(Kt4OnThePlc, DuringAnEmergencyStopNoBoardStartsAndTheAlarmIsCleared)
{
    WriteInstallation();
    ASSERT_TRUE(Start()) << Monitor().Seen();
    // Outside the emergency stop the alarm is not cleared.
    EXPECT_EQ(Call("ClearAlarm"), "i 0\n");
    EXPECT_EQ(GeneralLog().find(kAlarmCleared), std::string::npos);

    plc.SetInputWord(0, kAirPressureOn | kEmergencyStopInput);
    ASSERT_TRUE(Monitor().WaitFor(Event("EvStateChange") + std::to_string(kEmergencyStop), 10s))
        << Monitor().Seen();
    EXPECT_EQ(IntAnswer("GetSystemState"), kEmergencyStop);
    const int events = BusMonitor::Count(Monitor().Seen(), Event("EvAsynchRequest"));
    EXPECT_EQ(IntAnswer("StartInspectBoard"), -1);
    EXPECT_EQ(IntAnswer("StartInspectAllOfDeviceType", {"s", "pwire"}), -1);

    // The stop is released and cleared: the reset output pulses and the
    // state saved before the alarm comes back.
    plc.SetInputWord(0, kAirPressureOn);
    WaitForPackets(2);
    const int writes = plc.OutputWrites();
    EXPECT_EQ(Call("ClearAlarm"), "i 0\n");
    EXPECT_GE(plc.OutputWrites(), writes + 2);
    EXPECT_EQ(BusMonitor::Count(GeneralLog(), kAlarmCleared), 1) << GeneralLog();
    EXPECT_EQ(IntAnswer("GetSystemState"), kWaitingForBoard);
    EXPECT_EQ(BusMonitor::Count(Monitor().Seen(), Event("EvAsynchRequest")), events)
        << Monitor().Seen();
}

TEST_F(Kt4OnThePlc, TheGuiStartUpMethodsAnswerAndTheVersionBlockIsLogged)
{
    // The PLC program's version block, six words from 1500.
    for (int word = 0; word < 6; ++word)
        plc.SetWord(1500 + word, 0x0102 + 0x0202 * word);
    WriteInstallation();
    ASSERT_TRUE(Start()) << Monitor().Seen();

    EXPECT_EQ(CallOn("Veskor.IDisplay", "SetListBox", {"i", "4"}), "i 0\n");
    EXPECT_EQ(CallOn("Veskor.IDatabase", "LoadAlternativeTypes"), "i 0\n");
    EXPECT_EQ(CallOn("Veskor.IInspect", "IsOffline"), "in 0 0\n"); // the default root
    EXPECT_EQ(CallOn("Veskor.IOptions", "IsPyramidFileEnabled"), "in 0 0\n");
    EXPECT_EQ(CallOn("Veskor.ICalibration", "CheckPLCProgramIsValid"), "i 0\n");
    EXPECT_NE(GeneralLog().find("PLC version block: 0102030405060708090A0B0C"), std::string::npos)
        << GeneralLog();

    // The loaded board's settings file (the values the test wrote first, then
    // those the board load added), as tags and values ending with the one
    // empty pair.
    const std::string reply =
        GdbusCall("GetProXMLValues", {"<@g ''>", "<@g ''>"}, "Veskor.IOptions");
    EXPECT_NE(reply.find("<(0, ['Active', 'Points', '"), std::string::npos) << reply;
    EXPECT_NE(reply.find("<(0, ['false', '0', '"), std::string::npos) << reply;
    EXPECT_EQ(BusMonitor::Count(reply, "', ''])>"), 2) << reply;
}

} // namespace
