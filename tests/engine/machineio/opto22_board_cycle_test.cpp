// The board cycle of a machine on an OPTO22 line with a recording
// inspection run: inspect, decide, signal the next machine, clear.

#include "Opto22Fixture.h"

#include "engine/machineio/status/MachineBusyState.h"
#include "engine/machineio/wrappers/MachineIOWrappers.h"

namespace
{

using kyv::sim::PortBoard;
using opto_test::kMachineMap;
using opto_test::Opto22Test;

// Port 1 bits of the handshake lines.
constexpr int kFinished = 0x01;
constexpr int kInspecting = 0x02;
constexpr int kFailed = 0x08;
constexpr int kGoodBarcode = 0x40;

// Runs the board cycle against a recorded inspection and checks it by the bytes written to port 1,
// the flags given to both rails and the order of the run's calls. The result of opto_board_cycle
// is 2 for a finished board, 1 when a soft stop leaves the finish pending and 0 when no board was
// inspected.
class Opto22BoardCycleTest : public Opto22Test
{
protected:
    Opto22BoardCycleTest()
    {
        // The map is written before opto_init, which sets the board up from it. The writes made by
        // that set-up are then cleared, so the tests see just their own.
        WriteConfig(kMachineMap);
        opto_init();
        PortBoard().ClearWrites();
        reset_board_progress();
    }
    // Every value written to port 1 since the last clear.
    static std::vector<int> Port1Writes()
    {
        std::vector<int> values;
        for (const auto& [offset, value] : PortBoard().Writes())
            if (offset == 2)
                values.push_back(value);
        return values;
    }
    static bool Wrote(int bits)
    {
        for (int value : Port1Writes())
            if ((value & bits) == bits)
                return true;
        return false;
    }
    int RailFlag(int rail) { return info.GetBusyState(rail)->ResultFlag(); }
};

TEST_F(Opto22BoardCycleTest, AGoodOrFailedBoardSignalsTheNextMachineAndTheRails)
{
    struct Case
    {
        const char* what;
        bool fiducialFailure;
        int badItems;
        bool inspectedNormally;
        bool failedLine;
        int railFlag;
    };
    // A board that was not inspected gets the rails' failed flag, 2, without the failed line being
    // raised, unlike the two failures above it.
    const Case cases[] = {
        {"good", false, 0, true, false, 1},
        {"bad items", false, 3, true, true, 2},
        {"fiducial failure", true, 0, true, true, 2},
        {"not inspected", false, 0, false, false, 2},
    };
    for (const Case& c : cases)
    {
        PortBoard().ClearWrites();
        // The recording run lives as long as the fixture, so its calls would add up over the
        // cases.
        run.calls.clear();
        run.fiducialFailure = c.fiducialFailure;
        run.badItems = c.badItems;
        run.onInspect = [&]
        {
            // The progress notes are what makes a board count as inspected; without them even a
            // board with no bad items is not passed as good.
            if (c.inspectedNormally)
            {
                note_fiducials_located();
                note_view_inspected();
            }
        };
        EXPECT_EQ(opto_board_cycle(), 2) << c.what;
        EXPECT_TRUE(Wrote(kFinished | kInspecting)) << c.what;
        EXPECT_EQ(Wrote(kFinished | kFailed), c.failedLine) << c.what;
        EXPECT_EQ(RailFlag(1), c.railFlag) << c.what;
        EXPECT_EQ(RailFlag(2), c.railFlag) << c.what;
        // The cycle ends with the finished and failed lines off again and the inspecting line
        // still on.
        EXPECT_EQ(Port1Writes().back() & (kFinished | kFailed | kInspecting), kInspecting)
            << c.what;
        // A fiducial failure leaves out the dump, while the steps after it still run.
        const std::vector<std::string> expected =
            c.fiducialFailure
                ? std::vector<std::string>{"inspect", "gem", "finished events"}
                : std::vector<std::string>{"inspect", "dump", "gem", "finished events"};
        EXPECT_EQ(run.calls, expected) << c.what;
    }
}

TEST_F(Opto22BoardCycleTest, NeverFailDownstreamCallsEveryBoardGood)
{
    older_config().neverFailDownstream = 1;
    run.badItems = 5;
    EXPECT_EQ(opto_board_cycle(), 2);
    EXPECT_FALSE(Wrote(kFailed));
    EXPECT_EQ(RailFlag(1), 1);
}

TEST_F(Opto22BoardCycleTest, ASoftStopDuringTheInspectionLeavesWithTheFinishPendingUntilReset)
{
    run.onInspect = [] { request_soft_stop(); };
    EXPECT_EQ(opto_board_cycle(), 1);
    // The cycle left before its finished events, so the next machine has not been signalled yet.
    EXPECT_EQ(run.calls, (std::vector<std::string>{"inspect", "dump", "gem"}));
    EXPECT_EQ(opto22_table().finishPending->load(), 1);

    PortBoard().ClearWrites();
    // Resetting the outputs makes up for the missing finish signal and clears the pending mark.
    opto_reset_outputs();
    EXPECT_TRUE(Wrote(kFinished | kInspecting));
    EXPECT_EQ(Port1Writes().back() & (kFinished | kFailed | kInspecting), kInspecting);
    EXPECT_EQ(opto22_table().finishPending->load(), 0);
    // The request outlives the cycle and would stop the next one before it inspects.
    clear_soft_stop();
}

TEST_F(Opto22BoardCycleTest, TheGoodBarcodePulseFollowsTheDualLinesSetting)
{
    request_soft_stop();
    PortBoard().ClearWrites(); // the soft stop shows on the lamps
    older_config().dualLineLevel = 0;
    EXPECT_EQ(opto_board_cycle(), 0);
    EXPECT_FALSE(Wrote(kGoodBarcode));
    EXPECT_TRUE(run.calls.empty());

    older_config().dualLineLevel = 1;
    EXPECT_EQ(opto_board_cycle(), 0);
    const std::vector<int> writes = Port1Writes();
    // The writes were not cleared after the first cycle, so a total of two, one switching the line
    // on and one off, also shows that the first cycle wrote nothing to port 1.
    ASSERT_EQ(writes.size(), 2u);
    EXPECT_EQ(writes[0] & kGoodBarcode, kGoodBarcode);
    EXPECT_EQ(writes[1] & kGoodBarcode, 0);
    clear_soft_stop();
}

TEST_F(Opto22BoardCycleTest, StopStatesHoldTheLineAndTheTimedStateEnds)
{
    // Status 6 is one of the states that hold the line, so the cycle ends before the inspection.
    set_machine_status(6);
    EXPECT_EQ(opto_board_cycle(), 0);
    EXPECT_TRUE(run.calls.empty());
    set_machine_status(MACHINE_IN_USE);

    set_opto_pending_flag(); // reverse pending
    run.onInspect = []
    {
        // The timed base state is polled while the cycle runs.
        EXPECT_EQ(opto_timed_state_due(), 0);
    };
    EXPECT_EQ(opto_board_cycle(), 2);
    EXPECT_EQ(opto_timed_state_due(), 0);                        // stopped at the end of the cycle
    EXPECT_TRUE(Wrote(0x10 | kFinished | kInspecting) == false); // "reverse" with finished off
    bool reversed = false;
    // Wrote can only ask for bits that are on, so the reverse bit with finished off needs its own
    // search.
    for (int value : Port1Writes())
        reversed = reversed || ((value & 0x10) && !(value & kFinished));
    EXPECT_TRUE(reversed);
}

} // namespace
