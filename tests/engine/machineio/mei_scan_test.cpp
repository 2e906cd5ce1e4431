// Scan moves through the XY-table layer onto the controller's path motion,
// with the trigger pulses.

#include "StageFixture.h"

#include "engine/machineio/legacy/StageDriver.h"

#include <numeric>
#include <vector>

namespace
{

using kyv::sim::Controller;
using stage_test::StageTest;

// Runs scans on the simulated controller and checks the path elements, the trigger pulses and the
// remembered position. A scan is cut into segments, each with its own Z value, and goes out as one
// path motion while pulses fire at a fixed spacing. SetUpScan homes first, then sets the pulse
// spacing and the direction before pulsing starts. The XY layer takes microns and scans along its
// y, which is the controller's axis 0; MEI_xyz_scan takes its target in counts but its step in
// microns.
class MeiScanTest : public StageTest
{
protected:
    void SetUpScan()
    {
        StartMei();
        ASSERT_EQ(xy_home(), 0);
        set_xy_origin(0, 0);
        ASSERT_EQ(MEI_set_pulse_params(0, 10), 0); // 20 counts
        // MEIStartPulsing reads the direction when it is called, so a change of direction takes
        // effect at the next start.
        scan_forward = 1;
        ASSERT_EQ(MEIStartPulsing(), 0);
    }
};

TEST_F(MeiScanTest, AScanWithARemainderEndsWithOneMoreSegmentAtTheTarget)
{
    SetUpScan();
    std::vector<int> z(11);
    // Eleven different heights let each element be matched to its own entry.
    std::iota(z.begin(), z.end(), 100);
    // 1050 microns on the scan axis: 2100 counts in segments of 200.
    ASSERT_EQ(xy_prepare_scan_move(0, 1050, 100, z.data(), static_cast<int>(z.size())), 0);
    const kyv::sim::MotionStartRecord start = Controller().Starts().back();
    EXPECT_EQ(start.type, kMpiMotionTypePath);
    const auto& elements = start.params.pathElements;
    ASSERT_EQ(elements.size(), 11u);
    // The first ten elements end at full segments, 200 to 2000; the last covers the remaining 100
    // counts and is checked separately.
    for (std::size_t i = 0; i + 1 < elements.size(); ++i)
    {
        EXPECT_EQ(elements[i].type, 5);
        EXPECT_EQ(elements[i].flag, 1);
        EXPECT_EQ(elements[i].point[0], 200.0 * (i + 1));
        EXPECT_EQ(elements[i].point[2], -4.0 * z[i]);
    }
    // The flag is 1 while more elements follow and 0 on the last one.
    EXPECT_EQ(elements.back().flag, 0);
    EXPECT_EQ(elements.back().point[0], 2100);
    EXPECT_EQ(elements.back().point[2], -4.0 * z[10]);
    EXPECT_EQ(start.params.pathAttributes[2], -1);
    EXPECT_EQ(Controller().ReportedPosition(0), 2100);
    EXPECT_EQ(Controller().ReportedPosition(2), -4.0 * z[10]);
    EXPECT_EQ(Controller().Pulses().count, 2100 / 20);
    int x = 0;
    int y = 0;
    get_xytable_position(&x, &y);
    EXPECT_EQ(y, 1050);
}

TEST_F(MeiScanTest, ScansNeedAZValueForEverySegmentAndAStep)
{
    SetUpScan();
    std::vector<int> z(10, 0);
    // 1050 in steps of 100 makes eleven segments, one more than the Z values given. The call below
    // is refused for its step of 0.
    EXPECT_EQ(xy_prepare_scan_move(0, 1050, 100, z.data(), 10), -1);
    EXPECT_EQ(xy_prepare_scan_move(0, 1050, 0, z.data(), 10), -1);
    int x = 7;
    int y = 7;
    get_xytable_position(&x, &y);
    EXPECT_EQ(y, 0); // not moved
    // A single short segment still gets one element, ending at the target.
    ASSERT_EQ(MEI_xyz_scan(0, 50, 100, z.data(), 1), 0);
    ASSERT_EQ(Controller().Starts().back().params.pathElements.size(), 1u);
    EXPECT_EQ(Controller().Starts().back().params.pathElements[0].flag, 0);
}

TEST_F(MeiScanTest, ABackwardSwathPutsItsPointsAtDecreasingX)
{
    SetUpScan();
    std::vector<int> z(5, 0);
    // Takes the stage to 1000, from where the backward scan starts.
    ASSERT_EQ(MEI_xyz_scan(0, 1000, 100, z.data(), 5), 0);
    scan_forward = 0;
    ASSERT_EQ(MEIStartPulsing(), 0);
    EXPECT_EQ(Controller().PulseWindow(), (std::vector<std::int32_t>{20, 0, 990, 0, 100}));
    ASSERT_EQ(MEI_xyz_scan(0, 0, 100, z.data(), 5), 0);
    const auto elements = Controller().Starts().back().params.pathElements;
    ASSERT_EQ(elements.size(), 5u);
    EXPECT_EQ(elements[0].point[0], 800);
    EXPECT_EQ(elements[4].point[0], 0);
    // The window begins half a spacing inside the swath: (990 - 10) / 20 + 1 = 50 pulses.
    EXPECT_EQ(Controller().Pulses().count, 50); // 990 down to 10
    ASSERT_EQ(MEIStopPulsing(), 0);
    EXPECT_EQ(Controller().PulseWindow()[0], 0);
}

TEST_F(MeiScanTest, AOneMetreScanGivesOnePulsePerSpacing)
{
    kyv::sim::MotionSimConfig config;
    config.axis[0].maximumLimit = 3000000;
    // The raised limit must be set before the start-up; the target of 2000000 counts needs it.
    Controller().Reset(config);
    SetUpScan();
    std::vector<int> z(1000, 50);
    ASSERT_EQ(MEI_xyz_scan(0, 2000000, 1000, z.data(), 1000), 0);
    EXPECT_EQ(Controller().Pulses().count, 2000000 / 20);
    EXPECT_EQ(Controller().ReportedPosition(0), 2000000);
}

TEST_F(MeiScanTest, ARefusedOrFailedScanLeavesTheRememberedPosition)
{
    SetUpScan();
    std::vector<int> z(11, 0);
    set_xy_limits(0, 1000, 0, 1000);
    // The limits refuse the move with -2, before the controller is asked; a failure in the
    // controller gives -1 instead.
    EXPECT_EQ(xy_prepare_scan_move(0, 5000, 100, z.data(), 11), -2);
    set_xy_limits(0, 100000, 0, 100000);
    // Two appends succeed and the third fails, so the scan breaks off while its path is being
    // built.
    Controller().FailCall("mpiPathAppend", 3, 2);
    EXPECT_EQ(xy_prepare_scan_move(0, 1050, 100, z.data(), 11), -1);
    int x = 0;
    int y = 0;
    get_xytable_position(&x, &y);
    EXPECT_EQ(y, 0);
}

} // namespace
