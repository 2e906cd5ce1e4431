// The feature finder: labelling and joint blob choice, the joint cuts and
// side slopes, the shape values of degenerate blobs, the joint axis and
// pairing, the pad fill, and whole runs on painted chips.

#include "ChipTypeLibrary.h"

#include "engine/components/context/ComponentContext.h"
#include "engine/components/features/Feature.h"
#include "platform/sim/scene/PartPainter.h"

#include <array>
#include <cmath>
#include <fstream>
#include <memory>
#include <string>

namespace
{

using kyv::components::component_context;
using kyv::components::LabelMatrix;

class FeatureFinder : public ChipTypeTest
{
protected:
    // A finder over the box (10, 10)-(70, 130) at 0 degrees, or the given
    // box, on the grey plane; region 1 is current.
    std::unique_ptr<CFeature> Finder(int orientation = 0, CFeature::Settings settings = {},
                                     std::array<int, 4> box = {10, 10, 70, 130})
    {
        auto f = std::make_unique<CFeature>(box[0], box[1], box[2], box[3], orientation,
                                            red_.data(), settings);
        f->MakeRegionCurrent(1);
        return f;
    }
    // Cells (i, j) of columns i0..i1 and rows j0..j1 of the matrix set to label.
    static void Cells(LabelMatrix& m, int i0, int j0, int i1, int j1, int label)
    {
        for (int i = i0; i <= i1; ++i)
            for (int j = j0; j <= j1; ++j)
                m(i, j) = label;
    }
    static int Count(const CFeature& f, const LabelMatrix& m, int label)
    {
        return m.CountLabel(label, f.W(), f.H());
    }
};

TEST_F(FeatureFinder, LabellingDropsASinglePixelAndJoinsAUShape)
{
    auto f = Finder();
    // One bright pixel: labelled by the raster pass, gone after the
    // propagation, no blob.
    Grey(30, 30) = 255;
    EXPECT_EQ(f->LabelBlobs(), 1);
    EXPECT_EQ(Count(*f, f->Labels(), 0), (f->W() + 1) * (f->H() + 1));
    EXPECT_EQ(f->GetBiggestBlobLabel(f->Labels(), 1, 0, 0), -1);

    // A U: its arms get two labels in the raster pass, one after.
    Grey(30, 30) = 0;
    Rect(20, 20, 22, 40, 255);
    Rect(32, 20, 34, 40, 255);
    Rect(20, 38, 34, 40, 255);
    EXPECT_EQ(f->LabelBlobs(), 2);
    const int cells = 3 * 21 + 3 * 21 + 9 * 3;
    EXPECT_EQ(Count(*f, f->Labels(), 1), cells);
    EXPECT_EQ(Count(*f, f->Labels(), 2), 0);
}

TEST_F(FeatureFinder, BiggestLabelCountsOnlyThirtyLabelsAboveThreeHundredAndTheLowerWinsTies)
{
    auto f = Finder();
    LabelMatrix& m = f->Labels();
    Cells(m, 1, 1, 8, 5, 31);  // 40 cells
    Cells(m, 10, 1, 14, 2, 5); // 10 cells
    Cells(m, 20, 1, 24, 2, 7); // 10 cells
    Cells(m, 30, 1, 30, 1, 300);
    struct Case
    {
        int n, e1, e2, expected;
    };
    for (const Case c : {Case{301, 0, 0, 5}, Case{300, 0, 0, 31}, Case{300, 31, 0, 5},
                         Case{301, 5, 0, 7}, Case{0, 0, 0, -1}, Case{4, 0, 0, -1}})
        EXPECT_EQ(f->GetBiggestBlobLabel(m, c.n, c.e1, c.e2), c.expected)
            << "n " << c.n << " excluding " << c.e1 << ", " << c.e2;
}

TEST_F(FeatureFinder, MeasuringSeparatesBigBlobsByErosion)
{
    auto f = Finder();
    LabelMatrix& m = f->Labels();
    const FeatureBlobMeasure untouched{9, 99, 99, 99};

    // 2 x 50 cells: nothing survives the erosion.
    Cells(m, 5, 5, 54, 6, 1);
    f->SetLabelCount(1);
    FeatureBlobMeasure thin = untouched;
    EXPECT_EQ(f->MeasureBlob(m, 1, thin, 0, 0, 0), 0);
    EXPECT_EQ(thin.area, 99);
    EXPECT_EQ(thin.centreX, 99);
    // The same without separation is measured whole.
    m.FillLabels(0, f->W(), f->H());
    Cells(m, 5, 5, 54, 6, 1);
    EXPECT_EQ(f->MeasureBlob(m, 1, thin, 0, 0, 1), 1);
    EXPECT_EQ(thin.area, 100);

    // Two squares on a one-cell bridge: the bigger keeps the label, whole;
    // the smaller gets a label of its own beyond the count.
    m.FillLabels(0, f->W(), f->H());
    Cells(m, 5, 5, 16, 14, 1);  // 12 x 10
    Cells(m, 17, 9, 21, 9, 1);  // bridge
    Cells(m, 22, 5, 31, 14, 1); // 10 x 10
    f->SetLabelCount(1);
    FeatureBlobMeasure big;
    EXPECT_EQ(f->MeasureBlob(m, 1, big, 0, 0, 0), 1);
    EXPECT_EQ(big.area, 120);
    EXPECT_EQ(big.centreX, 10 + 5 + 11 / 2); // columns 5..16 of the region at x0 10
    EXPECT_EQ(big.centreY, 10 + 9);
    EXPECT_GT(f->LabelCount(), 1);
    EXPECT_EQ(Count(*f, m, 1), 120);
}

TEST_F(FeatureFinder, AnOuterFirstBlobGivesWayToABigEnoughOneFurtherIn)
{
    // Region 1 at 0 degrees: y0 10, H 60, so the outer two fifths end at 34.
    for (const auto& [centreY, switched] : {std::pair{34, true}, std::pair{35, false}})
    {
        std::fill(red_.begin(), red_.end(), 0);
        auto f = Finder();
        Rect(30, centreY - 4, 39, centreY + 4, 255); // 90 cells, centred on centreY
        Rect(15, 60, 45, 60, 255);                   // 31 cells, lower
        f->SetLabelCount(f->LabelBlobs());
        f->SelectJointBlob(1);
        EXPECT_EQ(f->Selected().centreY, switched ? 60 : centreY) << centreY;
        EXPECT_EQ(f->Selected().area, switched ? 31 : 90) << centreY;
    }
}

TEST_F(FeatureFinder, TheFilterRuleSetsTheThresholdAndAnUnknownRuleHalvesTheMaximum)
{
    struct Case
    {
        int rule, threshold;
    };
    for (const Case c : {Case{0, 100}, Case{1, 80}, Case{2, 120}, Case{4, 100}, Case{-1, 100}})
    {
        LoadChipType({0, 0, 0, c.rule});
        auto f = Finder();
        Rect(10, 10, 70, 70, 40);
        Rect(38, 38, 42, 42, 200); // inside the inner box
        Rect(11, 11, 12, 12, 250); // outside it
        f->PrepareRegion(1);
        EXPECT_EQ(f->Threshold(1), c.threshold) << "rule " << c.rule;
        EXPECT_EQ(Grey(40, 40), 255);
        EXPECT_EQ(Grey(20, 20), c.threshold <= 40 ? 255 : 0);
    }
}

TEST_F(FeatureFinder, SideSlopeChoice)
{
    struct Case
    {
        double top, bottom;
        int t, u;
        bool turned;
        double expected;
    };
    for (const Case c : {Case{0.6, 0.1, 0, 0, true, -0.1}, Case{0.2, -0.3, 0, 0, true, 0.3},
                         Case{0.2, -0.2, 0, 0, true, 0.2}, Case{-0.2, 0.2, 0, 0, true, 0.2},
                         Case{-0.1, -0.3, 0, 0, true, 0.3}, Case{0.1, 0.1, 0, 0, true, -0.1},
                         Case{0.1, 0.6, 0, 0, false, -0.1}, Case{0.2, 0.4, 1, 0, false, -0.4},
                         Case{0.2, 0.4, 0, 3, false, -0.2}, Case{0.2, 0.4, 2, 1, true, -0.4},
                         Case{0.2, 0.4, 1, 2, true, -0.2}})
        EXPECT_DOUBLE_EQ(kyv::components::ChooseSideSlope(c.top, c.bottom, c.t, c.u, c.turned),
                         c.expected)
            << c.top << " " << c.bottom << " t " << c.t << " u " << c.u;
}

TEST_F(FeatureFinder, SideSlopesAreFittedOnTheHalfNextToTheMiddle)
{
    // At 90 degrees, pass 1: a blob whose top falls by 0.2 a column and
    // whose bottom rises by 0.3, clear of the region's border.
    auto f = Finder(90, {}, {10, 10, 130, 70});
    LabelMatrix& m = f->Labels();
    for (int i = 5; i <= 55; ++i)
        Cells(m, i, 10 + static_cast<int>(0.2 * i), i, 50 - static_cast<int>(0.3 * i), 1);
    f->SetSelected({1, 40, 40, 100});
    std::array<int, 2> first{}, last{};
    const double s = f->EstimateSideSlope(1, first, last);
    EXPECT_NEAR(s, 0.3, 0.02);
    EXPECT_EQ(first[0], 5);
    EXPECT_EQ(last[0], 55);
}

TEST_F(FeatureFinder, OnlyABlobReachingTheMiddleIsCut)
{
    // Pass 1 at 0 degrees (H 60): the inner gap is H minus the last row.
    for (const auto& [lastRow, cut] : {std::pair{56, false}, std::pair{57, true}})
    {
        std::fill(red_.begin(), red_.end(), 0);
        auto f = Finder(0, CFeature::Settings{0, 1, 3});
        Rect(30, 30, 50, 10 + lastRow, 255);
        f->SetLabelCount(f->LabelBlobs());
        f->SelectJointBlob(1);
        const int before = f->Selected().area;
        ASSERT_EQ(f->CalculateFeatures(1), 1);
        const int after = Count(*f, f->Labels(), f->Selected().label);
        if (cut) // even widths: the inner half is cleared
            EXPECT_LT(after, before * 2 / 3) << lastRow;
        else
            EXPECT_EQ(after, before) << lastRow;
    }
}

TEST_F(FeatureFinder, ASlantedJointIsCutAcrossItsAxisUnlessTheCutModeIsStraight)
{
    // At 90 degrees, pass 1: a joint whose top and bottom rise 0.3 rows a
    // column reaches the middle of the box. Its side slope (about 17
    // degrees) cuts it along lines u = i - 0.3 v; cut mode 3 cuts columns.
    for (const int cutMode : {0, 3})
    {
        std::fill(red_.begin(), red_.end(), 0);
        auto f = Finder(90, CFeature::Settings{0, 1, cutMode}, {10, 10, 130, 70});
        for (int u = 5; u <= 59; ++u)
            Rect(10 + u, 10 + 10 + static_cast<int>(0.3 * u), 10 + u,
                 10 + 40 + static_cast<int>(0.3 * u), 255);
        f->SetLabelCount(f->LabelBlobs());
        f->SelectJointBlob(1);
        const int label = f->Selected().label;
        ASSERT_GT(label, 0);
        std::array<int, 2> first{}, last{};
        EXPECT_NEAR(f->EstimateSideSlope(1, first, last), -0.3, 0.02);
        ASSERT_EQ(f->CalculateFeatures(1), 1);
        const auto lastColumn = [&](int row)
        { return f->Labels().FindInLine(true, true, row, label, f->W(), f->H()); };
        // Slanted (s = -0.298): the end lines through the blob's first cell
        // (5, 11) and last cell (59, 27) have intercepts 8.58 and 67.05; the
        // outer end, where the lines only graze the blob's corner, counts 3
        // cells a line against 28 at the inner end, so the first line below
        // 0.6 x 28 from 67.05 - 38 down (13) is a neck: what lies beyond it
        // and from 67.05 - 35 on goes, and row 30 keeps columns up to 22,
        // row 40 up to 19. Straight: columns from 5 + 27 on go.
        EXPECT_EQ(lastColumn(30), cutMode == 0 ? 22 : 31) << "cut mode " << cutMode;
        EXPECT_EQ(lastColumn(40), cutMode == 0 ? 19 : 31) << "cut mode " << cutMode;
    }
}

TEST_F(FeatureFinder, AStraightCutKeepsThePartBeyondTheNeck)
{
    auto f = Finder();
    LabelMatrix& m = f->Labels();
    Cells(m, 20, 10, 40, 16, 1); // narrow outer end
    Cells(m, 27, 17, 33, 19, 1); // neck, 7 cells
    Cells(m, 15, 20, 45, 57, 1); // wide part reaching the middle
    f->SetSelected({1, 40, 40, 1000});
    f->CutStraight(1, 10, 57);
    // Lines 10..19 go; the kept lines are 20 .. 19 + F - 1 (F 24), held
    // inside the widest positions 15 and 45.
    EXPECT_EQ(Count(*f, m, 1), 23 * 29);
    EXPECT_EQ(m(30, 15), 0);
    EXPECT_EQ(m(16, 20), 1);
    EXPECT_EQ(m(15, 20), 0);
    EXPECT_EQ(m(30, 43), 0);
}

TEST_F(FeatureFinder, DegenerateBlobsStoreZeroShapeValues)
{
    auto f = Finder();
    // Nothing selected: a, b, c 0, d H, no distances, area 0.
    const CFeature::BlobPositions empty = f->FindBlobPositions();
    EXPECT_EQ(empty.a, 0);
    EXPECT_EQ(empty.b, 0);
    EXPECT_EQ(empty.c, 0);
    EXPECT_EQ(empty.d, f->H());
    EXPECT_EQ(empty.nearest, 0);
    EXPECT_EQ(empty.farthest, 0);
    f->StoreFeatureValues(1, empty, 0, 0);
    // One cell: its nearest and farthest are 0, a span of 0 across.
    f->Labels()(20, 20) = 3;
    f->SetSelected({3, 30, 30, 1});
    const CFeature::BlobPositions cell = f->FindBlobPositions();
    EXPECT_EQ(cell.farthest, 0);
    f->StoreFeatureValues(2, cell, 0, 0);
    const FeatureBlock& b = f->Block();
    for (const double v : {b.circularity[0], b.circularity[1], b.compactness[0], b.compactness[1],
                           b.ratio[0], b.ratio[1], b.span[0], b.span[1]})
    {
        EXPECT_FALSE(std::isnan(v));
        EXPECT_EQ(v, 0);
    }
    EXPECT_EQ(b.area[0], 0);
    EXPECT_EQ(b.area[1], 1);
}

TEST_F(FeatureFinder, JointAxisOfSixDegreesIsParallelAndOfSevenSlanted)
{
    // At 0 degrees the scan lines are columns: a joint whose runs move down
    // by k rows a column has the axis slope k.
    for (const auto& [k, slanted] : {std::pair{0.114, false}, std::pair{0.131, true}})
    {
        component_context().Reset();
        auto f = Finder();
        LabelMatrix& m = f->Labels();
        for (int i = 1; i <= 59; ++i)
        {
            const int top = 10 + static_cast<int>(k * i);
            Cells(m, i, top, i, top + 10, 1);
        }
        f->SetSelected({1, 40, 30, 600});
        f->FindJointAxis(0, 600);
        const FeatureFinderState& state = component_context().featureFinder;
        EXPECT_EQ(state.slantedJoints, slanted ? 1 : 0) << k;
        // A slanted joint is fitted again across slanted scan lines, which
        // sample it once a column.
        EXPECT_NEAR(state.slopes[0], k, slanted ? 0.02 : 0.005) << k;
        EXPECT_EQ(state.joints[0].centreY, 30);
        if (!slanted) // axis-parallel: the start edge row across the whole joint
            EXPECT_EQ(state.joints[0].yStart, state.joints[0].yEnd);
        else
            EXPECT_LT(state.joints[0].yStart, state.joints[0].yEnd);
    }
}

TEST_F(FeatureFinder, PairingAcceptsJointsWithinTheExpectedDistance)
{
    // Expected 100 pixels: tolerance 10 (FILTER value 1 below 3) or 40
    // (from 3, with blobs above 60 cells).
    struct Case
    {
        int filter1, distance, size;
        bool accepted;
    };
    for (const Case c : {Case{2, 90, 25, false}, Case{2, 110, 25, true}, Case{2, 111, 25, false},
                         Case{3, 61, 64, true}, Case{3, 60, 64, false}, Case{3, 140, 64, true},
                         Case{3, 110, 25, false}})
    {
        component_context().Reset();
        LoadChipType({c.filter1, 0, 1, 0});
        CFeature::Settings settings;
        settings.expectedDistance = 100;
        settings.trainingMode = 3;
        auto f = Finder(0, settings, {10, 10, 70, 250});
        // Region 1 (rows 10..130) holds B at y 100, region 2 (130..250) C
        // at 100 + distance; both square blobs of `size` cells.
        const int side = static_cast<int>(std::sqrt(c.size));
        Cells(f->SavedLabels(), 20, 88, 19 + side, 87 + side, 1);
        f->SetRegionOneLabelCount(1);
        f->MakeRegionCurrent(2);
        const int row = 100 + c.distance - 130;
        Cells(f->Labels(), 20, row - 2, 19 + side, row - 3 + side, 1);
        f->CheckBiggestBlob(1);
        EXPECT_EQ(f->PairFound(), c.accepted ? 1 : 0)
            << "FILTER 1 " << c.filter1 << " distance " << c.distance;
        const FeatureFinderState& state = component_context().featureFinder;
        if (c.accepted)
            EXPECT_EQ(state.joints[1].centreY - state.joints[0].centreY, c.distance);
        else
            EXPECT_EQ(state.joints[0].centreY, 10) << "no pair: the box's corner";
    }
}

TEST_F(FeatureFinder, TheFirstAcceptablePairInTheTestOrderWins)
{
    LoadChipType({2, 0, 1, 0});
    CFeature::Settings settings;
    settings.expectedDistance = 100;
    settings.trainingMode = 3;
    auto f = Finder(0, settings, {10, 10, 70, 250});
    // Region 1: B1 (49 cells) at y 100, B2 (25) at y 90; region 2: C1 (49)
    // at y 190, C2 (25) at y 200, all within 2 pixels across. (B1, C1) is
    // 90 apart, too near; (B2, C1) and (B1, C2) are both 100 apart, and
    // (B2, C1) is tested first.
    Cells(f->SavedLabels(), 20, 87, 26, 93, 1);
    Cells(f->SavedLabels(), 20, 78, 24, 82, 2);
    f->SetRegionOneLabelCount(2);
    f->MakeRegionCurrent(2);
    Cells(f->Labels(), 20, 57, 26, 63, 1);
    Cells(f->Labels(), 22, 68, 26, 72, 2);
    f->CheckBiggestBlob(2);
    ASSERT_EQ(f->PairFound(), 1);
    const FeatureFinderState& state = component_context().featureFinder;
    EXPECT_EQ(state.joints[0].centreY, 90);
    EXPECT_EQ(state.joints[1].centreY, 190);
    EXPECT_EQ(f->Selected().label, 1);
}

TEST_F(FeatureFinder, PadFillIsTheDarkShareOfTheWindowHeldToTheImage)
{
    auto f = Finder();
    f->SetThreshold(1, 150); // fill threshold 100
    // Rows 100..119 are measured of a window 100..121; left half bright.
    Rect(100, 100, 109, 121, 200);
    Rect(110, 100, 119, 121, 50);
    f->MeasurePadFill(100, 100, 120, 121, 1, 1);
    int fill1 = -1, fill2 = -1;
    f->GetFillResults(fill1, fill2);
    EXPECT_NEAR(fill1, 50, 2);
    EXPECT_EQ(Screen(105, 105), 0);
    EXPECT_EQ(Screen(115, 105), 5);

    // Width 1, or a window wholly outside the image: the fill is kept.
    Rect(0, 0, 199, 259, 50);
    f->MeasurePadFill(100, 100, 101, 121, 1, 1);
    f->MeasurePadFill(300, 300, 330, 330, 1, 1);
    f->GetFillResults(fill1, fill2);
    EXPECT_NEAR(fill1, 50, 2);
    // Half over the right edge: only the pixels inside count.
    Rect(190, 10, 199, 40, 200);
    f->MeasurePadFill(180, 10, 220, 40, 1, 1);
    f->GetFillResults(fill1, fill2);
    EXPECT_EQ(fill1, 50);
}

TEST_F(FeatureFinder, InFollowUpModeNoPixelIsBright)
{
    auto f = Finder(0, CFeature::Settings{0, 1});
    f->SetThreshold(1, 150);
    Rect(100, 100, 119, 121, 200);
    Screen(105, 105) = 7;
    f->MeasurePadFill(100, 100, 120, 121, 1, 1);
    int fill1 = -1, fill2 = -1;
    f->GetFillResults(fill1, fill2);
    EXPECT_EQ(fill1, 100);
    EXPECT_EQ(Screen(105, 105), 7);
}

struct PaintedChipCase
{
    int orientation;
    kyv::sim::PaintedChip chip;
    std::array<int, 4> box;
};

TEST_F(FeatureFinder, JointCentresOfAPaintedChipLieWithinAPixel)
{
    using kyv::sim::PaintedChip;
    // A chip 60 long, 30 wide, terminations 12, joints 10 x 26 beyond.
    PaintedChip vertical{100.3, 120.6, 60, 30, 12, 10, 26};
    PaintedChip sideBySide{100.6, 120.2, 60, 30, 12, 10, 26};
    sideBySide.sideBySide = true;
    for (const PaintedChipCase& c : {PaintedChipCase{0, vertical, {70, 70, 130, 170}},
                                     PaintedChipCase{180, vertical, {70, 70, 130, 170}},
                                     PaintedChipCase{90, sideBySide, {50, 90, 150, 150}}})
    {
        component_context().Reset();
        kyv::sim::PartPainter painter(width_, height_);
        painter.AddChip(c.chip);
        painter.Paint(red_.data(), width_);
        LoadChipType({0, 0, 0, 0});
        auto f = Finder(c.orientation, {}, c.box);
        f->Start(0);
        // Each joint blob with its termination, by area.
        const double termCentre = 30 - 6, jointCentre = 30 + 5;
        const double termArea = 12.0 * 30, jointArea = 10.0 * 26;
        const double offset =
            (termCentre * termArea + jointCentre * jointArea) / (termArea + jointArea);
        int x1 = 0, y1 = 0, x2 = 0, y2 = 0, extent = 0, span = 0, s1 = 0, s2 = 0, e1 = 0, e2 = 0,
            pair = -1;
        f->GetLocationResults(x1, y1, x2, y2, extent, span, s1, s2, e1, e2, pair);
        const bool turned = c.orientation == 90;
        // Pixel x covers [x, x + 1): a centroid of pixel indices lies half a
        // pixel before the painted centre.
        const double cx = c.chip.centreX - 0.5, cy = c.chip.centreY - 0.5;
        EXPECT_NEAR(x1, turned ? cx - offset : cx, 1.0) << c.orientation;
        EXPECT_NEAR(y1, turned ? cy : cy - offset, 1.0) << c.orientation;
        EXPECT_NEAR(x2, turned ? cx + offset : cx, 1.0) << c.orientation;
        EXPECT_NEAR(y2, turned ? cy : cy + offset, 1.0) << c.orientation;
        EXPECT_EQ(pair, 0);
        // Neither joint slanted: one range across the axis for both. The
        // outer ends: the first background line beyond each joint, which
        // ends 40 from the chip's centre (at 90 degrees the five pixels
        // tested lie along the row, so the end is two columns further out).
        const FeatureFinderState& state = component_context().featureFinder;
        const FeatureJoint& j1 = state.joints[0];
        const FeatureJoint& j2 = state.joints[1];
        EXPECT_EQ(turned ? j1.yStart : j1.xStart, turned ? j2.yStart : j2.xStart);
        EXPECT_EQ(turned ? j1.yEnd : j1.xEnd, turned ? j2.yEnd : j2.xEnd);
        const int along = turned ? 2 : 0;
        EXPECT_NEAR(turned ? j1.xStart : j1.yStart, (turned ? cx : cy) - 40 - along, 1.5);
        EXPECT_NEAR(turned ? j2.xEnd : j2.yEnd, (turned ? cx : cy) + 40 + 1 + along, 1.5);
        for (const double v : {f->Block().circularity[0], f->Block().compactness[1],
                               f->Block().ratio[0], f->Block().ratio[1]})
            EXPECT_FALSE(std::isnan(v));
    }
}

TEST_F(FeatureFinder, ABoxLeavingTheImageIsNotRun)
{
    Rect(0, 0, 199, 259, 90);
    auto f = Finder(0, {}, {150, 200, 230, 300});
    f->Start(0);
    EXPECT_EQ(Grey(160, 210), 90);
    EXPECT_EQ(Grey(150, 200), 90);
}

} // namespace
