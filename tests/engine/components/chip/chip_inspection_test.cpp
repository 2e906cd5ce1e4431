// The chip inspection ('c' capacitors, 'r' resistors) on painted chips: the
// offsets and skew at the four orientations, a missing chip, the type
// without a kernel, the coverage and billboard presence rules, the flip
// check, and the contact shape score and single measures as tables.

#include "PaintedChip.h"

#include "engine/components/chip/ChipContacts.h"
#include "engine/components/chip/ChipInspection.h"
#include "engine/components/chip/measures/ChipMeasures.h"
#include "engine/components/colour/ColourMeasures.h"
#include "engine/inspection/legacy/algorithms/Dispatch.h"
#include "engine/inspection/legacy/offsets/SkewCorrections.h"

#include <cmath>
#include <vector>

namespace
{

class ChipInspection : public PaintedChipTest
{
protected:
    void SetUp() override
    {
        PaintedChipTest::SetUp();
        reset_chip_corrections();
        reset_colour_measures();
    }
    void TearDown() override
    {
        reset_colour_measures();
        PaintedChipTest::TearDown();
    }
    int Inspect(const std::array<int, 4>& box, int ori, const std::string& type, AlgResults& r)
    {
        return proc_chips(box[0], box[1], box[2], box[3], 0, ori, type, r);
    }
    // The score of the painted chip with a presence limit that lets it pass.
    int MeasuredScore(const std::array<int, 4>& box)
    {
        AlgResults r{};
        Inspect(box, 0, "c0805", r);
        return r[kResultPresence];
    }
    // A bright chip at 0 degrees centred at (cx, 100), its type without a
    // presence limit; its score in the box centred at (100, 100).
    int BrightChipScore(double cx)
    {
        Fill(red_, width_, [](int, int) { return 40; });
        PaintChip(cx, 100, 0, 0, kLength, kWidth, 230);
        LoadGeometry(0, 0);
        return MeasuredScore(Box(100, 100, 0));
    }
};

struct Placement
{
    int ori;
    double dx, dy, angle;
    const char* type;
};

TEST_F(ChipInspection, OffsetsAndSkewFollowThePaintedChipAtEveryOrientation)
{
    const std::vector<Placement> cases{
        {0, 0.0, 0.0, 0, "c0805"},      {0, 3.3, -2.6, 0, "r0805"},   {90, -2.4, 1.7, 0, "c0805"},
        {180, 1.5, 2.5, 0, "r0805"},    {270, 2.2, -3.1, 0, "c0805"}, {0, 0.8, 0.4, 2.0, "r0805"},
        {90, -0.6, 0.9, -2.0, "c0805"}, {180, 0, 0, -1.5, "c0805"},   {270, 0, 0, 1.5, "r0805"},
    };
    for (const Placement& p : cases)
    {
        SCOPED_TRACE(testing::Message() << p.ori << " " << p.dx << " " << p.dy << " " << p.angle);
        Fill(red_, width_, [](int, int) { return 40; });
        const double cx = 100 + p.dx, cy = 100 + p.dy;
        PaintChip(cx, cy, p.ori, p.angle);
        LoadGeometry(p.ori);
        AlgResults r{};
        ASSERT_EQ(Inspect(Box(100, 100, p.ori), p.ori, p.type, r), 1);
        EXPECT_GE(r[kResultPresence], 20);
        const bool turned = p.ori == 90 || p.ori == 270;
        // Along the chip the correlation gives pixel indices (a chip
        // covering pixels 80 to 119 has its centre at 99.5); across it the
        // line measure gives window edges. The pair B corrections of 90 and
        // 270 degrees stand in the result.
        const double alongX = turned ? 100 * cx - 50 : 100 * cx;
        const double alongY = turned ? 100 * cy : 100 * cy - 50;
        EXPECT_NEAR(get_result_x_position() - (turned ? 75 : 0), alongX, 50);
        EXPECT_NEAR(get_result_y_position() + (turned ? -75 : 0), alongY, 50);
        // The across offsets of the two ends, from the box centre.
        const double across = turned ? p.dy : p.dx;
        EXPECT_NEAR((r[kResultEndOffset1] + r[kResultEndOffset2]) / 2.0, -100 * across, 50);
        EXPECT_NEAR(r[kResultAcrossOffset], 50 - 100 * (turned ? p.dx : p.dy), 50);
        // Skew in the skew unit; a chip turned clockwise on the screen has a
        // negative skew at every orientation.
        const double expected = -p.angle * get_skew_precision();
        EXPECT_NEAR(r[kResultSkew], expected, 0.5 * get_skew_precision());
    }
}

TEST_F(ChipInspection, MissingChipFailsPresenceAndReportsNoEndOffsets)
{
    Fill(red_, width_, [](int, int) { return 40; });
    LoadGeometry(0, 50);
    AlgResults r{};
    r.fill(7);
    ASSERT_EQ(Inspect(Box(100, 100, 0), 0, "c0805", r), 1);
    EXPECT_LT(r[kResultPresence], 50);
    EXPECT_EQ(r[kResultEndOffset1], 0);
    EXPECT_EQ(r[kResultEndOffset2], 0);
}

TEST_F(ChipInspection, TypeWithoutKernelAnswersMinusOneAndLeavesPresence)
{
    Fill(red_, width_, [](int, int) { return 40; });
    PaintChip(100, 100, 0);
    LoadGeometry(0);
    kernel_.offsets = {0, 0, 0, 0};
    AlgResults r{};
    r[kResultPresence] = 33;
    EXPECT_EQ(Inspect(Box(100, 100, 0), 0, "c0805", r), -1);
    EXPECT_EQ(r[kResultPresence], 33);
}

TEST_F(ChipInspection, CorrelationWindowsLieSideBySideAcrossTheChip)
{
    Fill(red_, width_, [](int, int) { return 40; });
    PaintChip(100, 100, 0);
    LoadGeometry(0);
    const auto box = Box(100, 100, 0); // 80..120 across
    struct Case
    {
        int steps;
        std::vector<RecordingDisplay::Line> windows;
    };
    const std::vector<Case> cases{
        {1, {{3, 80, 65, 120, 135}}},
        {3, {{3, 80, 65, 92, 135}, {3, 92, 65, 104, 135}, {3, 104, 65, 116, 135}}},
    };
    for (const Case& c : cases)
    {
        scan_context().road.dispatch.geometry.camdata[0] = c.steps;
        display_->boxes.clear();
        AlgResults r{};
        proc_chips(box[0], box[1], box[2], box[3], 2, 0, "c0805", r);
        EXPECT_EQ(display_->boxes, c.windows) << c.steps << " steps";
    }
}

TEST_F(ChipInspection, BodyLongerThanTheSearchIsHeldBelowIt)
{
    Fill(red_, width_, [](int, int) { return 40; });
    PaintChip(100, 100, 0);
    LoadGeometry(0);
    CurTypeGeometry& g = scan_context().road.dispatch.geometry;
    g.bodyLengthX = 90;
    AlgResults r{};
    Inspect(Box(100, 100, 0), 0, "c0805", r);
    EXPECT_EQ(g.bodyLengthX, kSearchAcross - 1);
}

TEST_F(ChipInspection, ScoreJustBelowTheLimitIsDecidedByTheAreaCoverage)
{
    const auto box = Box(100, 100, 0);
    const int w = BrightChipScore(100);
    CurTypeGeometry& g = scan_context().road.dispatch.geometry;
    g.presenceLimit = w + 1;
    g.camdata[2] = 10;
    g.bodyFlags = 2;
    AlgResults r{};
    r.fill(9);
    Inspect(box, 0, "c0805", r);
    EXPECT_EQ(r[kResultPresence], w + 1) << "the bright chip covers the box's middle";
    EXPECT_EQ(r[kResultEndOffset1], 0);
    EXPECT_EQ(r[kResultEndOffset2], 0);
    EXPECT_EQ(r[kResultAcrossOffset], 0) << "edge mode 0 clears the offset along too";

    Fill(red_, width_, [](int, int) { return 40; });
    PaintChip(100, 100, 0, 0, kLength, kWidth, 150);
    g.presenceLimit = MeasuredScore(box) + 1;
    Inspect(box, 0, "c0805", r);
    EXPECT_EQ(r[kResultPresence], 0) << "a chip darker than 200 covers nothing";
}

// A score equal to the presence limit keeps the chip's offsets; the
// coverage band lies strictly between limit - band and the limit. Below the
// limit the score is the better of two windows: every limit here is above
// the first window's score.
TEST_F(ChipInspection, TheLimitAndTheCoverageBandDecideAtTheirEdges)
{
    const auto box = Box(100, 100, 0);
    const int first = BrightChipScore(103.3);
    CurTypeGeometry& g = scan_context().road.dispatch.geometry;
    const auto inspect = [&](int limit, int band)
    {
        g.presenceLimit = limit;
        g.camdata[2] = band;
        g.bodyFlags = 2;
        AlgResults r{};
        Inspect(box, 0, "c0805", r);
        return r;
    };
    const int w = inspect(first + 1, 0)[kResultPresence];
    ASSERT_GT(w, first + 1);
    const struct
    {
        int limit, band;
        int presence;
        bool offsets;
    } cases[] = {
        {w, 0, w, true},           // at the limit
        {w, 10, w, true},          // at the band's upper end: not in it
        {w + 1, 0, w, false},      // below the limit
        {w + 9, 10, w + 9, false}, // in the band: the coverage decides
        {w + 10, 10, w, false},    // at the band's lower end: not in it
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << "limit w + " << c.limit - w << ", band " << c.band);
        const AlgResults r = inspect(c.limit, c.band);
        EXPECT_EQ(r[kResultPresence], c.presence);
        EXPECT_EQ(r[kResultEndOffset1] != 0, c.offsets);
    }
}

TEST_F(ChipInspection, ResistorOnItsSideIsFoundByTheBillboardCheck)
{
    for (const bool onItsSide : {true, false})
    {
        SCOPED_TRACE(onItsSide);
        Fill(red_, width_, [](int, int) { return 40; });
        PaintChip(100, 100, 0, 0, kLength, onItsSide ? kWidth / 2 : kWidth);
        LoadGeometry(0, 0);
        const auto box = Box(100, 100, 0);
        const int w = MeasuredScore(box);
        CurTypeGeometry& g = scan_context().road.dispatch.geometry;
        g.presenceLimit = w + 11;
        g.bodyColour = 1;
        AlgResults r{};
        Inspect(box, 0, "r0805", r);
        EXPECT_EQ(r[15], onItsSide ? 1 : 0);
        EXPECT_EQ(r[kResultPresence], onItsSide ? w + 21 : w);
        Inspect(box, 0, "c0805", r);
        EXPECT_EQ(r[kResultPresence], w) << "capacitors are not checked";
        // A presence within ten of the limit is not checked.
        g.presenceLimit = w + 10;
        AlgResults near{};
        Inspect(box, 0, "r0805", near);
        EXPECT_EQ(near[15], 0);
        EXPECT_EQ(near[kResultPresence], w);
    }
}

TEST_F(ChipInspection, FlipCheckFlagsBrightResistorsButNeverCapacitors)
{
    Fill(red_, width_, [](int, int) { return 40; });
    PaintChip(100, 100, 0, 0, kLength, kWidth, 250);
    LoadGeometry(0);
    scan_context().road.dispatch.geometry.bodyColour = 2;
    measure_colour_basic_stats("C7", "p", "r0805", 0, 95, 90, 105, 110);
    ASSERT_GT(last_colour_measures().lightness - 2 * last_colour_measures().sigmaRed, 225);
    AlgResults r{};
    Inspect(Box(100, 100, 0), 0, "r0805", r);
    EXPECT_EQ(r[20], 1);
    AlgResults c{};
    Inspect(Box(100, 100, 0), 0, "c0805", c);
    EXPECT_EQ(c[20], 0);

    // The type's own threshold (NUM_PINS west, 101 to 254): a score equal
    // to it is no flip, one above it is; 255 is no threshold, so 225 holds.
    const int score = last_colour_measures().lightness - 2 * last_colour_measures().sigmaRed;
    ASSERT_LE(score, 254);
    for (const auto& [threshold, flipped] :
         {std::pair{score, 0}, std::pair{score - 1, 1}, std::pair{254, 0}, std::pair{255, 1}})
    {
        scan_context().road.dispatch.geometry.numPins[3] = threshold;
        AlgResults f{};
        Inspect(Box(100, 100, 0), 0, "r0805", f);
        EXPECT_EQ(f[20], flipped) << threshold;
    }
}

TEST_F(ChipInspection, ContactBranchScoresThePaintedContacts)
{
    for (const int contactGrey : {230, 120})
    {
        SCOPED_TRACE(contactGrey);
        // A dark body with contacts 8 long at its ends, at 0 degrees.
        Fill(red_, width_, [](int, int) { return 40; });
        kyv::sim::PartPainter painter(width_, height_, 40);
        painter.Add({100, 100, kWidth, kLength, 0, 90});
        painter.Add({100, 100 - kLength / 2 + 4, kWidth, 8, 0, double(contactGrey)});
        painter.Add({100, 100 + kLength / 2 - 4, kWidth, 8, 0, double(contactGrey)});
        painter.SetBlur(1).Paint(red_.data(), width_);
        LoadGeometry(0);
        CurTypeGeometry& g = scan_context().road.dispatch.geometry;
        g.leads = {0, 8, 0, 0, 3};
        g.pads[4] = 1;
        g.numPins[0] = 150; // the contacts' least brightness
        AlgResults r{};
        Inspect(Box(100, 100, 0), 0, "c0805", r);
        EXPECT_EQ(get_chip_mvc_flag(), 1);
        EXPECT_EQ(r[kResultPresence], contactGrey > 150 ? 100 : 0);
        EXPECT_NEAR(r[12], contactGrey, 25) << "the mean of the two contact regions";
        EXPECT_EQ(g.leads[1], 0) << "the contact lengths cleared for the rest of the component";
    }
}

ChipContactMeasures GoodContacts()
{
    ChipContactMeasures m;
    m.along1 = 0;
    m.along2 = 40;
    m.centreAlong = 20;
    m.o = 500;
    m.g = 20;
    m.beyondFar = 500;
    m.means = {150, 80, 150, 80};
    return m;
}

TEST(ChipContactShapeScore, OnePointPassesTwoFail)
{
    const ChipContactLimits limits{20, 5, 3, 100};
    struct Case
    {
        const char* what;
        void (*change)(ChipContactMeasures&);
        int score;
    };
    const std::vector<Case> cases{
        {"good", [](ChipContactMeasures&) {}, 100},
        {"contrast only (1 point)", [](ChipContactMeasures& m) { m.means[1] = 200; }, 100},
        {"contrast and a bright pad",
         [](ChipContactMeasures& m)
         {
             m.means[1] = 200;
             m.padsMeasured = true;
             m.padCounts[0] = {10, 50};
         },
         0},
        {"dark contacts", [](ChipContactMeasures& m) { m.means[0] = m.means[2] = 60; }, 0},
        {"too long", [](ChipContactMeasures& m) { m.o = 0; }, 0},
        {"near end at the box end", [](ChipContactMeasures& m) { m.n = 2000; }, 0},
        {"beyond the near end", [](ChipContactMeasures& m) { m.beyondNear = 700; }, 0},
    };
    for (const Case& c : cases)
    {
        ChipContactMeasures m = GoodContacts();
        c.change(m);
        EXPECT_EQ(chip_contact_shape_score(m, limits), c.score) << c.what;
    }
}

// Each check of the contact shape at its limit and one step past it. The
// far end P moves the length (the edge beyond the far end follows it, so the
// far distance stays); the limits are B 20, contacts 5, end 3, grey 100.
TEST(ChipContactShapeScore, EachCheckPassesAtItsLimitAndFailsOneStepPast)
{
    struct Case
    {
        const char* what;
        ChipContactLimits limits;
        void (*change)(ChipContactMeasures&);
        int score;
    };
    const ChipContactLimits usual{20, 5, 3, 100};
    const ChipContactLimits anyEnd{20, 5, 0, 100};
    const std::vector<Case> cases{
        {"length B - 4", usual,
         [](ChipContactMeasures& m)
         {
             m.p = 900;
             m.beyondFar = 1400;
         },
         100},
        {"length B - 5", usual,
         [](ChipContactMeasures& m)
         {
             m.p = 1000;
             m.beyondFar = 1500;
         },
         0},
        {"length B + 8", anyEnd,
         [](ChipContactMeasures& m)
         {
             m.p = -300;
             m.beyondFar = 200;
         },
         100},
        {"length B + 9", anyEnd,
         [](ChipContactMeasures& m)
         {
             m.p = -400;
             m.beyondFar = 100;
         },
         0},
        {"contacts at the least grey", usual,
         [](ChipContactMeasures& m) { m.means[0] = m.means[2] = 100; }, 100},
        {"contacts one grey darker", usual,
         [](ChipContactMeasures& m)
         {
             m.means[0] = 99;
             m.means[2] = 100;
         },
         0},
        {"far end distance 5 at 5", {20, 5, 5, 100}, [](ChipContactMeasures&) {}, 100},
        {"far end distance 5 below 6", {20, 5, 6, 100}, [](ChipContactMeasures&) {}, 0},
        {"near end distance 3", usual, [](ChipContactMeasures& m) { m.centreAlong = 37; }, 100},
        {"near end distance 2", usual, [](ChipContactMeasures& m) { m.centreAlong = 38; }, 0},
        {"beyond the far end by 4", usual, [](ChipContactMeasures& m) { m.beyondFar = 100; }, 100},
        {"beyond the far end by 5", usual, [](ChipContactMeasures& m) { m.beyondFar = 0; }, 0},
        {"beyond the near end by 4", usual, [](ChipContactMeasures& m) { m.beyondNear = 400; },
         100},
        {"beyond the near end by 5", usual, [](ChipContactMeasures& m) { m.beyondNear = 500; }, 0},
        {"contrast 99 and a bright pad", usual,
         [](ChipContactMeasures& m)
         {
             m.means[1] = 179;
             m.padsMeasured = true;
             m.padCounts[0] = {10, 50};
         },
         100},
        {"contrast 100 and a bright pad", usual,
         [](ChipContactMeasures& m)
         {
             m.means[1] = 180;
             m.padsMeasured = true;
             m.padCounts[0] = {10, 50};
         },
         0},
        {"contrast 100 and a pad as bright as dark", usual,
         [](ChipContactMeasures& m)
         {
             m.means[1] = 180;
             m.padsMeasured = true;
             m.padCounts[1] = {50, 50};
         },
         100},
        {"contrast 100 and a pad one brighter than dark", usual,
         [](ChipContactMeasures& m)
         {
             m.means[1] = 180;
             m.padsMeasured = true;
             m.padCounts[1] = {50, 51};
         },
         0},
    };
    for (const Case& c : cases)
    {
        ChipContactMeasures m = GoodContacts();
        c.change(m);
        EXPECT_EQ(chip_contact_shape_score(m, c.limits), c.score) << c.what;
    }
}

TEST(ChipMeasures, EdgePositionOfAStepAndOfTheFirstSample)
{
    const std::vector<int> step{10, 10, 10, 10, 90, 90, 90, 90};
    EXPECT_EQ(profile_edge_position(step, 8, true), 400) << "between samples 3 and 4";
    EXPECT_EQ(profile_edge_position(step, 8, false), 100) << "no fall: the first difference";
    const std::vector<int> fall{90, 10, 10, 10};
    EXPECT_EQ(profile_edge_position(fall, 4, false), 100);
    EXPECT_EQ(profile_edge_position(std::vector<int>{5}, 1, true), 100);
}

TEST_F(PaintedChipTest, CutawayMeasuresTheGapOfABodyProfile)
{
    // Bright, a dark gap over samples 25-39, bright again (nine times the
    // grey, as the smoothed profiles hold it).
    std::vector<int> p(70, 9 * 200);
    for (int i = 25; i < 40; ++i)
        p[static_cast<std::size_t>(i)] = 9 * 50;
    ChipGap gap;
    EXPECT_EQ(measure_cutaway(p, 70, &gap, 10, 10, false), 1500);
    EXPECT_EQ(gap.width, 1500);
    EXPECT_EQ(gap.centre, (2400 + 3900) / 2) << "a difference stands before its edge";
    EXPECT_EQ(gap.brightness, 50);
}

TEST_F(PaintedChipTest, AreaCoverageCountsBrightPixelsOfTheMiddle)
{
    Fill(red_, width_, [](int x, int y) { return x >= 50 && x < 70 && y >= 40 ? 220 : 30; });
    // A tall box 30 x 60: x sides in by 10, y sides in by 12: the middle
    // (50..60) x (52..88) inclusive, all bright.
    const int count = 11 * 37;
    EXPECT_EQ(chip_area_coverage(40, 40, 70, 100, 0), 500 * count / (30 * 60));
}

} // namespace
