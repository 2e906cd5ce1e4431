// The joint check of a soldered chip (fills of the joint windows, their
// slide outward, failed joints and presence) on painted chips with fillets,
// and the bridge trace from a joint.

#include "ChipTypeLibrary.h"

#include "engine/board/legacy/library/DeviceTypeAccessors.h"
#include "engine/components/joints/BridgeTracking.h"
#include "engine/components/joints/ChipJointsPost.h"
#include "engine/inspection/legacy/board/ScanContext.h"

#include "platform/sim/scene/PartPainter.h"
#include "tools/roadworld/ConsoleCapture.h"

#include <algorithm>

namespace
{

using kyv::sim::PaintedChip;
using kyv::sim::PaintedChipFillet;
using kyv::sim::PartPainter;

// The chip tests' picture height.
constexpr int kPictureHeight = 260;
constexpr int kJointThreshold = 150;

// A type of that name whose THRESH value 1 (parameter 97, the line's fifth
// number: the joint limit) is limit.
void LoadJointType(const std::string& name, int limit)
{
    std::ofstream("data/dizovid.dat", std::ios::binary)
        << "DEVICE " << name << "\nSEARCH 100 200\nBODY 1 2 3 4 5 6\nTHRESH 10 20 30 40 " << limit
        << " 60 70 80 90 95 11 12\n\n";
    forget_current_database();
    ASSERT_EQ(load_library_file("data/dizovid.dat"), 1);
    ASSERT_GE(select_type(name.c_str()), 0);
    int p97 = 0, p98 = 0, p99 = 0, p28 = 0, p29 = 0;
    get_cur_dev_thresh_set1(&p97, &p98, &p99, &p28, &p29);
    ASSERT_EQ(p97, limit);
}

// A chip along x (ends left and right, a part at 90 degrees) centred at
// (100, 60), 40 long, wide enough that its terminations cover the joint
// windows' rows: the windows are x 60..79 (first) and 120..139 (second),
// rows 50..69, 400 pixels each.
const PaintedChip kChip{100, 60, 40, 44, 6, 0, 0, 0, true, 0};

// A fillet whose joint pixels fill `length` columns by `rows` rows of its
// window (the first against the chip, the second against the window's
// outer edge and one column beyond it), reaching two rows below the window,
// so that the window thinning leaves it whole.
PaintedChipFillet FirstFillet(int length, int rows)
{
    return {static_cast<double>(length), rows + 2.0, 0, 11 - rows / 2.0};
}
PaintedChipFillet SecondFillet(int length, int rows)
{
    return {length + 2.0, rows + 2.0, 20.0 - length, 11 - rows / 2.0};
}

class ChipJointsPost : public ChipTypeTest
{
protected:
    void SetUp() override
    {
        ChipTypeTest::SetUp();
        CurTypeGeometry& g = scan_context().road.dispatch.geometry;
        g = CurTypeGeometry{};
        g.bodyLengthX = 40;
        g.bodyLengthY = 44;
        g.pads = {20, 20, 0, 0, 0};
        g.ledsOn = 1; // the grey image
    }
    void TearDown() override
    {
        scan_context().road.dispatch.geometry = CurTypeGeometry{};
        vram_cache = nullptr;
        ChipTypeTest::TearDown();
    }

    void Paint(const PartPainter& painter) { painter.Paint(red_.data(), width_); }

    int Inspect(const std::string& type, AlgResults& results)
    {
        return chip_joint_inspect_post(type, 60, 40, 140, 80, kJointThreshold, 90, 0, results);
    }
};

TEST_F(ChipJointsPost, FillsBelowTheLimitAreFailedJointsAndAMissingChip)
{
    struct Fill
    {
        int length, rows;
    };
    // 238, 320 and 156 of 400 pixels: fills 59, 80 and 39; 240 and 160 are
    // the limit of 60 and two thirds of it.
    const Fill f59{14, 17}, f80{16, 20}, f39{12, 13}, f60{15, 16}, f40{10, 16};
    struct Case
    {
        const char* type;
        Fill first, second;
        int failed, presence;
    };
    const Case cases[] = {
        {"b0805", f59, f80, 1, 77}, {"b0805", f80, f59, 1, 77}, {"r0805", f39, f39, 2, 0},
        {"c0805", f39, f39, 2, 0},  {"b0805", f39, f39, 2, 77}, {"r0805", f80, f80, 0, 77},
        {"r0805", f39, f80, 1, 77}, {"r0805", f59, f39, 2, 77}, {"r0805", f60, f60, 0, 77},
        {"r0805", f40, f39, 2, 77}, {"r0805", f39, f40, 2, 77},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.type);
        LoadJointType(c.type, 60);
        Paint(PartPainter(width_, height_)
                  .AddChip(kChip)
                  .AddFillets(kChip, FirstFillet(c.first.length, c.first.rows),
                              SecondFillet(c.second.length, c.second.rows)));
        AlgResults results{};
        results[kResultPresence] = 77;
        EXPECT_EQ(Inspect(c.type, results), c.failed);
        EXPECT_EQ(results[kResultSolderJoint], c.failed);
        EXPECT_EQ(results[kResultPresence], c.presence);
    }
}

TEST_F(ChipJointsPost, ATypeWithoutPadLengthsIsNotInspected)
{
    LoadJointType("r0805", 60);
    scan_context().road.dispatch.geometry.pads[1] = 0;
    AlgResults results{};
    results[kResultSolderJoint] = 5;
    EXPECT_EQ(Inspect("r0805", results), 0);
    EXPECT_EQ(results[kResultSolderJoint], 5);
    EXPECT_EQ(results[kResultPresence], 0);
}

TEST_F(ChipJointsPost, OnlyAShortWindowWithAPadOffsetSlidesOutward)
{
    // The first joint lies 8 pixels outward of its window (12 of its 20
    // columns inside), the second fills its window.
    const PaintedChipFillet outward{20, 24, 8, 0};
    struct Case
    {
        int padOffsetY, limit, failed;
    };
    const Case cases[] = {
        {0, 60, 1}, // shift 0 at 90 degrees: never slid, fill 55 fails
        {8, 60, 0}, // slid outward to its best place
        {8, 50, 0}, // 55 is above the limit: not slid, passes as it stands
    };
    for (const Case& c : cases)
    {
        LoadJointType("r0805", c.limit);
        scan_context().road.dispatch.geometry.pads[3] = c.padOffsetY;
        Paint(PartPainter(width_, height_)
                  .AddChip(kChip)
                  .AddFillets(kChip, outward, SecondFillet(20, 20)));
        AlgResults results{};
        EXPECT_EQ(Inspect("r0805", results), c.failed) << c.padOffsetY << " " << c.limit;
    }
}

TEST_F(ChipJointsPost, WindowsSlideToTheirBestPlaceWithinTheShift)
{
    // A block of joint pixels 20 x 20 at (52, 50) or its mirror images; the
    // window holds 12 of its columns or rows.
    struct Case
    {
        char direction;
        int bx, by, bw, bh;
        JointWindow window;
        int shift, limit, fill;
    };
    const Case cases[] = {
        {'w', 52, 50, 20, 20, {60, 50, 80, 70}, 0, 60, 60},
        {'w', 52, 50, 20, 20, {60, 50, 80, 70}, 8, 60, 95},
        {'w', 52, 50, 20, 20, {60, 50, 80, 70}, 8, 59, 60},
        {'e', 128, 50, 20, 20, {120, 50, 140, 70}, 8, 60, 95},
        {'n', 60, 22, 20, 20, {60, 30, 80, 50}, 8, 60, 95},
        {'s', 60, 58, 20, 20, {60, 50, 80, 70}, 8, 60, 95},
        // A window of 60 columns and a shift of 10: the profile holds 64
        // entries, 4 places (the block's place, 4 on, is beyond them).
        {'e', 64, 50, 60, 20, {60, 50, 120, 70}, 10, 99, 98},
        // The profile's runs reach beyond the image's edge.
        {'w', 0, 50, 6, 20, {4, 50, 24, 70}, 8, 60, 30},
        // Nothing of the window inside the image.
        {'w', 0, 50, 6, 20, {-20, 50, 0, 70}, 8, 60, 0},
        {'s', 0, 50, 6, 20, {10, kPictureHeight, 30, kPictureHeight + 20}, 8, 60, 0},
    };
    for (const Case& c : cases)
    {
        std::fill(red_.begin(), red_.end(), 0);
        Rect(c.bx, c.by, c.bx + c.bw - 1, c.by + c.bh - 1, 255);
        EXPECT_EQ(measure_joint_window(vram, c.window, c.direction, c.shift, kJointThreshold,
                                       c.limit, false),
                  c.fill)
            << c.direction << " shift " << c.shift << " at " << c.window.x0 << "," << c.window.y0;
    }
}

TEST_F(ChipJointsPost, DarkJointsAndTheirThinning)
{
    // t < 0: pixels below -t are joint pixels; the thinning lifts the edge
    // pixels whose right or lower neighbour is none to -t + 1.
    std::fill(red_.begin(), red_.end(), 200);
    Rect(10, 10, 19, 19, 40);
    EXPECT_EQ(count_box_pixels(vram, 0, 0, 40, 40, -100, false), 100);
    EXPECT_EQ(thin_joint_window(vram, 0, 0, 40, 40, -100), 19);
    EXPECT_EQ(Grey(19, 10), 101);
    EXPECT_EQ(Grey(10, 19), 101);
    EXPECT_EQ(Grey(18, 18), 40);
    EXPECT_EQ(count_row_run(vram, -5, 12, 20, -100), 5);
    EXPECT_EQ(count_column_run(vram, 11, 15, 500, -100), 4);
}

class BridgeTrace : public ChipJointsPost
{
protected:
    void SetUp() override
    {
        ChipJointsPost::SetUp();
        cache_.assign(red_.size(), 0);
        vram_cache = cache_.data();
        // A bright board; the joint and any bridge dark on both images.
        std::fill(red_.begin(), red_.end(), 200);
        std::fill(green_.begin(), green_.end(), 180);
    }
    void Dark(int x1, int y1, int x2, int y2)
    {
        Rect(x1, y1, x2, y2, 40);
        for (int y = y1; y <= y2; ++y)
            std::fill_n(green_.begin() + y * width_ + x1, x2 - x1 + 1, 30);
    }

    std::vector<unsigned char> cache_;
};

TEST_F(BridgeTrace, ABorderLeavingTheJointsSideIsABridge)
{
    // The right joint of a chip at (90..109, 56..64); its trace box from
    // column 100 to 150, rows 40..80, stops at rows 55 and 65.
    Dark(90, 56, 109, 64);
    EXPECT_EQ(track_bridge(100, 40, 150, 80, 55, 65, 'e', 100), 0);
    Dark(110, 55, 170, 59);
    EXPECT_EQ(track_bridge(100, 40, 150, 80, 55, 65, 'e', 100), 2);
    // The trace runs over max(vram, vram2): a bridge dark on one image only
    // is none.
    Rect(110, 55, 170, 59, 200);
    EXPECT_EQ(track_bridge(100, 40, 150, 80, 55, 65, 'e', 100), 0);
}

TEST_F(BridgeTrace, BoxesWithoutAreaMakeNoWalk)
{
    Dark(90, 56, 109, 64);
    Dark(110, 55, 170, 59);
    kyv::testing::ConsoleCapture console;
    EXPECT_EQ(track_bridge(100, 40, 100, 80, 55, 65, 'e', 100), 0);
    EXPECT_TRUE(console.Lines().empty());
    EXPECT_EQ(track_bridge(150, 40, 100, 80, 55, 65, 'e', 100), 0);
    ASSERT_EQ(console.Lines().size(), 1u);
    EXPECT_NE(console.Lines()[0].find("Warning: blob tracking failure at (150, 40) -> ( 100, 80)"),
              std::string::npos);
}

TEST_F(BridgeTrace, AWaveBridgeFromAPaintedChipsJoint)
{
    // Dark fillets on a bright board (the thresholded joints of a wave
    // board), the second one bridged to a neighbour's pad on the right.
    const PaintedChip chip{100, 60, 40, 20, 6, 0, 0, 0, true, 0};
    const PaintedChipFillet fillet{10, 16, 0, 0};
    PartPainter painter(width_, height_, 200);
    painter.AddChip(chip).AddFillets(chip, fillet, fillet, 40);
    painter.Paint(red_.data(), width_);
    painter.Paint(green_.data(), width_);
    kyv::testing::ConsoleCapture console;
    // Box of the part, leads 10 x 16, joints at x 75 and 125.
    EXPECT_EQ(check_chip_joint_bridges(60, 40, 150, 80, 10, 16, 75, 60, 125, 60, 90, 100), 0);
    painter.AddBridge(130, 62, 190, 62, 4, 40);
    painter.Paint(red_.data(), width_);
    painter.Paint(green_.data(), width_);
    EXPECT_EQ(check_chip_joint_bridges(60, 40, 150, 80, 10, 16, 75, 60, 125, 60, 90, 100), 2);
    EXPECT_FALSE(console.Lines().empty());
    EXPECT_NE(console.Lines().back().find("potential bridge on right joint"), std::string::npos);
}

} // namespace
