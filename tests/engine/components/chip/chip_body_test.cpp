// Chip body location on painted chips: the three profile methods at 0 and
// 90 degrees, the ends across the axis, the body-edge check's limits and
// the box statistics.

#include "ComponentsFixture.h"

#include "engine/components/chip/measures/BoxStatistics.h"
#include "engine/components/chip/measures/ChipBody.h"
#include "engine/components/chip/measures/ChipBodySearch.h"
#include "engine/inspection/legacy/board/ScanContext.h"

#include "platform/sim/scene/PartPainter.h"

#include <cmath>

namespace
{

// These values go into camdata[0], which selects the profile method.
constexpr int kChipTwoEnds = 0x20;
constexpr int kChipCentreSurround = 0x01;
constexpr int kChipRunningSum = 0x00;
// A flag added to a method with a bitwise or, not a method of its own.
constexpr int kChipEnds = 0x02;

// Tests paint a part into the red plane, set the type's values to match and compare the measured
// position with the painted one. The type's geometry is global, so it is reset both before and
// after each test.
class ChipBodyTest : public ComponentsTest
{
protected:
    void SetUp() override
    {
        ComponentsTest::SetUp();
        scan_context().road.dispatch.geometry = CurTypeGeometry{};
    }
    void TearDown() override
    {
        scan_context().road.dispatch.geometry = CurTypeGeometry{};
        ComponentsTest::TearDown();
    }

    // A chip of 40 x 20 pixels (terminations 8 long) at (cx, cy), along x
    // or, turned, along y; the type's values to match.
    void PaintChip(double cx, double cy, bool turned, int method, double endShift = 0)
    {
        kyv::sim::PartPainter painter(width_, height_);
        // Puts the terminations' outer edges flush with the body's: (40 - 8) / 2 = 16 from the
        // centre, plus half a lead of 4, is the half length of 20. endShift moves the two ends in
        // opposite directions across the axis.
        const double half = (kLength - kLead) / 2;
        if (turned)
            painter.AddBody(cx, cy, kWidth, kLength)
                .AddTermination(cx - endShift, cy - half, kWidth, kLead)
                .AddTermination(cx + endShift, cy + half, kWidth, kLead);
        else
            painter.AddBody(cx, cy, kLength, kWidth)
                .AddTermination(cx - half, cy - endShift, kLead, kWidth)
                .AddTermination(cx + half, cy + endShift, kLead, kWidth);
        painter.SetBlur(3).Paint(red_.data(), width_);
        CurTypeGeometry& g = scan_context().road.dispatch.geometry;
        g.bodyLengthX = turned ? kWidth : kLength;
        g.bodyLengthY = turned ? kLength : kWidth;
        // The leads are given per image axis, so length and width change places when the chip is
        // turned, as do the body and search sizes.
        g.leads[0] = turned ? static_cast<int>(kWidth) : static_cast<int>(kLead);
        g.leads[1] = turned ? static_cast<int>(kLead) : static_cast<int>(kWidth);
        g.searchWidth = turned ? 40 : 60;
        g.searchHeight = turned ? 60 : 40;
        g.camdata[0] = method;
    }

    static constexpr double kLength = 40;
    static constexpr double kWidth = 20;
    static constexpr double kLead = 8;
};

TEST_F(ChipBodyTest, EachMethodFindsAPaintedBodyAtZeroAndNinetyDegrees)
{
    struct Case
    {
        int method;
        const char* name;
    };
    for (const Case c :
         {Case{kChipTwoEnds, "two ends"}, Case{kChipCentreSurround, "centre-surround"},
          Case{kChipRunningSum, "running sums"}})
        for (const bool turned : {false, true})
            for (const double dx : {0.0, 0.3, 0.5, 0.8})
            {
                // Fractions of a pixel in both directions, with y moving the other way at half the
                // step: 0.8 gives (80.8, 59.6).
                const double cx = 80 + dx;
                const double cy = 60 - dx / 2;
                PaintChip(cx, cy, turned, c.method);
                const int w = static_cast<int>(turned ? kWidth : kLength);
                const int h = static_cast<int>(turned ? kLength : kWidth);
                // The box is 60 along the chip and 40 across. Its centre (78, 61) is deliberately
                // not the chip's, so returning the box centre would miss the half-pixel tolerance.
                const int bx = turned ? 20 : 30;
                const int by = turned ? 30 : 20;
                int x = 0, y = 0;
                const int strength = locate_chip_body(78 - bx, 61 - by, 78 + bx, 61 + by, w, h, &x,
                                                      &y, 0, nullptr, nullptr);
                // Positions come back in hundredths of a pixel: 80.3 is 8030.
                EXPECT_NEAR(x / 100.0, cx, 0.5) << c.name << " turned " << turned << " " << dx;
                EXPECT_NEAR(y / 100.0, cy, 0.5) << c.name << " turned " << turned << " " << dx;
                // The running sums give a position but no strength, so 0 is not a failure for that
                // method.
                if (c.method == kChipRunningSum)
                    EXPECT_EQ(strength, 0);
                else
                    EXPECT_GT(strength, 0) << c.name;
            }
}

TEST_F(ChipBodyTest, TheEndsAreMeasuredAcrossTheAxis)
{
    for (const bool turned : {false, true})
    {
        PaintChip(80.4, 60.2, turned, kChipCentreSurround | kChipEnds, 1.5);
        int x = 0, y = 0, e1 = 0, e2 = 0;
        const int w = static_cast<int>(turned ? kWidth : kLength);
        const int h = static_cast<int>(turned ? kLength : kWidth);
        locate_chip_body(50, 30, 110, 90, w, h, &x, &y, 1, &e1, &e2);
        // The ends are measured along x for a turned chip and along y otherwise: 80.4 gives 78.9
        // and 81.9, 60.2 gives 58.7 and 61.7.
        const double across = turned ? 80.4 : 60.2;
        EXPECT_NEAR(e1 / 100.0, across - 1.5, 0.5) << turned;
        EXPECT_NEAR(e2 / 100.0, across + 1.5, 0.5) << turned;
    }
}

TEST_F(ChipBodyTest, AWindowOfNoSizeGivesTheBoxCentre)
{
    PaintChip(80, 60, false, kChipCentreSurround);
    // Start values that no centre has, so outputs left unwritten are noticed.
    int x = -1, y = -1;
    // The corner sums are odd, 161 and 121, and the centre is cut to whole pixels: 8000 and 6000,
    // not 8050 and 6050.
    EXPECT_EQ(locate_chip_body(50, 40, 111, 81, 0, 20, &x, &y, 0, nullptr, nullptr), 0);
    EXPECT_EQ(x, 8000);
    EXPECT_EQ(y, 6000);
    EXPECT_EQ(locate_chip_body(50, 40, 111, 81, 40, 0, &x, &y, 0, nullptr, nullptr), 0);
    EXPECT_EQ(x, 8000);
}

TEST_F(ChipBodyTest, TheBodyEdgeCheckReportsEdgesStrictlyInsideItsLimits)
{
    // Body lengths 19 x 9: the check's window is 10 x 10 and the edges must
    // lie more than 8 and less than 12 pixels apart.
    for (const bool turned : {false, true})
        for (const int width : {7, 8, 9, 11, 12, 13})
        {
            kyv::sim::PartPainter painter(width_, height_);
            // Edges on whole pixels.
            const double half = 0.5 * (width % 2);
            // An odd width needs a centre on a half pixel: 9 around 80.5 runs from 76 to 85, while
            // 8 around 80 runs from 76 to 84.
            if (turned)
                painter.AddTermination(80, 60 + half, 12, width);
            else
                painter.AddTermination(80 + half, 60, width, 12);
            painter.Paint(red_.data(), width_);
            CurTypeGeometry& g = scan_context().road.dispatch.geometry;
            g.bodyLengthX = turned ? 9 : 19;
            g.bodyLengthY = turned ? 19 : 9;
            g.numPins[0] = 0;
            g.camdata[0] = kChipRunningSum;
            // Widths 8 and 12 lie right on the limits and must be refused; 9 and 11 are the
            // nearest that pass.
            const bool inside = width > 8 && width < 12;
            EXPECT_EQ(check_chip_body_edges(60, 45, 100, 75, turned ? 90 : 0), inside ? 1 : 0)
                << width << " turned " << turned;
            EXPECT_EQ(g.camdata[0], kChipRunningSum); // the forced method is put back
            g.numPins[0] = 255;                       // no body is that bright
            EXPECT_EQ(check_chip_body_edges(60, 45, 100, 75, turned ? 90 : 0), 0);
        }
}

TEST_F(ChipBodyTest, BoxStatisticsHoldTheBoxInsideTheImage)
{
    Fill(red_, width_, [](int x, int) { return x < 80 ? 100 : 200; });
    int mean = 0, sigma = 0;
    // 20 columns by 10 rows, half of them 100 and half 200, so each pixel is 50 from the mean of
    // 150.
    EXPECT_EQ(box_mean_sigma_plain(70, 10, 90, 20, &mean, &sigma), 200);
    EXPECT_EQ(mean, 150);
    EXPECT_EQ(sigma, 50);
    // Beyond the image: cut to x 1 .. XS - 2, y 1 .. YS - 2.
    EXPECT_EQ(box_mean_sigma_plain(-40, -40, 10, 3, &mean, &sigma), 9 * 2);
    // The 18 pixels left are columns 1 to 9 of rows 1 and 2, all on the dark side.
    EXPECT_EQ(mean, 100);
    // Nothing of this box is left after the cut, and the count is 0.
    EXPECT_EQ(box_mean_sigma_plain(200, 5, 300, 6, &mean, &sigma), 0);
    int skew = 0, kurtosis = 0;
    // Equal numbers of pixels at -50 and +50 cancel in the third moment; the fourth root of 50 to
    // the fourth is 50, or 49 if rounding falls just short before the truncation.
    EXPECT_EQ(box_moments(70, 10, 90, 20, &mean, &sigma, &skew, &kurtosis), 200);
    EXPECT_EQ(skew, 0);
    EXPECT_NEAR(kurtosis, 50, 1); // the fourth root, truncated
    // The second box's histogram taken from the first's: what is left is
    // the first box's bright half.
    EXPECT_EQ(box_histogram_difference_stats(70, 10, 90, 20, 60, 10, 70, 20, &mean, &sigma), 100);
    // The boxes do not overlap: the subtraction works on grey counts, not places. The second box's
    // 100 pixels of grey 100 cancel the first box's dark half.
    EXPECT_EQ(mean, 200);
    EXPECT_EQ(sigma, 0);
    // Boxes recorded earlier are dropped so that the one counted below comes from this call; it is
    // drawn as cut, from 1 instead of -5.
    display_->boxes.clear();
    box_mean_sigma(-5, 10, 20, 20, &mean, &sigma);
    ASSERT_EQ(display_->boxes.size(), 1u);
    EXPECT_EQ(display_->boxes[0].x0, 1);
}

TEST_F(ChipBodyTest, ProfileMaxMergeTakesTheLargerOverTheRange)
{
    const int a[5] = {1, 9, 3, 7, 5};
    const int b[5] = {4, 2, 8, 6, 0};
    // -1 marks elements that were not written.
    int out[5] = {-1, -1, -1, -1, -1};
    // The end is exclusive: elements 1, 2 and 3 become 9, 8 and 7.
    profile_max_merge(a, b, out, 1, 4);
    EXPECT_EQ(std::vector<int>(out, out + 5), (std::vector<int>{-1, 9, 8, 7, -1}));
    // An empty range and a reversed one write nothing, so element 4, where the reversed one
    // starts, keeps its -1.
    profile_max_merge(a, b, out, 3, 3);
    profile_max_merge(a, b, out, 4, 2);
    EXPECT_EQ(out[4], -1);
}

} // namespace
