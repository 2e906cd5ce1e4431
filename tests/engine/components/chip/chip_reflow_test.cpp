// The chip inspection after reflow and wave soldering on painted chips: the
// joint threshold from NUM_PINS value 2, the body edges overruling a low
// presence, the ends extrapolated from inside the body, the wave presences,
// and the monolith path.

#include "ChipTypeLibrary.h"

#include "engine/components/chip/reflow/ChipEnds.h"
#include "engine/components/chip/reflow/ChipPresence.h"
#include "engine/components/chip/reflow/ChipReflowInspection.h"
#include "engine/components/classifier/MvcClassify.h"
#include "engine/components/classifier/TrainingModes.h"
#include "engine/inspection/legacy/board/ScanContext.h"
#include "engine/lighting/legacy/LightModes.h"

#include "platform/sim/scene/PartPainter.h"
#include "support/scans/FixedScales.h"

#include <algorithm>

namespace
{

constexpr int kPostReflow = 9;
constexpr int kWave = 12;

class ChipReflowTest : public ChipTypeTest
{
protected:
    void SetUp() override
    {
        ChipTypeTest::SetUp();
        scan_context().road.dispatch.geometry = CurTypeGeometry{};
        scan_context().road.component.name = "C1";
        cache_.assign(red_.size(), 0);
        vram_cache = cache_.data();
        previousApplication_ = get_current_application();
    }
    void TearDown() override
    {
        set_current_application(previousApplication_);
        scan_context().road.dispatch.geometry = CurTypeGeometry{};
        scan_context().road.component = CurrentComponent{};
        vram_cache = nullptr;
        ChipTypeTest::TearDown();
    }

    CurTypeGeometry& Geometry() { return scan_context().road.dispatch.geometry; }

    // A chip 40 long along x and 20 wide at (cx, 130), terminations 8 long,
    // on a board of that grey; the type's values to match (a fresh set).
    CurTypeGeometry& PaintChip(double cx, double board = kyv::sim::kPaintedBoardGrey, int blur = 0)
    {
        kyv::sim::PartPainter painter(width_, height_, board);
        painter.AddBody(cx, 130, 40, 20)
            .AddTermination(cx - 16, 130, 8, 20)
            .AddTermination(cx + 16, 130, 8, 20);
        painter.SetBlur(blur).Paint(red_.data(), width_);
        CurTypeGeometry& g = Geometry();
        g = CurTypeGeometry{};
        g.bodyLengthX = 40;
        g.bodyLengthY = 20;
        g.leads = {8, 20, 0, 0, 0};
        g.searchWidth = 60;
        g.searchHeight = 40;
        return g;
    }

    // In the second image, a body 40 long along x and 8 wide, its leads 10
    // long, and at x1 and x2 the bright band the inner lines find, 2 pixels
    // lower at x2.
    CurTypeGeometry& PaintInnerBands(double x1, double x2)
    {
        kyv::sim::PartPainter painter(width_, height_);
        painter.AddLead(x1, 129, 8, 8).AddLead(x2, 131, 8, 8);
        painter.Paint(green_.data(), width_);
        CurTypeGeometry& g = Geometry();
        g.bodyLengthX = 40;
        g.bodyLengthY = 8;
        g.leads = {10, 8, 0, 0, 0};
        return g;
    }

    std::vector<unsigned char> cache_;
    int previousApplication_ = 0;
};

TEST_F(ChipReflowTest, NumPinsTwoOfZeroGivesTheJointsTheThresholdMinus150)
{
    // The joint limit (THRESH value 1) is 10 %; the board around the chip
    // is 120 grey: joint pixels below 150, not below 100.
    LoadChipType({0, 0, 0, 0});
    set_current_application(kPostReflow);
    struct Case
    {
        int numPins2;
        int failed;
    };
    for (const Case c : {Case{0, 0}, Case{100, 2}, Case{150, 0}})
    {
        CurTypeGeometry& g = PaintChip(100, 120);
        g.pads = {16, 20, 0, 0, 0};
        g.numPins = {255, c.numPins2, 0, 0};
        AlgResults r{};
        EXPECT_EQ(proc_chip_pr("c0805", 60, 110, 140, 150, 0, 90, vram, vram2, r), 1);
        EXPECT_EQ(r[kResultSolderJoint], c.failed) << c.numPins2;
        // The chip's ends along the axis and its centre across.
        EXPECT_NEAR(r[kResultAcrossOffset], 0, 60) << c.numPins2;
    }
}

TEST_F(ChipReflowTest, BodyEdgesRaiseALowPresenceAboveTheLimitAndClearTheJoints)
{
    // A bright body 10 x 12 (the check's window is 10 wide for a body of
    // 19 x 9 at 0 degrees); the second image 80 brighter everywhere, so
    // that the joint zones differ by 80: presence 200 - 80 - 80 = 40.
    kyv::sim::PartPainter painter(width_, height_);
    painter.AddTermination(80, 60, 10, 12).Paint(red_.data(), width_);
    for (std::size_t i = 0; i < red_.size(); ++i)
        green_[i] = static_cast<unsigned char>(std::min(red_[i] + 80, 255));
    set_current_application(kPostReflow);
    struct Case
    {
        int north, limit;
        int presence, joints, result;
    };
    // A presence at the limit stands; one below it is raised past it.
    for (const Case c : {Case{1, 60, 61, 0, 0}, Case{1, 40, 40, 0, 0}, Case{1, 41, 42, 0, 0},
                         Case{255, 60, 40, 7, 1}, Case{0, 60, 40, 7, 1}})
    {
        CurTypeGeometry& g = Geometry();
        g = CurTypeGeometry{};
        g.bodyLengthX = 19;
        g.bodyLengthY = 9;
        g.presenceLimit = c.limit;
        g.numPins[0] = c.north;
        AlgResults r{};
        r[kResultSolderJoint] = 7; // no pads: the joints are not inspected
        EXPECT_EQ(proc_chip_pr("r0805", 60, 45, 100, 75, 0, 0, vram, vram2, r), c.result);
        EXPECT_EQ(r[kResultPresence], c.presence) << c.north;
        EXPECT_EQ(r[kResultSolderJoint], c.joints) << c.north;
        EXPECT_EQ(r[15], c.result == 0 ? 1 : 0) << c.north;
        if (c.north == 0) // below 1 it is no brightness for the rest of the component
        {
            EXPECT_EQ(g.numPins[0], 255);
        }
    }
}

TEST_F(ChipReflowTest, ExtrapolatedEndsAreTwiceAsFarApartAsTheirInnerMeasurements)
{
    // A body 40 long along x with leads of 10: the inner lines stand 20
    // pixels apart, at x = 90 and 110; across, the body's bright band is 2
    // pixels lower at the second line.
    PaintInnerBands(90, 110);
    for (const int polarity : {1, 0})
    {
        int q1 = 0, q2 = 0;
        measure_chip_ends_extrapolated(green_.data(), 70, 110, 130, 150, 100, 90, polarity, &q1,
                                       &q2);
        if (polarity == 1)
        {
            EXPECT_NEAR(q2 - q1, 400, 40);
            EXPECT_NEAR((q1 + q2) / 2, 13000, 40);
        }
        else // the darkest place: no band, nothing 4 pixels apart
            EXPECT_GT(std::abs(q2 - q1 - 400), 100);
    }
}

TEST_F(ChipReflowTest, APadInsetMovesTheInnerLinesInAndWidensTheExtrapolation)
{
    // The pad inset (PADS value 6) of 30 microns is 3 pixels along the chip
    // (10 microns a pixel along x, 5 along y): the inner lines stand 3
    // pixels further in, at x = 93 and 107, 14 apart on a body of 40.
    const kyv::testing::FixedScales scales(10, 5);
    PaintInnerBands(93, 107).padValue6 = 30;
    int q1 = 0, q2 = 0;
    measure_chip_ends_extrapolated(green_.data(), 70, 110, 130, 150, 100, 90, 1, &q1, &q2);
    EXPECT_NEAR(q2 - q1, 200 * 40 / 14, 40);
    EXPECT_NEAR((q1 + q2) / 2, 13000, 40);
}

TEST_F(ChipReflowTest, WavePresences)
{
    // A capacitor 80 long along x, grey 140, with a dark spot.
    CurTypeGeometry& g = Geometry();
    g.bodyLengthX = 50;
    g.bodyLengthY = 20;
    g.pads = {10, 20, 2, 0, 0};
    const auto paint = [&](double spotX)
    {
        kyv::sim::PartPainter painter(width_, height_);
        kyv::sim::PaintedRectangle body{100, 130, 80, 30, 0, 140, std::nullopt};
        kyv::sim::PaintedRectangle spot{spotX, 130, 4, 12, 0, 50, std::nullopt};
        painter.Add(body).Add(spot).Paint(red_.data(), width_);
    };
    // The middle quarter of the box runs from x = 90 to 110.
    paint(100);
    EXPECT_LT(wave_chip_presence("c0805", 60, 115, 140, 145, 100, 130, 90), 90);
    // A resistor: its pads (2 beyond the body's ends, 10 long) of 140 grey.
    EXPECT_NEAR(wave_chip_presence("r0805", 60, 115, 140, 145, 100, 130, 90), 250 - 140, 2);
    paint(72);
    EXPECT_NEAR(wave_chip_presence("c0805", 60, 115, 140, 145, 100, 130, 90), 140, 2);
    EXPECT_EQ(wave_chip_presence("b0805", 60, 115, 140, 145, 100, 130, 90), 0);

    // Through the inspection: the wave capacitor's presence is the spot's.
    paint(100);
    set_current_application(kWave);
    g.leads = {10, 20, 0, 0, 0};
    g.searchWidth = 90;
    g.searchHeight = 40;
    AlgResults r{};
    EXPECT_EQ(proc_chip_pr("c0805", 60, 115, 140, 145, 0, 90, vram, vram2, r), 1);
    EXPECT_LT(r[kResultPresence], 90);
}

TEST_F(ChipReflowTest, OtherApplicationsLeaveThePresenceButWriteTheOffsets)
{
    CurTypeGeometry& g = PaintChip(103, 120);
    set_current_application(3);
    // Outside soldering the ends are found in the displayed image as it is.
    screen_ = red_;
    g.numPins[0] = 255;
    AlgResults r{};
    r[kResultPresence] = 33;
    EXPECT_EQ(proc_chip_pr("c0805", 60, 110, 140, 150, 0, 90, vram, vram2, r), 1);
    EXPECT_EQ(r[kResultPresence], 33);
    EXPECT_NEAR(r[kResultAcrossOffset], -300, 60);
}

TEST_F(ChipReflowTest, TheMonolithPathKeepsItsOffsetsAndReturnsZero)
{
    CurTypeGeometry& g = PaintChip(102, kyv::sim::kPaintedBoardGrey, 3);
    set_current_application(kPostReflow);
    g.camdata[0] = 0x10;
    AlgResults r{};
    EXPECT_EQ(proc_chip_pr("r1206", 70, 110, 130, 150, 0, 0, vram, vram2, r), 0);
    EXPECT_GT(r[kResultPresence], 100); // bright ends over a dark middle
    EXPECT_NEAR(r[kResultAcrossOffset], -200, 60);
    // gram holds the larger of the two images over the box.
    EXPECT_EQ(Screen(100, 130), red_[130u * static_cast<unsigned>(width_) + 100u]);
}

} // namespace

namespace
{

TEST_F(ChipReflowTest, TheClassifierIsHandedTheNineValues)
{
    CurTypeGeometry& g = PaintChip(100);
    for (std::size_t i = 0; i < red_.size(); ++i)
        green_[i] = static_cast<unsigned char>(std::min(red_[i] + 80, 255));
    set_current_application(kPostReflow);
    reset_mvc_classification_state();
    store_mvc_training_mode(3);
    g.numPins[0] = 255;
    g.bodyFlags = 0x04;
    AlgResults r{};
    EXPECT_EQ(proc_chip_pr("r0805", 60, 110, 140, 150, 0, 90, vram, vram2, r), 1);
    const MvcLastVector v = last_mvc_vector();
    store_mvc_training_mode(0);
    reset_mvc_classification_state();
    EXPECT_EQ(v.type, "r0805");
    EXPECT_NEAR(v.values[0], 30, 3); // the dark body
    // The body's first rise and fall of its left half, its right half's
    // after the half: the terminations' edges.
    EXPECT_LT(v.values[1], v.values[2]);
    EXPECT_GT(v.values[3], 2400);
    EXPECT_EQ(v.values[5], 80);
    EXPECT_EQ(v.values[6], 80);
    EXPECT_EQ(v.values[9], 0);
    EXPECT_EQ(r[kResultPresence], 200 - 80 - 80); // an unknown type keeps it
}

} // namespace

namespace
{

// Bad type values and boxes at the image's edge measure what they can and
// read nothing outside the planes (AddressSanitizer watches the fixture's
// exact planes).
TEST_F(ChipReflowTest, OddTypeValuesAndEdgeBoxesStayInsideThePlanes)
{
    PaintChip(100);
    struct Case
    {
        int x1, y1, x2, y2, ori;
        double bodyX, bodyY;
        int leadX, leadY;
        int camdata0, camdata2;
    };
    const Case cases[] = {
        {60, 110, 140, 150, 90, 40, 20, 50, 20, 0, 0},     // a lead longer than the body
        {0, 0, 60, 40, 90, 40, 20, 8, 20, 0, 1},           // the image's corner
        {140, 220, 199, 259, 0, 900, 900, 400, 400, 0, 3}, // lengths beyond the image
        {60, 110, 140, 150, 0, 0, 0, 0, 0, 0, 1},          // no lengths at all
        {150, 220, 199, 259, 90, 40, 20, 8, 20, 0x10, 0},  // a monolith at the edge
    };
    for (const int application : {kPostReflow, kWave})
        for (const Case& c : cases)
        {
            set_current_application(application);
            CurTypeGeometry& g = Geometry();
            g = CurTypeGeometry{};
            g.bodyLengthX = c.bodyX;
            g.bodyLengthY = c.bodyY;
            g.leads = {c.leadX, c.leadY, 0, 0, 0};
            g.pads = {c.leadX, c.leadY, 3, 3, 0};
            g.searchWidth = 60;
            g.searchHeight = 40;
            g.camdata[0] = c.camdata0;
            g.camdata[2] = c.camdata2;
            g.bodyFlags = 0x04;
            g.numPins[0] = 1;
            AlgResults r{};
            proc_chip_pr(application == kWave ? "c0805" : "r0805", c.x1, c.y1, c.x2, c.y2, 1, c.ori,
                         vram, vram2, r);
        }
}

} // namespace
