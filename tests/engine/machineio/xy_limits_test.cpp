// The limit finder, the dual-line positions and the emergency-stop counter
// go_home shares with the system state.

#include "StageFixture.h"

#include "engine/frame/legacy/config/OlderConfig.h"
#include "engine/machineio/legacy/XyLimitFinder.h"
#include "engine/machineio/legacy/XyLinePositions.h"
#include "engine/machineio/links/MachineIOForFrame.h"
#include "engine/machineio/links/StageServicesLink.h"
#include "engine/machineio/links/XyMenuLink.h"
#include "tools/roadworld/ConsoleCapture.h"

#include <algorithm>
#include <functional>

namespace
{

using stage_test::StageTest;

// Tests the search for the table's travel limits, the two remembered line positions and the repeat
// of a homing when an emergency stop is counted during it. The fixture captures console output and
// installs links that record board lines and fiducials and let a test act in the middle of a
// homing. Limits and line positions live in shared state and in the parameter file, so the tests
// clear the state and load the file to show that the values were really saved.
class BoardLineRecorder : public XyMenuLink
{
public:
    void SetBoardLine(int dx, int dy, int mode) override { lines.push_back({dx, dy, mode}); }
    std::vector<std::array<int, 3>> lines;
};

// Sleeps on the test clock; the first pause of a homing attempt can run an
// action (an emergency stop entered while go_home homes).
class PausingServices : public StageServicesLink
{
public:
    std::optional<int> GotoFiducial(int n) override
    {
        fiducials.push_back(n);
        return 0;
    }
    void SleepSeconds(double seconds) override
    {
        // The action is taken out before it is run, so it happens once: a second homing attempt,
        // or a sleep within the action, does not start it again.
        if (seconds == 0.1 && duringHoming)
            std::exchange(duringHoming, nullptr)();
        StageServicesLink::SleepSeconds(seconds);
    }
    std::function<void()> duringHoming;
    std::vector<int> fiducials;
};

class XyLimitsTest : public StageTest
{
protected:
    std::filesystem::path Parms() const { return Zqx() / "data" / "xy_parms.txt"; }

    bool Printed(const std::string& text) const
    {
        const auto& lines = console.Lines();
        return std::any_of(lines.begin(), lines.end(),
                           [&](const std::string& line)
                           { return line.find(text) != std::string::npos; });
    }
    // Counts lines that contain the text, not occurrences: a line holding it twice counts once.
    long Count(const std::string& text) const
    {
        const auto& lines = console.Lines();
        return std::count_if(lines.begin(), lines.end(),
                             [&](const std::string& line)
                             { return line.find(text) != std::string::npos; });
    }

    // The recorders come before their installations, so they are still alive when the
    // installations are destroyed.
    kyv::testing::ConsoleCapture console;
    BoardLineRecorder menu;
    PausingServices services;
    LinkInstallation<XyMenuLink> menuInstalled_ = install_xy_menu_link(menu);
    LinkInstallation<StageServicesLink> servicesInstalled_ = install_stage_services_link(services);
};

TEST_F(XyLimitsTest, TheLimitFinderFindsTheTravelOrderedAndKeepsItInTheFile)
{
    // The switches are set in counts, two to a micron: 400000 puts the far X edge near 200000
    // microns. The reset comes before StartMei, so the controller starts with these limits.
    kyv::sim::MotionSimConfig config;
    config.axis[0].maximumLimit = 400000;
    config.axis[1].maximumLimit = 300000;
    kyv::sim::Controller().Reset(config);
    StartMei();
    older_config().xyLimitSetting = 0;

    find_xytable_limits();

    const int* l = xy_stage_limits().values;
    // The far edges are the configured switches (two counts a micron, from
    // the home trigger), the near ones the home corner.
    EXPECT_EQ(l[0], 0);
    // The order is minimum X, maximum X, minimum Y, maximum Y. X runs up from 0 while Y runs down
    // from 0, so the near edges are the first and the last value.
    EXPECT_EQ(l[3], 0);
    EXPECT_GT(l[1], 195000);
    EXPECT_LE(l[1], 203000);
    EXPECT_LT(l[2], -1000);
    EXPECT_GT(l[2], -6000);
    EXPECT_TRUE(Printed("Stage 6a Min X"));
    EXPECT_EQ(services.fiducials, std::vector<int>{1});
    // The table cannot be sent past what was found.
    EXPECT_EQ(xy_limits_enabled(), 1);
    // The limits themselves are allowed; one micron beyond the maximum X is refused.
    EXPECT_EQ(xy_check_limits(l[1] + 1, l[2]), 0);
    EXPECT_EQ(xy_check_limits(l[0], l[3]), 1);

    const StageLimits found = xy_stage_limits();
    // Memory is cleared so that the comparison below can only pass with values from the file,
    // which the finder wrote without a separate save.
    xy_stage_limits() = StageLimits{};
    set_xy_limits(0, 0, 0, 0);
    ASSERT_EQ(load_xy_parms(), 1);
    EXPECT_TRUE(std::equal(std::begin(found.values), std::begin(found.values) + 4,
                           xy_stage_limits().values));
    EXPECT_NE(kyv::testing::TempDrives::ReadFile(Parms()).find("stage_limits"), std::string::npos);
}

TEST_F(XyLimitsTest, LinePositionsAreTheRememberedPositionAndTheirOffsetGoesToTheRun)
{
    // Called three times because the warning is printed for the first two calls only; no board
    // line is sent in any of them.
    put_line_position(1);
    put_line_position(1);
    put_line_position(1);
    EXPECT_EQ(Count("Dual line positions not set"), 2); // then silently
    EXPECT_TRUE(menu.lines.empty());
    EXPECT_EQ(check_dual_line_setup(), 1);

    set_xytable_position(1000, 2000);
    set_line_position(1);
    set_xytable_position(1000, 2000);
    set_line_position(2);
    EXPECT_EQ(check_dual_line_setup(), 1); // equal positions are no dual-line set-up
    set_xytable_position(301000, 2500);
    set_line_position(2);
    set_line_position(3); // no such line
    EXPECT_EQ(check_dual_line_setup(), 0);
    EXPECT_EQ(xy_line_positions().x[1], 301000);

    put_line_position(2);
    ASSERT_EQ(menu.lines.size(), 1u);
    EXPECT_EQ(menu.lines[0], (std::array<int, 3>{300000, 500, 2}));
    EXPECT_TRUE(Printed("SetLinePosition 300000 500 2"));

    ASSERT_EQ(save_xy_parms(), 0);
    // Clears the positions in memory, so the values checked next must come from the saved file.
    xy_line_positions() = LinePositions{};
    ASSERT_EQ(load_xy_parms(), 1);
    EXPECT_EQ(xy_line_positions().x[1], 301000);
    EXPECT_EQ(xy_line_positions().y[1], 2500);
}

TEST_F(XyLimitsTest, AnEmergencyStopCountedWhileGoHomeHomesMakesItHomeAgain)
{
    StartMei();
    kyv::machineio::MachineLinkForControl machine;
    // Raises the count during the first homing, as an emergency stop would. go_home sees the count
    // change and homes again; the action is gone by then, so the second homing stands.
    services.duringHoming = [&machine]
    { machine.SetEmergencyStopCount(machine.EmergencyStopCount() + 1); };
    EXPECT_EQ(go_home(1, nullptr), 0);
    EXPECT_EQ(get_xy_estop_count(), 1);
    EXPECT_EQ(machine.EmergencyStopCount(), 1);
    EXPECT_EQ(kyv::sim::Controller().AbsolutePositionSets(), 2); // homed twice
    EXPECT_EQ(get_xy_home_status(), 0);
}

} // namespace
