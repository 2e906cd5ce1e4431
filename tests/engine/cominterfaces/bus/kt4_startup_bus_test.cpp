// The engine's start-up request and the IKT4 methods that work in place, on
// the real engine process over the bus: the start-up builds the active
// inspection unit and loads the default board into it, the in-place methods
// answer as their table gives, and a configuration without the unit's
// section still completes the start-up with the unit inactive.

#include "Kt4BusWorld.h"

namespace
{

using namespace kt4_bus;

constexpr int kWaitingForBoard = 1;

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

    // An idle slot: the wait returns at once.
    EXPECT_EQ(Call("WaitForAsynchRequestEnd", {"i", "3"}), "i 0\n");
    // An empty script name: no request at all (no event below).
    const std::string script = Call("StartRandRScript", {"s", ""});
    EXPECT_EQ(script.rfind("ii 0 ", 0), 0u) << script;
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
    EXPECT_EQ(BusMonitor::Count(seen, Event("EvStateChange")), 0) << seen;
}

TEST_F(Kt4OnTheBus, WithoutTheUnitsSectionTheStartUpCompletesWithTheUnitInactive)
{
    WriteInstallation("<NoInspectionUnit/>");
    ASSERT_TRUE(Start()) << Monitor().Seen();

    const std::string seen = Monitor().Seen();
    const std::size_t missing = seen.find("Error - 'InspectionUnit' not in "
                                          "pGlobalInfo->GetConfigPointer()");
    const std::size_t failed = seen.find("Could not initialise Inspection Unit");
    EXPECT_NE(missing, std::string::npos) << seen;
    EXPECT_NE(failed, std::string::npos) << seen;
    EXPECT_LT(missing, failed) << seen;
    // Neither the unit nor the default board: the unit never opened its log.
    EXPECT_EQ(UnitLog().find("Loading Board"), std::string::npos) << UnitLog();
    // The engine takes requests again.
    EXPECT_EQ(Call("IsAsychRequestRunning"), "in 0 0\n");
}

} // namespace
