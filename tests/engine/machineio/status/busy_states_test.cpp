// The rails' busy-state machines with a recording notifier, and the
// wrappers of the older code over them and the machine I/O.

#include "MachineFixture.h"

#include "engine/machineio/links/Opto22Link.h"
#include "engine/machineio/plc/MachineIOTables.h"
#include "engine/machineio/status/MachineBusyState.h"

using machineio_test::MachineFixture;

namespace
{

struct RecordingNotifier final : MachineControlNotifierInterface
{
    void Notify(bool good) override { calls.push_back(good ? "good" : "bad"); }
    void ResetOutputs() override { calls.push_back("reset"); }
    void BoardReady() override { calls.push_back("ready"); }
    void SwitchOutput(int output, bool on) override
    {
        calls.push_back(std::to_string(output) + (on ? " on" : " off"));
    }
    std::vector<std::string> calls;
};

struct Step
{
    int event;
    int flag; // result flag set before the event (0: none)
    int state;
    std::vector<std::string> calls;
};

} // namespace

TEST(MachineBusyState, FollowsItsTransitionTable)
{
    RecordingNotifier notifier;
    MachineBusyState rail(1, &notifier);
    const Step steps[] = {
        {1, 0, 0, {}},                 // nothing before the start event
        {0, 0, 1, {}},                 // start: idle
        {5, 0, 1, {}},                 // end of board while idle: nothing
        {1, 0, 2, {"ready"}},          // a board arrives
        {1, 0, 2, {}},                 // ignored while ready
        {3, 0, 3, {}},                 // inspection starts
        {2, 0, 3, {}},                 // board gone while busy: ignored
        {4, 0, 2, {"reset", "ready"}}, // finished without a result
        {3, 0, 3, {}},                 //
        {4, 1, 4, {"good"}},           // finished, good result signalled
        {2, 0, 1, {"reset"}},          // the board leaves
        {1, 0, 2, {"ready"}},          //
        {5, 2, 2, {"bad"}},            // end of board while ready
        {3, 0, 3, {}},                 //
        {6, 0, 5, {"28 on", "12 on"}}, // held for review
        {5, 2, 1, {"bad", "reset"}},   // released: result, then idle
    };
    for (const Step& step : steps)
    {
        notifier.calls.clear();
        if (step.flag == 1)
            rail.SetFlag1();
        else if (step.flag == 2)
            rail.SetFlag2();
        EXPECT_EQ(rail.HandleEvent(step.event), step.state) << "event " << step.event;
        EXPECT_EQ(notifier.calls, step.calls) << "event " << step.event;
    }
    EXPECT_EQ(rail.ResultFlag(), 0);
}

class WrappersTest : public MachineFixture
{
};

TEST_F(WrappersTest, EngineBusyStatesSwitchTheBoardOutputs)
{
    MachineBusyState* rail1 = engine_busy_state(1);
    MachineBusyState* rail2 = engine_busy_state(2);
    ASSERT_TRUE(rail1 && rail2);
    ASSERT_TRUE(factory.InitialiseBusyStates(*rail1, *rail2));
    EXPECT_EQ(is_any_rail_busy(), 0);
    rail2->HandleEvent(1);
    EXPECT_EQ(is_any_rail_busy(), 1);
    EXPECT_EQ(GetRail2Active(), -1);
    rail1->HandleEvent(1);
    rail1->HandleEvent(3);
    rail2->HandleEvent(3);
    EXPECT_EQ(GetRail2Active(), 0);

    // A good result on both rails: "Good Board" on.
    rail1->HandleEvent(4);
    end_machine_busy(true, false);
    EXPECT_EQ(io.GetOutput(plc::outGoodBoard), 0);
    // The board leaves: the three board outputs off.
    rail1->HandleEvent(2);
    EXPECT_EQ(io.GetOutput(plc::outGoodBoard), 1);
    EXPECT_EQ(io.GetOutput(plc::outBadBoard), 1);
    EXPECT_EQ(io.GetOutput(plc::outStopBoardsLoading), 1);
}

TEST_F(WrappersTest, LightTreeStagesSevenLampsAndSendsOneWrite)
{
    set_light_tree_bits(2);
    EXPECT_EQ(io.writes, 1);
    EXPECT_EQ(io.outputs[1], 1); // only "Green Light" (bit 32)
    set_light_tree_bits(0x90);
    EXPECT_EQ(io.writes, 2);
    EXPECT_EQ(io.GetOutput(plc::outAlarm), 1);
    EXPECT_EQ(io.GetOutput(plc::outPulseAlarm), 0);
    EXPECT_EQ(io.GetOutput(plc::outFlashAmber), 0);
    EXPECT_EQ(io.GetOutput(plc::outGreenLight), 1);
}

TEST_F(WrappersTest, ProgressCountersPassthroughAndOutputsByName)
{
    reset_board_progress();
    note_fiducials_located();
    note_view_inspected();
    EXPECT_TRUE(board_inspected_normally());
    note_machine_error();
    EXPECT_FALSE(board_inspected_normally());

    EXPECT_EQ(set_passthrough_outputs(), 1);
    EXPECT_EQ(io.GetOutput(plc::outPassthruRail1), 1);
    EXPECT_EQ(set_machine_output_by_name("Laser2", true), 0);
    EXPECT_EQ(io.GetOutputByName("Laser2"), 0);
    EXPECT_EQ(set_machine_output_by_name("Laser 2", true), 2);
    EXPECT_EQ(reset_relay(1), 1);
    EXPECT_EQ(io.GetOutput(plc::outEmergencyStopReset), 0);
    EXPECT_EQ(machine_io_present(), 1);
    EXPECT_EQ(set_conveyor_width(250'000), 11); // no conveyor-width PLC
}

class WithoutMachineIOTest : public MachineFixture
{
protected:
    WithoutMachineIOTest() : MachineFixture(false) {}
};

struct LampOpto final : Opto22Link
{
    void SetLamp(int lamp, bool on) override { lamps[lamp] = on; }
    void SetFlasher(int lamp, bool on) override { flashers[lamp] = on; }
    bool lamps[4] = {true, true, true, true};
    bool flashers[4] = {};
};

TEST_F(WithoutMachineIOTest, LightTreeGoesToTheOpto22Lamps)
{
    LampOpto opto;
    auto installed = install_opto22_link(opto);
    set_light_tree_bits(0x90);
    for (bool lamp : opto.lamps)
        EXPECT_FALSE(lamp);
    EXPECT_TRUE(opto.flashers[kLampAlarm]);
    EXPECT_TRUE(opto.flashers[kLampAmber]);
    EXPECT_FALSE(opto.flashers[kLampGreen]);
    EXPECT_EQ(machine_io_present(), 0);
    EXPECT_EQ(set_passthrough_outputs(), 0);
    EXPECT_EQ(set_machine_output_by_name("Laser2", true), 2);
}
