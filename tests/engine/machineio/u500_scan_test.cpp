// The U500 scan, Z axis and digital I/O ports on the simulated board.

#include "StageFixture.h"

#include "engine/machineio/legacy/StageDriver.h"
#include "engine/machineio/legacy/u500/U500DriverState.h"
#include "engine/machineio/links/ReadyQueueLink.h"

#include <vector>

namespace
{

using kyv::sim::U500Board;
using kyv::sim::U500Call;
using stage_test::StageTest;

// Tests the U500 scan, which cuts an X move into linear segments that follow a Z profile, along
// with plain Z moves and the digital I/O ports. Scans start from a homed table, because homing
// gives the Z reference that the profile is measured against. The tests then read the segments and
// switch calls back from the simulated board's record and compare them in counts and in order.
constexpr int kScanLinearMove = 42;

struct RecordingQueue : ReadyQueueLink
{
    void Pause() override { events.push_back("pause"); }
    void Resume() override { events.push_back("resume"); }
    std::vector<std::string> events;
};

class U500ScanTest : public StageTest
{
protected:
    U500ScanTest()
    {
        // The home position must be set before the board is started and homed. Homing then makes
        // 2000 the Z reference, the same height FlatZ uses, so a flat profile has offset 0.
        kyv::sim::U500SimConfig config;
        config.home[2] = 2000; // the Z reference after homing
        U500Board().Reset(config);
    }
    void StartAndHome()
    {
        StartU500();
        ASSERT_EQ(u500_home(HOME_ALL), 0);
    }
    // The X and Z distances of the scan's segments (ordinal 42).
    static std::vector<std::pair<int, int>> Segments()
    {
        std::vector<std::pair<int, int>> segments;
        // Value 1 is the X distance and value 3 the Z distance; value 0 holds the axis mask.
        for (const U500Call& call : U500Board().Calls(kScanLinearMove))
            segments.emplace_back(static_cast<int>(call.values[1]),
                                  static_cast<int>(call.values[3]));
        return segments;
    }
    std::vector<int> FlatZ(int count) { return std::vector<int>(count, 2000); }
    static int RunCommandU500Init()
    {
        return stage_test::RunCommand(u500_command, {"u500", "init", "0x300", "5", "fw", "param"});
    }
};

// Targets are steps, the segment length microns (2 steps each), and every X
// distance reaches the board in counts (5 per step).
TEST_F(U500ScanTest, SegmentsCoverTheDistanceAndEndAtTheTarget)
{
    struct Case
    {
        const char* what;
        int distance; // steps
        int stepMicrons;
        std::vector<int> counts;
    };
    // 100 microns are 200 steps or 1000 counts. So 2100 steps make ten full segments and one of
    // 100 steps, 500 counts. Going backwards, the sign comes from the distance; the sign of the
    // segment length makes no difference.
    const Case cases[] = {
        {"1000 microns by 100", 2000, 100, std::vector<int>(10, 1000)},
        {"1050 microns by 100", 2100, 100,
         []
         {
             std::vector<int> c(10, 1000);
             c.push_back(500);
             return c;
         }()},
        {"backwards", -600, 100, {-1000, -1000, -1000}},
        {"negative step backwards", -600, -100, {-1000, -1000, -1000}},
    };
    for (const Case& c : cases)
    {
        stage_test::ResetStageModules();
        // Empties the call record too, so Segments returns just this case's scan.
        U500Board().Reset();
        StartAndHome();
        // One value more than there are segments, since the first value belongs to the start and
        // is not used.
        const std::vector<int> z = FlatZ(static_cast<int>(c.counts.size()) + 1);
        ASSERT_EQ(
            u500_scan_move(c.distance, 0, c.stepMicrons, z.data(), static_cast<int>(z.size())), 0)
            << c.what;
        std::vector<int> counts;
        for (const auto& [x, dz] : Segments())
            counts.push_back(x);
        EXPECT_EQ(counts, c.counts) << c.what;
        ASSERT_EQ(u500_wait(), 0);
        EXPECT_EQ(U500Board().Position(0), c.distance) << c.what;
    }
}

TEST_F(U500ScanTest, TheSwitchesFrameTheSegmentsAndTheReadyQueuePausesAroundEach)
{
    StartAndHome();
    RecordingQueue queue;
    auto installed = install_ready_queue_link(queue);
    const std::vector<int> z = FlatZ(3);
    // Marks the end of the start-up and homing calls, so the comparison begins with the scan's own
    // first call.
    const std::size_t before = U500Board().Calls().size();
    ASSERT_EQ(u500_scan_move(400, 0, 100, z.data(), 3), 0);
    std::vector<std::string> order;
    const auto calls = U500Board().Calls();
    // Calls 44 (the status read) and 57 are left out. Of the others the first value is kept,
    // except for the linear moves, which are listed by ordinal alone.
    for (std::size_t i = before; i < calls.size(); ++i)
        if (calls[i].ordinal != 44 && calls[i].ordinal != 57)
            order.push_back(std::to_string(calls[i].ordinal) +
                            (calls[i].values.empty() || calls[i].ordinal == kScanLinearMove
                                 ? ""
                                 : " " + std::to_string(static_cast<int>(calls[i].values[0]))));
    // 400 steps make two segments. Output 79 is cleared first and set just before segment one; 34
    // goes back to 0 before the last segment, not after it, and 79 is cleared at the end.
    EXPECT_EQ(order, (std::vector<std::string>{"79 0", "43 160000", "34 1", "79 1", "42", "34 0",
                                               "42", "79 0"}));
    EXPECT_EQ(queue.events, (std::vector<std::string>{"pause", "resume", "pause", "resume"}));
    // Mask 5 is bits 0 and 2; Y takes no part in the scan.
    EXPECT_EQ(U500Board().Calls(kScanLinearMove)[0].values[0], 5); // X and Z
}

TEST_F(U500ScanTest, ZFollowsSmallStepsAndHoldsOnLargeJumps)
{
    StartAndHome();
    ASSERT_EQ(u500_state().zReference, 2000);
    // Against the reference 2000 the offsets are 50, 200 and 120. A held segment does not update
    // the last offset, so the third is measured from 50, not from 200.
    const int z[4] = {9999, 2050, 2200, 2120};
    ASSERT_EQ(u500_scan_move(600, 0, 100, z, 4), 0);
    const auto segments = Segments();
    ASSERT_EQ(segments.size(), 3u);
    EXPECT_EQ(segments[0].second, 50); // z_values[0] is not used
    EXPECT_EQ(segments[1].second, 0);  // 150 from the last offset: held
    EXPECT_EQ(segments[2].second, 70); // 120 - 50
    EXPECT_EQ(u500_state().lastZOffset, 120);
    ASSERT_EQ(u500_home(HOME_Z), 0);
    // Homing Z makes the old offset meaningless, so the next scan must start from 0 again.
    EXPECT_EQ(u500_state().lastZOffset, 0);
}

// A Z step of 99 either way is made, one of 100 is held.
TEST_F(U500ScanTest, ZStepsBelow100AreMadeAnd100IsHeld)
{
    StartAndHome();
    // Offsets 99, 199 and 0: the steps are 99, then 100 (held, so 99 stays the last offset), then
    // 0 - 99 = -99.
    const int z[4] = {9999, 2099, 2199, 2000};
    ASSERT_EQ(u500_scan_move(600, 0, 100, z, 4), 0);
    const auto segments = Segments();
    ASSERT_EQ(segments.size(), 3u);
    EXPECT_EQ(segments[0].second, 99);
    EXPECT_EQ(segments[1].second, 0);
    EXPECT_EQ(segments[2].second, -99);
}

TEST_F(U500ScanTest, AShortZArrayIsRefusedBeforeAnythingMoves)
{
    StartAndHome();
    const std::vector<int> z = FlatZ(10); // 10 segments need 11 values
    EXPECT_EQ(u500_scan_move(2000, 0, 100, z.data(), 10), -1);
    EXPECT_EQ(u500_scan_move(2000, 0, 100, nullptr, 0), -1);
    // A segment length of 0 would give no usable segment count, so it is refused like a short or
    // null array.
    EXPECT_EQ(u500_scan_move(2000, 0, 0, z.data(), 10), -1);
    EXPECT_TRUE(U500Board().Calls(kScanLinearMove).empty());
    // Output 79 was not touched either, so the arguments are checked before the scan switches
    // anything.
    EXPECT_EQ(U500Board().CallCount(79), 0);
}

TEST_F(U500ScanTest, ZMovesNeedTheZAxis)
{
    // Init alone leaves the drives off, so Z is not available yet.
    ASSERT_EQ(RunCommandU500Init(), 1);
    EXPECT_EQ(u500_z_move_abs(100), -1);
    EXPECT_EQ(u500_z_set_motion(5.0), -1);
    // Starts at 7 to show that both limits are set to 0 even when the search is refused.
    int low = 7;
    int high = 7;
    EXPECT_EQ(u500_find_z_limits(&low, &high), -1);
    EXPECT_EQ(low, 0);
    EXPECT_EQ(high, 0);

    // Enabling the drives is enough to make Z usable; no homing is needed for these moves.
    ASSERT_EQ(u500_enable_retry(1), 0);
    EXPECT_EQ(u500_z_set_speed(25000), 25000);
    ASSERT_EQ(u500_z_move_abs(300), 0);
    // The speed set above goes to the board as the feed of the Z move.
    EXPECT_EQ(U500Board().Calls(43).back().values[0], 25000);
    ASSERT_EQ(u500_wait(), 0);
    int z = 0;
    ASSERT_EQ(u500_z_position(&z), 0);
    EXPECT_EQ(z, 300);
    EXPECT_EQ(u500_find_z_limits(&low, &high), -1);
    // The search goes up 500 at a time and gives up after 100 moves with -1. The high value it
    // leaves is 49500, one step short of 50000.
    EXPECT_EQ(high, 500 * 100 - 500); // the simulated Z has no limit: 100 moves
}

TEST_F(U500ScanTest, DigitalIoPortsWriteTheComplementAndReadPortZero)
{
    // Configuring needs an open board, while the read below already succeeds without one.
    EXPECT_EQ(u500_io_configure(), -1);
    unsigned char byte = 255;
    EXPECT_EQ(u500_io_read(&byte), 0);
    ASSERT_EQ(RunCommandU500Init(), 1);
    EXPECT_EQ(u500_io_configure(), 0);
    EXPECT_EQ(U500Board().Calls(128).size(), 3u);
    EXPECT_EQ(u500_io_write(1, 0x0f), 0);
    // Port 1 is register 2 here, and 0x0f arrives as its complement 0xf0. Reads are not
    // complemented: 0x5a comes back as 0x5a.
    EXPECT_EQ(kyv::sim::PortBoard().Register(2), 0xf0);
    kyv::sim::PortBoard().SetInput(0, 0x5a);
    EXPECT_EQ(u500_io_read(&byte), 0);
    EXPECT_EQ(byte, 0x5a);
}

} // namespace
