// The bridge check across a gap between leads (line method in both
// directions, the paste types' allowance, clipping), the 'w' entry's
// threshold, and the twin-band filters.

#include "ComponentsFixture.h"

#include "engine/components/boxes/ErrorBoxes.h"
#include "engine/components/entries/BridgeCheckEntry.h"
#include "engine/components/entries/TwinBandFilters.h"
#include "engine/components/leadrow/SoicBridgeCheck.h"
#include "engine/image/legacy/profiles/ProfileFilters.h"
#include "engine/inspection/legacy/board/ScanContext.h"

#include <numeric>
#include <vector>

namespace
{

class BridgeCheck : public ComponentsTest
{
protected:
    void SetUp() override
    {
        ComponentsTest::SetUp();
        scan_context().road.component.type = "s16";
        clear_error_boxes();
    }
    void TearDown() override
    {
        scan_context().road.component.type.clear();
        scan_context().road.dispatch.geometry = CurTypeGeometry{};
        ComponentsTest::TearDown();
    }
    void Paint(int x1, int y1, int x2, int y2, int v)
    {
        for (int y = y1; y <= y2; ++y)
            for (int x = x1; x <= x2; ++x)
                red_[static_cast<std::size_t>(y * width_ + x)] = static_cast<unsigned char>(v);
    }
};

TEST_F(BridgeCheck, EveryColumnMustHoldSolder)
{
    // A 6 x 20 gap box (tall, so columns are scanned) with solder across.
    Paint(40, 50, 46, 51, 220);
    EXPECT_EQ(soic_bridge_check(40, 40, 46, 60, 160, 0, -1, 0), 1);
    EXPECT_EQ(error_boxes().count, 1);
    EXPECT_STREQ(error_boxes().boxes[0].label.data(), "Bridge");
    Paint(43, 40, 43, 60, 30); // one dark column
    EXPECT_EQ(soic_bridge_check(40, 40, 46, 60, 160, 0, -1, 0), 0);
    // The same box scanned by rows: most rows hold no solder.
    Paint(40, 50, 46, 51, 220);
    EXPECT_EQ(soic_bridge_check(40, 40, 46, 60, 160, 0, 0, 0), 0);
    // A wide 20 x 6 box: rows are scanned.
    Paint(60, 10, 61, 16, 220);
    EXPECT_EQ(soic_bridge_check(50, 10, 70, 16, 160, 0, -1, 0), 1);
}

TEST_F(BridgeCheck, ClippedBoxesAndBoxesOutside)
{
    Paint(0, 50, 4, 51, 220);
    EXPECT_EQ(soic_bridge_check(-5, 40, 4, 60, 160, 0, -1, 0), 1) << "clipped, not rejected";
    EXPECT_EQ(soic_bridge_check(width_, 50, width_ + 10, 56, 160, 0, -1, 0), 0);
    EXPECT_EQ(soic_bridge_check(-20, -20, -1, -1, 160, 0, -1, 0), 0);
}

TEST_F(BridgeCheck, EntryThresholdFromProcsOne)
{
    EXPECT_EQ(bridge_entry_threshold(90), 160);
    EXPECT_EQ(bridge_entry_threshold(300), 250);
    EXPECT_EQ(bridge_entry_threshold(120), 120);
    // 'w' on a box whose solder is 200 bright: bridged at 160, not at 250.
    Paint(40, 50, 46, 51, 200);
    AlgResults r{};
    scan_context().road.dispatch.geometry.camdata[0] = 90;
    EXPECT_EQ(soic_bridge_check_entry(40, 40, 46, 60, 0, 0, r), 1);
    EXPECT_EQ(r[kResultBridging], 1);
    EXPECT_EQ(r[kResultPresence], 200);
    scan_context().road.dispatch.geometry.camdata[0] = 300;
    EXPECT_EQ(soic_bridge_check_entry(40, 40, 46, 60, 0, 0, r), 0);
    EXPECT_EQ(r[kResultBridging], 0);
}

TEST_F(BridgeCheck, TwinBandFilters)
{
    std::vector<int> profile(40);
    std::iota(profile.begin(), profile.end(), 3);
    std::vector<int> out(40, -1), plain(40, -1);
    EXPECT_EQ(box_filter_with_gap(out.data(), profile.data(), 0, 40, 3, 0),
              box_filter(plain.data(), profile.data(), 0, 40, 6));
    EXPECT_EQ(out, plain);
    EXPECT_EQ(box_filter_with_gap(out.data(), profile.data(), 2, 30, 1, 5), 0);
    EXPECT_TRUE(std::equal(profile.begin() + 2, profile.begin() + 30, out.begin() + 2));

    // Two bright bands of 3 at 10 and 20 around a dark middle.
    std::fill(profile.begin(), profile.end(), 10);
    for (int i : {10, 11, 12, 20, 21, 22})
        profile[static_cast<std::size_t>(i)] = 100;
    int extreme = 0;
    const int at = find_twin_band(out.data(), profile.data(), 0, 40, 3, 10, 1, &extreme);
    EXPECT_EQ(at, 1100); // window start 10, reported at its centre 11
    EXPECT_EQ(extreme, 300 + 300 - 30);
}

} // namespace
