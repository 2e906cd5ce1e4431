// The joint measures: fillet bounds on hand-made profiles (with the row
// edge replay), the profiles of the three planes, and the box measures
// (centroid, copper, fillet score, minimum-width ratio, convexity) on
// painted colour planes.

#include "ComponentsFixture.h"

#include "engine/components/joints/measures/JointMeasures.h"
#include "engine/components/leadrow/LeadRowState.h"
#include "engine/components/leadrow/edges/RowEdgeVectors.h"
#include "platform/sim/scene/PartPainter.h"

#include <algorithm>
#include <array>
#include <vector>

namespace
{

std::vector<int> Runs(std::initializer_list<std::pair<int, int>> runs)
{
    std::vector<int> v;
    for (const auto& [count, value] : runs)
        v.insert(v.end(), static_cast<std::size_t>(count), value);
    return v;
}

class JointMeasures : public ComponentsTest
{
protected:
    void SetUp() override
    {
        ComponentsTest::SetUp();
        reset_row_edge_state();
        lead_row_state().jointColourFlags = 0;
    }
    void TearDown() override
    {
        reset_row_edge_state();
        lead_row_state().jointColourFlags = 0;
        ComponentsTest::TearDown();
    }
    void Paint(std::vector<unsigned char>& plane, int x1, int y1, int x2, int y2, int value)
    {
        for (int y = y1; y < y2; ++y)
            for (int x = x1; x < x2; ++x)
                plane[static_cast<std::size_t>(y * width_ + x)] = static_cast<unsigned char>(value);
    }
};

TEST_F(JointMeasures, FilletOfALeftJointEndsAtTheRisingLeadEdge)
{
    // Board, a lit fillet from 5, a dark gap and the lead from 24: the
    // smoothed red rises most (by 120) at 23 and 24, the first wins.
    const std::vector<int> red = Runs({{5, 40}, {15, 150}, {4, 40}, {6, 220}});
    const std::vector<int> second(red.size(), 0);
    int start = -1, end = -1, q1 = -1, q2 = -1;
    get_fillet_start_and_end(red.data(), second.data(), 30, 2, &start, &end, &q1, &q2);
    EXPECT_EQ(start, 5);
    EXPECT_EQ(end, 23);
    EXPECT_EQ(q1, (5 + 2 * 23) / 3);
    EXPECT_EQ(q2, (5 + 4 * 23) / 5);
    EXPECT_EQ(fillet_search_state().redLowCount, 3);
    EXPECT_EQ(fillet_search_state().greenLowCount, 18);
    EXPECT_EQ(fillet_search_state().filletLength, 18);

    // A k of -1 would divide by zero: it counts as 2.
    get_fillet_start_and_end(red.data(), second.data(), 30, -1, &start, &end, &q1, &q2);
    EXPECT_EQ(q1, (5 + 2 * 23) / 3);
}

TEST_F(JointMeasures, FilletEndFallsBackWithoutARisingEdge)
{
    struct Case
    {
        std::vector<int> red;
        int end;
    };
    const std::vector<Case> cases = {
        {Runs({{12, 40}, {8, 150}, {10, 90}}), 20}, // the darkest red of the last third
        {Runs({{30, 200}}), 29},                    // that red is bright: the last sample
    };
    for (const Case& c : cases)
    {
        int start = -1, end = -1, q1 = 0, q2 = 0;
        get_fillet_start_and_end(c.red.data(), nullptr, 30, 2, &start, &end, &q1, &q2);
        EXPECT_EQ(end, c.end);
        EXPECT_GE(start, 0);
        EXPECT_LE(start, end);
    }
}

TEST_F(JointMeasures, FilletOfARightJointStartsAtTheFallingLeadEdge)
{
    const std::vector<int> red = Runs({{6, 220}, {4, 40}, {15, 150}, {5, 40}});
    int start = -1, end = -1, q1 = -1, q2 = -1;
    get_fillet_start_and_end_f(red.data(), nullptr, 30, 2, &start, &end, &q1, &q2);
    EXPECT_EQ(start, 5);
    EXPECT_EQ(end, 24);
    EXPECT_EQ(q1, (24 + 2 * 5) / 3);
    EXPECT_EQ(q2, (24 + 4 * 5) / 5);

    // No falling edge: the darkest red of the first third starts it.
    const std::vector<int> flat = Runs({{3, 200}, {1, 190}, {26, 200}});
    get_fillet_start_and_end_f(flat.data(), nullptr, 30, 2, &start, &end, &q1, &q2);
    EXPECT_EQ(start, 3);
    EXPECT_EQ(end, 29);
}

TEST_F(JointMeasures, ReplayedRowEdgesReplaceOnlyPairsTwoOrMoreAway)
{
    const std::vector<int> red = Runs({{5, 40}, {15, 150}, {4, 40}, {6, 220}});
    RowEdgeVectors& rows = row_edge_vectors();
    rows.mode = 2;
    rows.index = 0;
    rows.fittedStart[0] = 6; // 1 away: kept
    rows.fittedEnd[0] = 24;
    rows.fittedStart[1] = 7; // 2 away: replaced
    rows.fittedEnd[1] = 23;
    rows.fittedStart[2] = 5;
    rows.fittedEnd[2] = 99; // outside the profile: held to its last sample
    int start = 0, end = 0, q1 = 0, q2 = 0;
    get_fillet_start_and_end(red.data(), nullptr, 30, 2, &start, &end, &q1, &q2);
    EXPECT_EQ(start, 5);
    EXPECT_EQ(fillet_search_state().replaced, 0);
    get_fillet_start_and_end(red.data(), nullptr, 30, 2, &start, &end, &q1, &q2);
    EXPECT_EQ(start, 7);
    EXPECT_EQ(fillet_search_state().replaced, 1);
    get_fillet_start_and_end(red.data(), nullptr, 30, 2, &start, &end, &q1, &q2);
    EXPECT_EQ(end, 29);
    EXPECT_EQ(fillet_search_state().replaced, 2);

    // Recording mode keeps the measured pair.
    reset_row_edge_state();
    rows.mode = 1;
    rows.index = 0;
    get_fillet_start_and_end(red.data(), nullptr, 30, 2, &start, &end, &q1, &q2);
    EXPECT_EQ(rows.index, 1);
    EXPECT_EQ(rows.start[0], 5);
    EXPECT_EQ(rows.end[0], 23);
}

TEST_F(JointMeasures, BrightWidth)
{
    const std::vector<int> red = Runs({{5, 100}, {5, 20}});
    const std::vector<int> dark(10, 20);
    int n = -1;
    EXPECT_EQ(bright_width(red.data(), dark.data(), 10, 0, 5, 0, 80, &n), 10 * 500 / (26 * 5));
    EXPECT_EQ(n, 5);
    // Orientations 2 and 3 read from the start to the end of the profile.
    EXPECT_EQ(bright_width(red.data(), dark.data(), 10, 5, 9, 2, 80, &n), 99);
    EXPECT_EQ(n, 0);
    EXPECT_EQ(bright_width(dark.data(), dark.data(), 10, 0, 10, 0, 80, &n), 99);
}

TEST_F(JointMeasures, ProfilesOfThePlanes)
{
    Fill(red_, width_, [](int x, int) { return x; });
    Fill(green_, width_, [](int, int y) { return y; });
    Fill(blue_, width_, [](int x, int) { return 2 * x; });
    std::array<int, 4> r{}, g{}, b{};
    EXPECT_EQ(get_h_profiles_of_images(5, 10, 4, r.data(), g.data(), b.data(), 1, 3, false), 4);
    EXPECT_EQ(r, (std::array<int, 4>{5, 6, 7, 8}));
    EXPECT_EQ(g, (std::array<int, 4>{10, 10, 10, 10}));
    EXPECT_EQ(b, (std::array<int, 4>{10, 12, 14, 16}));
    // A negative x starts at 2; rows two apart about the line.
    get_h_profiles_of_images(-4, 10, 4, r.data(), g.data(), nullptr, 2, 3, false);
    EXPECT_EQ(r[0], 2);
    EXPECT_EQ(g[0], 10);

    // The vertical form starts a negative y at 0 and reads fewer samples.
    std::array<int, 10> column{};
    EXPECT_EQ(get_v_profiles_of_images(7, -3, 10, nullptr, column.data(), nullptr, 1, 1, false), 7);
    EXPECT_EQ(column[0], 0);
    EXPECT_EQ(column[6], 6);
    EXPECT_EQ(column[7], 0);

    // Without the third image its output is left alone.
    third_image_present = 0;
    b.fill(-1);
    get_h_profiles_of_images(5, 10, 4, r.data(), g.data(), b.data(), 1, 1, false);
    EXPECT_EQ(b[0], -1);

    // A profile running off the image averages what is inside (0 when nothing is).
    std::array<int, 4> edge{};
    get_h_profiles_of_images(width_ - 2, 10, 4, edge.data(), nullptr, nullptr, 1, 1, false);
    EXPECT_EQ(edge, (std::array<int, 4>{width_ - 2, width_ - 1, 0, 0}));
}

TEST_F(JointMeasures, CentroidsAlongTheJoint)
{
    Grey(13, 40) = 250;
    Grey(18, 40) = 150;
    Grey(15, 41) = 90; // below the threshold
    int count = 0;
    EXPECT_EQ(box_centroid_h(red_.data(), 10, 20, 100, &count, 40, 2),
              10 * (250 * 3 + 150 * 8) / 400);
    EXPECT_EQ(count, 2);
    // Transposed: the same pixels down a column.
    EXPECT_EQ(box_centroid_v(red_.data(), 30, 20, 100, &count, 40, 0), 0);
    EXPECT_EQ(count, 0);
    Grey(40, 33) = 200;
    Grey(41, 37) = 200;
    EXPECT_EQ(box_centroid_v(red_.data(), 30, 20, 100, &count, 40, 2),
              10 * (200 * 3 + 200 * 7) / 400);
    EXPECT_EQ(count, 2);
    // A box partly outside the image reads only what is inside.
    EXPECT_EQ(box_centroid_h(red_.data(), -10, 20, 100, &count, 0, 4), 0);
}

TEST_F(JointMeasures, CopperShareOfTheBox)
{
    Paint(red_, 10, 10, 20, 20, 220);
    Paint(green_, 10, 10, 20, 20, 150);
    Paint(blue_, 10, 10, 20, 20, 240);
    EXPECT_EQ(copper_result_percent(10, 10, 20, 20), 100);
    // Half the box lit but not copper.
    Paint(blue_, 10, 10, 20, 15, 120);
    EXPECT_EQ(copper_result_percent(10, 10, 20, 20), 50);
    // Unlit pixels do not count.
    EXPECT_EQ(copper_result_percent(10, 10, 20, 30), 50);
    // Without the third image no pixel is copper; an empty box is 0.
    third_image_present = 0;
    EXPECT_EQ(copper_result_percent(10, 10, 20, 20), 0);
    third_image_present = 1;
    EXPECT_EQ(copper_result_percent(10, 10, 10, 20), 0);
}

TEST_F(JointMeasures, FilletScoreByColourClass)
{
    int df = -1;
    // Nothing reaches 128: every pixel class 0, half of it scores.
    EXPECT_EQ(fillet_ratio(20, 20, 40, 40, 128, 0, &df), 50);
    EXPECT_EQ(df, 0);
    // Half the box red and green (class 3), a quarter green (class 2).
    Paint(red_, 20, 20, 40, 30, 200);
    Paint(green_, 20, 20, 40, 35, 200);
    EXPECT_EQ(fillet_ratio(20, 20, 40, 40, 128, 0, &df), (100 / 2 + 200 / 10 + 100) * 100 / 400);
    EXPECT_EQ(fillet_search_state().convexityOverride, -1);

    // The third-image score under joint colour flag bit 4, with its
    // convexity override: a dark box scores 0 and overrides 20.
    lead_row_state().jointColourFlags = 0x10;
    EXPECT_EQ(fillet_ratio(60, 60, 80, 80, 128, 0, &df), 0);
    EXPECT_EQ(fillet_search_state().convexityOverride, 20);
    EXPECT_EQ(fillet_ratio(20, 20, 40, 40, 128, 0, &df), ((200 / 2 + 100) / 2) * 100 / 400);
    EXPECT_EQ(fillet_search_state().convexityOverride, (0 - 0 - 200 - 100 - 0) / 2 + 20);

    // An empty box (outside the image) scores 100.
    EXPECT_EQ(fillet_ratio(500, 500, 600, 600, 128, 0, &df), 100);
}

TEST_F(JointMeasures, MinimumWidthRatio)
{
    // Rows 10..29 of the box (10, 10)-(30, 30): the lead end (top) 20 lit
    // pixels wide, the joint end (last five rows) 4, 4, 4, 2 and 4.
    Paint(red_, 10, 10, 30, 25, 200);
    const std::array<int, 5> bottom{4, 4, 4, 2, 4};
    for (int i = 0; i < 5; ++i)
        Paint(red_, 10, 25 + i, 10 + bottom[static_cast<std::size_t>(i)], 26 + i, 200);
    const int lit = 200 - 128 / 2;
    EXPECT_EQ(min_width_ratio(10, 10, 30, 30, 128, 1), 100 * (2 * lit) / (20 * lit));
    // Turned round (orientation 3) the first five rows are the narrow end.
    // Turned round (orientation 3) the first five rows give the minimum and
    // the twice-smoothed second last row the maximum: rows 4, 4, 2, 4 wide
    // smooth to 453, 453, 408 and then 438.
    EXPECT_EQ(min_width_ratio(10, 10, 30, 30, 128, 3), 100 * (20 * lit) / 438);
    // Fewer than five lines: the minimum over those there are; rows 4, 2, 4
    // wide smooth to 408, 453, 408 and then 423 at the second.
    EXPECT_EQ(min_width_ratio(10, 27, 30, 30, 128, 1), 100 * (2 * lit) / 423);
    EXPECT_EQ(min_width_ratio(10, 10, 30, 10, 128, 1), 0);
}

TEST_F(JointMeasures, ColourConvexityOfARedCentreBetweenGreenEdges)
{
    // Down column 40 about y = 50 (h 20, 30 samples from 35): red lit in
    // the middle ten rows, green in the ten rows either side.
    Paint(red_, 30, 35, 50, 65, 50);
    Paint(red_, 30, 45, 50, 55, 200);
    Paint(green_, 30, 35, 50, 65, 180);
    Paint(green_, 30, 45, 50, 55, 50);
    int top = 0, bottom = 0, convexity = 0;
    const int band = colour_convexity_v(40, 50, 30, 20, &top, &bottom, &convexity, false);
    EXPECT_EQ(top, 35);
    EXPECT_EQ(bottom, 55);
    EXPECT_EQ(convexity, (200 + 180 + 180 - 50 - 50 - 50) / 10);
    EXPECT_GE(band, 35);
    EXPECT_LE(band, 45);

    // Joint colour flag bit 0 reads the blue plane as the second colour.
    std::copy(green_.begin(), green_.end(), blue_.begin());
    std::fill(green_.begin(), green_.end(), 0);
    lead_row_state().jointColourFlags = 1;
    colour_convexity_v(40, 50, 30, 20, &top, &bottom, &convexity, false);
    EXPECT_EQ(convexity, 41);

    // Along a row: the same pattern transposed.
    lead_row_state().jointColourFlags = 0;
    std::fill(red_.begin(), red_.end(), 0);
    std::fill(green_.begin(), green_.end(), 0);
    Paint(red_, 35, 30, 65, 50, 50);
    Paint(red_, 45, 30, 55, 50, 200);
    Paint(green_, 35, 30, 65, 50, 180);
    Paint(green_, 45, 30, 55, 50, 50);
    int left = 0, right = 0;
    colour_convexity_h(50, 40, 30, 20, &left, &right, &convexity);
    EXPECT_EQ(left, 35);
    EXPECT_EQ(right, 55);
    EXPECT_EQ(convexity, 41);
}

// A left joint (ori 0) painted under the ring lights: board, a fillet from
// x 28 to 62 whose colour ramps from the pad to the lead, and the lead from
// x 62. The joint box is (20, 40)-(80, 60) as the joint check builds it.
class PaintedJoint : public JointMeasures
{
protected:
    static constexpr int kX1 = 20, kX2 = 80, kY1 = 40, kY2 = 60;
    static constexpr int kW = kX2 - kX1, kH = kY2 - kY1, kCy = (kY1 + kY2) / 2;

    struct Measures
    {
        int start = 0, end = 0, d = 0, rcs = 0, gcs = 0, f = 0, df = 0, w = 0, copper = 0;
    };

    void PaintJoint(const kyv::sim::PaintedColour& atLead, const kyv::sim::PaintedColour& atPad,
                    bool copperPad = false)
    {
        kyv::sim::PartPainter painter(width_, height_, 50);
        if (copperPad)
            painter.AddColoured({45, 50, 34, 14, 0, 0}, kyv::sim::kPaintedPadCopperColour);
        else
            painter.AddFillet({45, 50, 34, 14, 0, atLead, atPad});
        painter.AddLead(76, 50, 28, 12);
        painter.SetNoise(3, 7);
        painter.PaintColour(red_.data(), green_.data(), blue_.data(), width_);
    }

    // The measures of the joint inspection along X, in its order.
    static Measures Measure()
    {
        Measures m;
        std::vector<int> r(kW), g(kW), b(kW);
        get_h_profiles_of_images(kX1, kCy, kW, r.data(), g.data(), b.data(), 1, (kH / 3) | 3,
                                 false);
        int q1 = 0, q2 = 0;
        get_fillet_start_and_end(r.data(), g.data(), kW, 2, &m.start, &m.end, &q1, &q2);
        const int len = m.end - m.start - 1;
        const int red = box_centroid_h(vram, kX1 + m.start, len, 160, &m.rcs, kCy, kH / 2);
        const int second = box_centroid_h(vram2, kX1 + m.start, len, 160, &m.gcs, kCy, kH / 2);
        m.d = second - red;
        m.f = fillet_ratio(kX1 + m.end - kW / 6, kCy - kH / 3, kX1 + m.end + 1, kCy + kH / 3, 128,
                           0, &m.df);
        int n = 0;
        m.w = bright_width(r.data(), g.data(), kW, m.start, m.end, 0, 80, &n);
        m.copper = copper_result_percent(kX1, kY1, kX2, kY2);
        return m;
    }
};

TEST_F(PaintedJoint, AGoodFilletIsFoundBetweenPadAndLead)
{
    // Red where the fillet is flat (at the pad), green where it climbs to
    // the lead.
    PaintJoint({60, 210, 90}, {210, 60, 90});
    const Measures m = Measure();
    // The fillet starts at its painted edge (x 28) and ends at the lead's
    // rising red edge (x 62), within a pixel of the smoothing.
    EXPECT_EQ(m.start, 28 - kX1);
    EXPECT_NEAR(m.end, 62 - kX1, 1);
    // Green lies nearer the lead than red: a positive centroid distance (x10)
    // of two thirds of the fillet (the centres of the bright thirds of two
    // opposite ramps), within two pixels.
    EXPECT_NEAR(m.d, 10 * 34 * 2 / 3, 20);
    EXPECT_GE(m.rcs, 8);
    EXPECT_GE(m.gcs, 8);
    // The lead's side of the fillet is green: a high fillet score.
    EXPECT_GT(m.f, 50);
    EXPECT_EQ(m.copper, 0);
    EXPECT_GT(m.w, 30);
    EXPECT_LT(m.w, 99);
}

TEST_F(PaintedJoint, AReversedFilletFailsTheDistanceAndTheScore)
{
    // The colours the wrong way round: red climbs to the lead.
    PaintJoint({210, 60, 90}, {60, 210, 90});
    const Measures m = Measure();
    EXPECT_NEAR(m.d, -10 * 34 * 2 / 3, 20);
    EXPECT_LT(m.f, 10);
}

TEST_F(PaintedJoint, BareCopperPadsAreCopperDominated)
{
    PaintJoint({}, {}, true);
    const Measures m = Measure();
    // The copper box covers 34 of the joint box's 60 columns, 14 of its 20
    // rows, and the lead the rest of the lit pixels.
    EXPECT_NEAR(m.copper, 100 * (34 * 14) / (34 * 14 + 18 * 12), 2);
    third_image_present = 0;
    EXPECT_EQ(copper_result_percent(kX1, kY1, kX2, kY2), 0);
    third_image_present = 1;
}

} // namespace
