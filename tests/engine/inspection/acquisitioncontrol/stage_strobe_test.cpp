// The stage and strobe controls: the profile-following scan's Z values,
// refused moves, Z outside the range, the MEI strobe's spacing and the PSO
// device's parameter block.

#include "engine/acquisition/links/U500Link.h"
#include "engine/acquisition/profile/ComputedProfile.h"
#include "engine/acquisition/stage/DummyStageControl.h"
#include "engine/acquisition/stage/U500StageControl.h"
#include "engine/acquisition/strobe/MEIStrobeControl.h"
#include "engine/acquisition/strobe/PSOStrobeControl.h"
#include "engine/frame/control/Control.h"
#include "engine/frame/control/MessagePipe.h"
#include "engine/frame/control/TransmitQueue.h"
#include "engine/frame/links/ControlLinks.h"
#include "engine/machineio/legacy/MoveIfSafe.h"
#include "engine/machineio/legacy/XyCompat.h"
#include "engine/machineio/legacy/XyTable.h"
#include "engine/machineio/legacy/mei/MeiDriver.h"
#include "engine/machineio/legacy/mei/MeiDriverState.h"
#include "engine/machineio/links/StageServicesLink.h"
#include "engine/paste/calibration/Scales.h"

#include "engine/acquisition/grabber/AcquisitionTestSupport.h"

#include <gtest/gtest.h>

namespace
{

using kyv::testing::LogHas;

// Stands in for the U500 link. Commands that move or configure the table are appended to calls as
// text, so a test can compare both their content and their order.
struct RecordingU500 : U500Link
{
    // The comma operator records the call first and then yields 0 as the return value. Stop,
    // ZMoveAbs and PushAccVel use the same form.
    int Home(int mask) override { return calls.push_back("home " + std::to_string(mask)), 0; }
    int EnableRetry(int) override { return 0; }
    // Reports a fixed position in steps. The two axes differ so that swapped axes or a wrong sign
    // would show up in the GetPosition check.
    int GetPosition(int& x, int& y) override
    {
        x = 1000;
        y = 2000;
        return 0;
    }
    int Wait() override { return 0; }
    int Stop() override { return calls.push_back("stop"), 0; }
    int ZMoveAbs(int z) override { return calls.push_back("z " + std::to_string(z)), 0; }
    int ZPosition() override { return 0; }
    int PushAccVel(double, double, int vx, int) override
    {
        return calls.push_back("push " + std::to_string(vx)), 0;
    }
    int PopAccVel() override { return 0; }
    void SetMoveMode(int mode) override { calls.push_back("mode " + std::to_string(mode)); }
    std::optional<std::intptr_t> OpenPsoDevice(std::uint16_t board) override
    {
        // The board is noted before availability is checked, so a test can see which board was
        // asked for even when the open fails.
        opened = board;
        if (!deviceAvailable)
            return std::nullopt;
        // An arbitrary handle; the PSO test expects it back in every command and in the close.
        return 7;
    }
    void ClosePsoDevice(std::intptr_t handle) override { closed = handle; }
    int SendPsoCommand(std::intptr_t handle, std::uint32_t code, std::uint32_t word,
                       std::int32_t zero, const PsoBlock& block) override
    {
        // The block is stored by value, so each entry keeps what was sent even if the caller
        // reuses its block for the next command.
        commands.push_back({handle, code, word, zero, block});
        return 0;
    }

    struct Command
    {
        std::intptr_t handle;
        std::uint32_t code, word;
        std::int32_t zero;
        PsoBlock block;
    };
    std::vector<std::string> calls;
    std::vector<Command> commands;
    bool deviceAvailable = true;
    std::optional<int> opened;
    std::optional<std::intptr_t> closed;
};

// The notices the engine's pipe hands to the GUI queue.
class GuiNotices final : public CTransmitQueue
{
public:
    // The thread is stopped while this object is still whole; after this body ends, lines is
    // destroyed and the PostMessage override is no longer in effect.
    ~GuiNotices() override { StopTransmitThread(); }
    bool PostMessage(int kind, int type, int style, bool asynchronous, int displayTime,
                     const std::string& text, int icon, const std::string&) override
    {
        // Flattens a notice to "kind type style asynchronous displayTime icon text". The bool
        // prints as 0 or 1, and the unnamed last argument is dropped.
        lines.push_back(std::to_string(kind) + " " + std::to_string(type) + " " +
                        std::to_string(style) + " " + std::to_string(asynchronous) + " " +
                        std::to_string(displayTime) + " " + std::to_string(icon) + " " + text);
        return true;
    }
    std::vector<std::string> lines;
};

struct CountingMachine : MachineLink
{
    void NoteMachineError() override { ++errors; }
    int errors = 0;
};

// The stage, table and MEI code keeps process-wide state, so the fixture resets it around each
// test. Members are built before the constructor body and destroyed after the destructor body, so
// both run with the links installed.
class StageStrobeTest : public ::testing::Test
{
protected:
    StageStrobeTest()
    {
        xy_table_reset();
        xycompat_reset();
        // Wide enough for the heights used in most tests. A test that narrows the range need not
        // restore it, since the next fixture sets it again.
        set_z_limits(-100000, 100000);
    }
    ~StageStrobeTest() override
    {
        xy_table_reset();
        xycompat_reset();
        mei_driver_reset();
    }
    // Wraps the fragment in a minimal document and returns its S element, so tests write only the
    // settings that matter to them.
    ConfigSectionPtr Section(const std::string& xml)
    {
        return devices.Section("<Config><S>" + xml + "</S></Config>", "/Config/S");
    }

    kyv::testing::SimulatedDevices devices;
    RecordingU500 u500;
    // Must be declared after u500: members are destroyed in reverse order, so the installation
    // ends before the object it refers to. The machine link follows the same rule.
    LinkInstallation<U500Link> u500Installed = install_u500_link(u500);
    CountingMachine machine;
    LinkInstallation<MachineLink> machineInstalled = install_machine_link(machine);
};

TEST_F(StageStrobeTest, ProfileFollowingScansStepZAlongTheProfile)
{
    U500StageControl stage;
    ASSERT_TRUE(stage.Initialise(Section("<Type>U500</Type>")));
    ComputedProfile profile;
    // Height rises by 1 for every 10 microns of y, so z = 100 + y / 10; for example y = 2000 gives
    // 300.
    profile.SetPoints({{0, 0, 100}, {0, 10000, 1100}});
    stage.SetProfile(&profile);
    struct Case
    {
        int from, to, baseStep;
        int step;
        std::vector<int> z;
    };
    // Each list starts with the height at the start position, so n steps give n + 1 values: y = 0,
    // 2000, 4000, 5000 gives 100, 300, 500, 600. With no distance to cover there is one value, and
    // the step stays positive.
    const Case cases[] = {
        // 5000 microns in steps of 2000: 2000, 2000 and the remaining 1000.
        {0, 5000, 2000, 2000, {100, 300, 500, 600}},
        // Towards smaller y: a negative step, heights at decreasing y.
        {5000, 0, 2000, -2000, {600, 400, 200, 100}},
        {1000, 1000, 2000, 2000, {200}},
    };
    for (const Case& c : cases)
    {
        int step = 0;
        EXPECT_EQ(stage.ProfileZValues(c.from, c.to, c.baseStep, step), c.z) << c.from;
        EXPECT_EQ(step, c.step) << c.from;
    }
    EXPECT_TRUE(LogHas("Warp: moveLen=5000 iMoveStep=2000 numMoves=3 lastMove=1000"));

    // A scan too long for 2000 values takes a larger step; it is never refused.
    int step = 0;
    // Steps of 1000 would need 10000 values. With 2000 values there are at most 1999 steps, and
    // 9999000 / 1999 is just over 5002, so the step is rounded up to 5003.
    const std::vector<int> z = stage.ProfileZValues(0, 9999000, 1000, step);
    EXPECT_LE(z.size(),
              static_cast<std::size_t>(kyv::acquisition::DriverStageControl::kMaxZValues));
    EXPECT_EQ(step, 5003);
    // 1999 steps (the last one short) fill the 2000 values with the given
    // step; 2000 steps take the least step that fits.
    for (const auto& [to, larger] : {std::pair{9990001, 5000}, {9995001, 5001}})
    {
        // 9990001 / 5000 needs 1999 steps, which just fits. 9995001 / 5000 needs 2000 steps and so
        // 2001 values; 9995001 / 1999 rounds up to 5001, which gives 2000 values again.
        EXPECT_EQ(stage.ProfileZValues(0, to, 5000, step).size(), 2000u) << to;
        EXPECT_EQ(step, larger) << to;
    }

    // A height outside the Z range takes the last one inside it.
    set_z_limits(-100000, 450);
    // The profile gives 100, 300, 500, 600. The last two exceed 450, and 300 is repeated rather
    // than the limit itself being used.
    EXPECT_EQ(stage.ProfileZValues(0, 5000, 2000, step), (std::vector<int>{100, 300, 300, 300}));
}

TEST_F(StageStrobeTest, MovesOutsideTheLimitsAreRefusedWithAMessageAndAMachineError)
{
    auto queue = std::make_unique<GuiNotices>();
    // The reference is taken before ownership moves to control; it stays usable because control
    // outlives every use of it here.
    GuiNotices& gui = *queue;
    CControl control(std::move(queue), 4);
    TheMessagePipe()->SetActive(true);
    U500StageControl stage;
    ASSERT_TRUE(stage.Initialise(Section("<Type>U500</Type>")));
    ASSERT_EQ(xy_home(), 0);
    set_xy_origin(0, 0);
    set_xy_limits(0, 50000, 0, 50000);
    // The bare function only returns its code, -2 for a target outside the limits. The error count
    // of 1 after the next call shows that the stage, not this function, reports the machine error.
    EXPECT_EQ(move_xy_if_safe(900000, 0), -2);
    EXPECT_FALSE(stage.MoveToPoint(900000, 0, true));
    EXPECT_EQ(machine.errors, 1);
    EXPECT_TRUE(LogHas("MoveToPoint, position (900000, 0) is outside the stage limits"));
    EXPECT_FALSE(stage.StartScan(0, 900000, 1000, false));
    EXPECT_EQ(machine.errors, 2);
    EXPECT_TRUE(LogHas("StartScan, position (0, 900000) is outside the stage limits"));
    // Each refusal is a notice to the operator: a general message without
    // buttons, critical, not waited for, no display time, no icon.
    EXPECT_EQ(gui.lines,
              (std::vector<std::string>{"8 5 1 1 -1 -1 Index move is outside stage SW limits",
                                        "8 5 1 1 -1 -1 Scan move is outside stage SW limits"}));

    // Inside: without waiting the move's end is unknown, so false.
    EXPECT_TRUE(stage.MoveToPoint(1000, 1000, true));
    EXPECT_FALSE(stage.MoveToPoint(2000, 1000, false));
}

TEST_F(StageStrobeTest, StopInputKeepsTheTableStill)
{
    // Holds the stop input active. The move then answers -1, distinct from the -2 given for a
    // target outside the limits.
    struct Stopped : StageServicesLink
    {
        bool StopInputClear() override { return false; }
    } stopped;
    const LinkInstallation<StageServicesLink> installed = install_stage_services_link(stopped);
    EXPECT_EQ(move_xy_if_safe(1000, 1000), -1);
}

TEST_F(StageStrobeTest, ZMovesOutsideTheRangeMoveNothing)
{
    U500StageControl stage;
    EXPECT_FALSE(stage.MoveZ(10, true)); // not initialised
    ASSERT_TRUE(stage.Initialise(Section("<Type>U500</Type>")));
    // A second Initialise on a stage that is already initialised is refused.
    EXPECT_FALSE(stage.Initialise(Section("<Type>U500</Type>")));
    // Drops whatever Initialise sent, so the checks below see only the commands from MoveZ.
    u500.calls.clear();
    // 200000 is above the fixture's limit of 100000. The result is still true, so a caller cannot
    // tell from it that no Z command was sent.
    EXPECT_TRUE(stage.MoveZ(200000, true));
    EXPECT_TRUE(u500.calls.empty());
    EXPECT_TRUE(stage.MoveZ(300, true));
    EXPECT_EQ(u500.calls, (std::vector<std::string>{"z 300"}));
    int x = 0, y = 0;
    stage.GetPosition(x, y);
    EXPECT_EQ(x, xy_steps_to_microns(1000));
    // The stage's y runs opposite to the table's: 2000 steps come back as a negative number of
    // microns, while x keeps its sign.
    EXPECT_EQ(y, -xy_steps_to_microns(2000));
}

TEST_F(StageStrobeTest, DummyStageAnswersTrueAndLeavesThePositionAlone)
{
    DummyStageControl stage;
    EXPECT_TRUE(stage.Initialise(nullptr));
    EXPECT_TRUE(stage.MoveToPoint(10, 20, false));
    EXPECT_EQ(stage.LastX(), 10);
    int x = -5, y = -6;
    // The dummy remembers the requested target in LastX but does not write to the arguments here,
    // so the caller's values survive.
    stage.GetPosition(x, y);
    EXPECT_EQ(x, -5);
    EXPECT_EQ(y, -6);
    ComputedProfile profile;
    stage.SetProfile(&profile);
    // The profile passed in is not kept, so the dummy never offers one to follow.
    EXPECT_EQ(stage.GetProfile(), nullptr);
    DummyStrobeControl strobe;
    EXPECT_TRUE(strobe.On(20));
    EXPECT_TRUE(strobe.Off());
    EXPECT_EQ(strobe.GetPulseEvery(), -1);
}

TEST_F(StageStrobeTest, MeiStrobeLoadsTheScanSpacingAndPutsTheConfiguredOneBack)
{
    MEIStrobeControl strobe;
    EXPECT_FALSE(strobe.Off());
    // PulseDuration is missing, so this fails; the same object can still be initialised with a
    // complete section afterwards.
    EXPECT_FALSE(
        strobe.Initialise(Section("<Type>MEI</Type><MEI><PulseEvery>100</PulseEvery></MEI>")));
    ASSERT_TRUE(strobe.Initialise(Section("<Type>MEI</Type><MEI><PulseEvery>100</"
                                          "PulseEvery><PulseDuration>5</PulseDuration></MEI>")));
    EXPECT_TRUE(LogHas("Opening MEI Board: 0"));
    // The driver holds the spacing in encoder counts, so the micron values are multiplied by this
    // factor before comparing.
    const int counts = mei_state().countsPerMicron;
    EXPECT_EQ(mei_state().pulseSpacing, 100 * counts);
    EXPECT_TRUE(strobe.On(250));
    EXPECT_EQ(strobe.GetCurrentSpacing(), 250);
    EXPECT_EQ(mei_state().pulseSpacing, 250 * counts);
    EXPECT_TRUE(strobe.Off());
    EXPECT_EQ(strobe.GetCurrentSpacing(), 100);
    EXPECT_EQ(mei_state().pulseSpacing, 100 * counts);
    // A spacing of -1 means no scan-specific value, and the configured 100 stays loaded.
    EXPECT_TRUE(strobe.On(-1));
    EXPECT_EQ(mei_state().pulseSpacing, 100 * counts);
    EXPECT_EQ(strobe.GetPulseEvery(), 100);
    EXPECT_TRUE(strobe.Release());
    // Release succeeds once; with nothing left to release it returns false.
    EXPECT_FALSE(strobe.Release());
}

TEST_F(StageStrobeTest, PsoStrobeSendsItsParameterBlock)
{
    PSOStrobeControl strobe;
    EXPECT_FALSE(strobe.Off()); // not initialised: nothing sent
    EXPECT_TRUE(u500.commands.empty());
    ASSERT_TRUE(strobe.Initialise(Section(
        "<Type>PSO</Type><PSO><PulseEvery>25</PulseEvery><PulseDuration>3</PulseDuration></PSO>")));
    // No BoardNumber is given in the section, so board 0 is opened.
    EXPECT_EQ(u500.opened, 0);
    // Initialise also sets the shared scan resolution from PulseEvery, so one scan line now
    // measures 25 microns.
    EXPECT_EQ(scan_lines_to_microns(1), 25.0);
    EXPECT_TRUE(strobe.On(250));
    EXPECT_EQ(strobe.GetPulseEvery(), 250);
    EXPECT_TRUE(strobe.Off());
    ASSERT_EQ(u500.commands.size(), 2u);
    // Value initialisation zeroes the entries not set below. The spacing is the 250 given to On,
    // not the configured 25, and the configured duration of 3 is sent as 30.
    U500Link::PsoBlock block{};
    block[0] = 1;
    block[3] = 250;
    block[4] = 30;
    for (const RecordingU500::Command& command : u500.commands)
    {
        EXPECT_EQ(command.handle, 7);
        EXPECT_EQ(command.code, 0x40Cu);
        EXPECT_EQ(command.zero, 0);
        EXPECT_EQ(command.block, block);
    }
    // On and Off send the same code and block; only this word tells them apart.
    EXPECT_EQ(u500.commands[0].word, 0x800050u);
    EXPECT_EQ(u500.commands[1].word, 0x400050u);
    EXPECT_TRUE(strobe.Release());
    EXPECT_EQ(u500.closed, 7);
    // The fixture does not reset the scan resolution, so it is set back to 20 here for the tests
    // that follow.
    set_scan_resolution(20);
}

TEST_F(StageStrobeTest, PsoStrobeWithoutItsDeviceOrDurationFails)
{
    PSOStrobeControl strobe;
    // The scan resolution is set before the missing duration is noticed.
    EXPECT_FALSE(
        strobe.Initialise(Section("<Type>PSO</Type><PSO><PulseEvery>30</PulseEvery></PSO>")));
    EXPECT_EQ(scan_lines_to_microns(1), 30.0);
    u500.deviceAvailable = false;
    EXPECT_FALSE(strobe.Initialise(
        Section("<Type>PSO</Type><PSO><BoardNumber>2</BoardNumber><PulseEvery>20</PulseEvery>"
                "<PulseDuration>3</PulseDuration></PSO>")));
    // The requested board number reached the link although the open failed.
    EXPECT_EQ(u500.opened, 2);
    EXPECT_TRUE(LogHas("Could not get handle to U500 PSO Device"));
    set_scan_resolution(20);
}

} // namespace
