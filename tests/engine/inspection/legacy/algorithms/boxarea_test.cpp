// Box area ('a') and circular region ('k'): the area figure and its
// offsets, the three counts, the ring and body brightness decisions, the
// colour and segment profiles, and the work buffers.

#include "ColourPlanesFixture.h"

#include "engine/inspection/legacy/algorithms/AlgorithmEntriesForEngine.h"
#include "engine/inspection/legacy/algorithms/Dispatch.h"
#include "engine/inspection/legacy/boxarea/BoxArea.h"
#include "engine/inspection/legacy/boxarea/CircularRegion.h"
#include "engine/inspection/legacy/boxarea/ColourBoxProfiles.h"
#include "engine/inspection/legacy/boxarea/RowProfileBuffers.h"
#include "engine/inspection/legacy/paste2d/Paste2d.h"

#include "engine/board/legacy/TruncateToInt.h"
#include "engine/paste/calibration/Scales.h"

#include <cmath>

class BoxAreaTest : public ColourPlanesFixture
{
protected:
    void SetUp() override
    {
        ColourPlanesFixture::SetUp();
        Geometry() = CurTypeGeometry{};
    }
    void TearDown() override
    {
        Geometry() = CurTypeGeometry{};
        ColourPlanesFixture::TearDown();
    }
    static CurTypeGeometry& Geometry() { return scan_context().road.dispatch.geometry; }
    void Procs(int p1, int p2, int p3, int p4) { Geometry().camdata = {p1, p2, p3, p4}; }
    int Diameter(double count)
    {
        return TruncateToInt(2 * pixels_to_microns_x(std::sqrt(count / 3.14159)));
    }
};

TEST_F(BoxAreaTest, AreaCases)
{
    struct Case
    {
        const char* what;
        int p1, p2, p3, presence;
        double bodyX, bodyY;
        int square; // bright square of this side centred at (42, 42)
        int entry0;
        bool offsets;
        int entry4;
    };
    // The box (20, 20)-(60, 60) holds 1600 pixels; the square's centroid
    // (41.5 for an odd side's lower half) sits left of the box centre 40.
    for (const Case& c : {
             Case{"plain count: percent of the box", 100, 0, 0, 5, 0, 0, 10, 6, true, 0},
             Case{"at the presence limit", 100, 0, 0, 6, 0, 0, 10, 6, true, 0},
             Case{"below the presence limit", 100, 0, 0, 7, 0, 0, 10, 6, false, 0},
             Case{"bits 2 and 0, present: no diameter", 100, 0, 5, 0, 20, 20, 10, 250, true, 0},
             Case{"bits 2 and 0, below 50: diameter", 100, 0, 5, 0, 20, 20, 2, 10, false, -1},
             Case{"bit 2 with a small body: the box is the reference", 100, 0, 4, 0, 5, 5, 10, 62,
                  true, 0},
             Case{"bit 1: the diameter", 100, 0, 2, 0, 0, 0, 10, -1, true, 0},
             Case{"body box left out", 100, 0, 0, 1, 10, 10, 6, 0, false, 0},
         })
    {
        SCOPED_TRACE(c.what);
        Fill(0, 0, kW, kH, 40);
        const int a = 42 - c.square / 2;
        Fill(a, a, a + c.square, a + c.square, 220);
        Procs(c.p1, c.p2, c.p3, 0);
        Geometry().presenceLimit = c.presence;
        Geometry().bodyLengthX = c.bodyX;
        Geometry().bodyLengthY = c.bodyY;
        AlgResults r{};
        r.fill(9);
        EXPECT_EQ(box_area_entry(20, 20, 60, 60, 0, 0, r), 1);
        const int diameter = Diameter(c.square * c.square);
        EXPECT_EQ(r[0], c.entry0 < 0 ? diameter : c.entry0);
        EXPECT_EQ(r[4], c.entry4 < 0 ? diameter : c.entry4);
        const int centroid = 100 * a + 50 * (c.square - 1);
        const int offset = c.offsets ? 4000 - centroid : 0;
        EXPECT_EQ((std::array<int, 3>{r[1], r[2], r[3]}),
                  (std::array<int, 3>{offset, offset, offset}));
    }
}

TEST_F(BoxAreaTest, OffsetsFollowTheBodyOffsetAndTheOrientation)
{
    Fill(30, 44, 34, 48, 220); // centroid (31.5, 45.5)
    Procs(100, 0, 0, 0);
    Geometry().bodyOffsetX = 2.7; // truncated to 2
    Geometry().bodyOffsetY = -1.2;
    AlgResults r{};
    box_area_entry(20, 20, 60, 60, 0, 0, r);
    EXPECT_EQ(r[1], 4200 - 3150);
    EXPECT_EQ(r[3], 3900 - 4550);
    box_area_entry(20, 20, 60, 60, 0, 270, r);
    EXPECT_EQ(r[1], 3900 - 4550);
    EXPECT_EQ(r[2], r[1]);
    EXPECT_EQ(r[3], 4200 - 3150);
}

TEST_F(BoxAreaTest, TheRampIsUsedOnlyForLevelsMoreThanTenApart)
{
    for (const auto& [p2, ramp] : {std::pair{105, false}, std::pair{200, true}})
    {
        Fill(0, 0, kW, kH, 40);
        Fill(30, 30, 40, 40, 150);
        Procs(100, p2, 2, 0);
        AlgResults r{};
        box_area_entry(20, 20, 60, 60, 0, 0, r);
        EXPECT_EQ(image_[static_cast<std::size_t>(35 * kW + 35)], ramp ? 2 : 150) << p2;
        // Half weight on the ramp: the diameter of 50 pixels.
        EXPECT_EQ(r[0], Diameter(ramp ? 50 : 100)) << p2;
    }
}

TEST_F(BoxAreaTest, CountCases)
{
    Fill(10, 10, 14, 14, 150); // 16 pixels at 150
    Fill(20, 20, 22, 22, 10);  // 4 dark pixels
    int cx = 0, cy = 0;
    // A ramp whose high level lies below its low one ends 100 above it.
    paste_histogram().fill(0);
    EXPECT_EQ(ramp_weighted_count(0, 0, 30, 30, 100, &cx, &cy, 1, 50), 16 * 50);
    EXPECT_EQ((std::pair{cx, cy}), (std::pair{1150, 1150}));
    EXPECT_EQ(paste_histogram()[40], 10 * (900 - 20));
    EXPECT_EQ(image_[static_cast<std::size_t>(11 * kW + 11)], 2);
    Fill(10, 10, 14, 14, 150);
    EXPECT_EQ(ramp_weighted_count(0, 0, 30, 30, 150, &cx, &cy, 1, 150), 0); // all at the start
    Fill(10, 10, 14, 14, 150);

    EXPECT_EQ(count_outside_box(0, 0, 30, 30, 0, 0, 0, 0, 0, &cx, &cy, 1), 0); // thr 0
    EXPECT_EQ((std::pair{cx, cy}), (std::pair{0, 0}));                         // the corner
    EXPECT_EQ(count_outside_box(0, 0, 30, 30, 0, 0, 0, 0, 100, &cx, &cy, 1), 16);
    EXPECT_EQ(count_outside_box(0, 0, 30, 30, 0, 0, 0, 0, -20, &cx, &cy, 1), 4);
    EXPECT_EQ((std::pair{cx, cy}), (std::pair{2050, 2050}));
    // Inside the inner box nothing counts; its edges do.
    EXPECT_EQ(count_outside_box(0, 0, 30, 30, 9, 9, 14, 14, 100, &cx, &cy, 1), 0);
    EXPECT_EQ(count_outside_box(0, 0, 30, 30, 10, 10, 14, 14, 100, &cx, &cy, 1), 7);

    EXPECT_EQ(count_above_threshold(0, 0, 30, 30, 150, &cx, &cy, 1), 16);
    EXPECT_EQ(count_above_threshold(0, 0, 30, 30, -1, &cx, &cy, 1), 0); // unsigned
    EXPECT_EQ((std::pair{cx, cy}), (std::pair{0, 0}));
    // A box beyond the image counts what lies inside it.
    EXPECT_EQ(count_above_threshold(-50, -50, kW + 50, kH + 50, 150, &cx, &cy, 1), 16);
}

TEST_F(BoxAreaTest, BodyBrightnessCases)
{
    struct Case
    {
        const char* what;
        int firstLit, secondLit; // columns lit 200 from the left (of 20), the rest 20
        int fails;
    };
    constexpr int kSecondDark = -1;
    for (const Case& c : {
             Case{"both lit alike", 20, 20, 0},
             Case{"second image dark", 20, kSecondDark, 1},
             Case{"second lit more widely", 10, 20, 0},
             Case{"second lit less widely", 20, 10, 1},
             Case{"both a quarter lit alike", 5, 5, 1},
         })
    {
        SCOPED_TRACE(c.what);
        const int dark = c.secondLit == kSecondDark ? 0 : 20;
        Paint(20, 20, 40, 40, 20, dark, 0);
        Paint(20, 20, 20 + c.firstLit, 40, 200, dark, 0);
        for (int y = 20; y < 40; ++y)
            for (int x = 20; x < 20 + c.secondLit; ++x)
                second_[static_cast<std::size_t>(y * kW + x)] = 200;
        EXPECT_EQ(body_brightness_fails(20, 20, 40, 40), c.fails);
    }
}

TEST_F(BoxAreaTest, RingBrightnessCases)
{
    struct Case
    {
        const char* what;
        int padX, padY;
        int firstLit, secondLit; // rows of the ring lit from the top (of 24)
        int fails;
    };
    // Pad and lead centred on (40, 40); the ring lies 8-10 pixels out for
    // a round pad of 10.
    for (const Case& c : {
             Case{"round, both lit", 10, 10, 24, 24, 0},
             Case{"round, both a quarter lit", 10, 10, 6, 6, 1},
             Case{"round, second dark", 10, 10, 24, 0, 0},
             Case{"oval, both lit alike", 10, 12, 24, 24, 1},
             Case{"oval, second a quarter", 10, 12, 24, 6, 0},
         })
    {
        SCOPED_TRACE(c.what);
        Paint(0, 0, kW, kH, 0, 0, 0);
        Paint(28, 28, 52, 28 + c.firstLit, 200, 0, 0);
        for (int y = 28; y < 28 + c.secondLit; ++y)
            for (int x = 28; x < 52; ++x)
                second_[static_cast<std::size_t>(y * kW + x)] = 200;
        EXPECT_EQ(ring_brightness_fails(28, 28, 52, 52, 40, 40, 40, 40, c.padX, c.padY), c.fails);
    }
}

TEST_F(BoxAreaTest, CircularRegionModes)
{
    Geometry().bodyLengthX = 20;
    Geometry().bodyLengthY = 20;
    paste2d_state().blcol = 7;
    // Any other mode only clears the body colour.
    Procs(0, 0, 0, 3);
    AlgResults r{};
    r[0] = 42;
    EXPECT_EQ(circular_region_entry(20, 20, 60, 60, 0, r), 1);
    EXPECT_EQ(r[0], 42);
    EXPECT_EQ(paste2d_state().blcol, 0);

    // Mode 0: 255 less the body's mean, unless the body decision fails.
    Procs(0, 0, 0, 0);
    Paint(25, 25, 55, 55, 100, 100, 0);
    circular_region_entry(20, 20, 60, 60, 0, r);
    EXPECT_EQ(r[0], 155);
    Paint(25, 25, 55, 55, 100, 0, 0);
    circular_region_entry(20, 20, 60, 60, 0, r);
    EXPECT_EQ(r[0], 0);
    // Mode 1 measures the inner three-quarter ellipse.
    Procs(0, 0, 0, 1);
    Paint(25, 25, 55, 55, 100, 100, 0);
    Paint(37, 37, 43, 43, 180, 180, 0);
    circular_region_entry(20, 20, 60, 60, 0, r);
    EXPECT_LT(r[0], 155);
    EXPECT_GT(r[0], 75);
}

TEST_F(BoxAreaTest, TheEntriesRegisterUnderTheirLetters)
{
    EXPECT_FALSE(has_component_algorithm("a0603"));
    {
        AlgorithmEntriesForEngine entries;
        EXPECT_TRUE(has_component_algorithm("a0603"));
        EXPECT_TRUE(has_component_algorithm("k12"));
    }
    EXPECT_FALSE(has_component_algorithm("k12"));
}

TEST_F(BoxAreaTest, ColourProfilesOfAWideBox)
{
    // Red falls to 40 at x = 50 inside the box (20, 30)-(80, 40).
    Paint(0, 0, kW, kH, 40, 40, 40);
    Paint(20, 30, 50, 40, 200, 40, 40);
    const int last = colour_box_profiles(20, 30, 80, 40, 0, 1);
    const ColourBoxProfileState& s = colour_box_profile_state();
    EXPECT_EQ(s.profiles[0].size(), 60u);
    EXPECT_EQ(s.profiles[3][0], 160); // red - green
    EXPECT_EQ(s.profiles[5][0], 0);   // green - blue
    EXPECT_NEAR(s.positions[0] / 100.0, 30, 1.5);
    EXPECT_NEAR(s.positions[3] / 100.0, 30, 1.5);
    EXPECT_EQ(last, s.positions[5]);
    // A high box reads down its centre and gives its height.
    EXPECT_EQ(colour_box_profiles(20, 10, 30, 70, 0, 1), 60);
    EXPECT_EQ(s.profiles[0].size(), 60u);
}

TEST_F(BoxAreaTest, SegmentProfilesFindTheEdgeInEachBand)
{
    // A bright left part ending at x = 45 in rows 20-49; the segments
    // are bands across the height of the wide box.
    Fill(0, 0, kW, kH, 40);
    Fill(20, 20, 45, 50, 200);
    const int last = profile_box_segments(20, 20, 80, 50, 0, 1, 3);
    const ColourBoxProfileState& s = colour_box_profile_state();
    ASSERT_EQ(s.segmentPositions.size(), 3u);
    for (const int p : s.segmentPositions)
        EXPECT_NEAR(p / 100.0, 25, 1.5);
    EXPECT_EQ(last, s.segmentPositions.back());
    EXPECT_EQ(s.segmentHistogram.size(), 62u);
    // Segment counts beyond 9 are held to 9.
    profile_box_segments(20, 20, 80, 50, 0, 1, 40);
    EXPECT_EQ(s.segmentPositions.size(), 9u);
}

TEST_F(BoxAreaTest, RowProfileBuffersAndRoundedMicrons)
{
    ASSERT_EQ(alloc_row_profile_buffers(), 0);
    unsigned char* first = row_profile_buffer(0);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(row_profile_buffer(kRowProfileBuffers - 1), nullptr);
    EXPECT_EQ(row_profile_buffer(kRowProfileBuffers), nullptr);
    ASSERT_EQ(alloc_row_profile_buffers(), 0);
    EXPECT_EQ(row_profile_buffer(0), first); // kept
    for (const int v : {0, 1, 7, 100})
    {
        EXPECT_EQ(pixels_to_microns_x_rounded(v), TruncateToInt(pixels_to_microns_x(v) + 0.5));
        EXPECT_EQ(pixels_to_microns_y_rounded(v), TruncateToInt(pixels_to_microns_y(v) + 0.5));
    }
}
