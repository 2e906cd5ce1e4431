// Monolith location on painted one-piece chips: the offsets, the resistor's
// zone percentages and their fallback, the capacitor's bright-peak test and
// the classifier or profile path by the box's shape.

#include "ChipTypeLibrary.h"

#include "engine/components/chip/reflow/Monolith.h"
#include "engine/inspection/legacy/board/ScanContext.h"

#include "platform/sim/scene/PartPainter.h"

namespace
{

constexpr int kZoneScore = 0x04;
constexpr int kPeakTest = 0x01;

class MonolithTest : public ChipTypeTest
{
protected:
    void SetUp() override
    {
        ChipTypeTest::SetUp();
        scan_context().road.dispatch.geometry = CurTypeGeometry{};
    }
    void TearDown() override
    {
        scan_context().road.dispatch.geometry = CurTypeGeometry{};
        ChipTypeTest::TearDown();
    }

    // A monolith of 40 x 20 pixels centred at (cx, cy), along x or, when
    // tall, along y: a body of bodyGrey with terminations 8 long at its ends
    // (none when terminationGrey is 0) and an optional bright stripe 4 long
    // across it at `stripeAt` along the axis from the body's centre.
    void Paint(double cx, double cy, bool tall, double bodyGrey, double terminationGrey,
               std::optional<double> stripeAt = std::nullopt)
    {
        kyv::sim::PartPainter painter(width_, height_);
        const double half = (kLength - kLead) / 2;
        const auto rect = [&](double along, double length, double grey)
        {
            kyv::sim::PaintedRectangle r;
            r.centreX = tall ? cx : cx + along;
            r.centreY = tall ? cy + along : cy;
            r.width = tall ? kWidth : length;
            r.height = tall ? length : kWidth;
            r.grey = grey;
            painter.Add(r);
        };
        rect(0, kLength, bodyGrey);
        if (terminationGrey > 0)
        {
            rect(-half, kLead, terminationGrey);
            rect(half, kLead, terminationGrey);
        }
        if (stripeAt)
            rect(*stripeAt, 4, 200);
        painter.SetBlur(3).Paint(red_.data(), width_);
        CurTypeGeometry& g = scan_context().road.dispatch.geometry;
        g.bodyLengthX = tall ? kWidth : kLength;
        g.bodyLengthY = tall ? kLength : kWidth;
        g.leads[0] = static_cast<int>(tall ? kWidth : kLead);
        g.leads[1] = static_cast<int>(tall ? kLead : kWidth);
        g.searchWidth = tall ? 40 : 60;
        g.searchHeight = tall ? 60 : 40;
    }

    // The box of the search around (bx, by).
    int Locate(const std::string& type, int bx, int by, bool tall, AlgResults& results)
    {
        const int hw = tall ? 20 : 30;
        const int hh = tall ? 30 : 20;
        return locate_monolith(type, bx - hw, by - hh, bx + hw, by + hh, results, 1);
    }

    CurTypeGeometry& Geometry() { return scan_context().road.dispatch.geometry; }

    static constexpr double kLength = 40;
    static constexpr double kWidth = 20;
    static constexpr double kLead = 8;
};

TEST_F(MonolithTest, OffsetsFollowTheBodyAlongAndAcross)
{
    for (const bool tall : {false, true})
    {
        Paint(100 + 3, 130 - 2, tall, 30, 230);
        AlgResults r{};
        Locate("r1206", 100, 130, tall, r);
        // The box centre less the body centre, hundredths: along the axis
        // into [3], across it into [1] and [2].
        EXPECT_NEAR(r[kResultAcrossOffset], tall ? 200 : -300, 60) << tall;
        EXPECT_NEAR(r[kResultEndOffset1], tall ? -300 : 200, 60) << tall;
        EXPECT_EQ(r[kResultEndOffset1], r[kResultEndOffset2]);
        EXPECT_EQ(r[kResultSkew], 0);
    }
}

TEST_F(MonolithTest, ResistorEndZonesOutsideTenToThirtyPercentFallBackToTwenty)
{
    Paint(100, 130, false, 30, 230);
    Geometry().camdata[0] = kZoneScore;
    const auto score = [&](int endPercent)
    {
        Geometry().camdata[2] = endPercent;
        AlgResults r{};
        return Locate("r1206", 100, 130, false, r);
    };
    const int twenty = score(20);
    // The terminations fill 20 % of the body at either end: the end zones
    // see them whole, a wider zone takes in some of the dark body.
    EXPECT_GT(twenty, 120);
    EXPECT_EQ(score(35), twenty);
    EXPECT_EQ(score(0), twenty);
    EXPECT_LT(score(30), twenty - 20);
}

TEST_F(MonolithTest, ResistorScoresByTheCamdataBits)
{
    Paint(100, 130, false, 30, 230);
    AlgResults r{};
    // Ends against the middle fifth (no bit) and the zone rules: a bright
    // pair of ends over a dark body scores high either way.
    for (const int bits : {0, kZoneScore, 0x08})
    {
        Geometry().camdata[0] = bits;
        EXPECT_GT(Locate("r1206", 100, 130, false, r), 120) << bits;
    }
    // A body without terminations scores nothing.
    Paint(100, 130, false, 30, 0);
    for (const int bits : {0, kZoneScore, 0x08})
    {
        Geometry().camdata[0] = bits;
        EXPECT_NEAR(Locate("r1206", 100, 130, false, r), 0, 10) << bits;
    }
}

TEST_F(MonolithTest, ACapacitorAtItsLimitWithABrightMiddlePeakIsBad)
{
    Paint(100, 130, false, 100, 0, 0.0);
    AlgResults r{};
    const int score = Locate("c1206", 100, 130, false, r);
    ASSERT_GT(score, 60);
    EXPECT_LT(score, 110);

    Geometry().presenceLimit = score;
    Geometry().camdata[1] = kPeakTest;
    std::fill(screen_.begin(), screen_.end(), 0);
    EXPECT_EQ(Locate("c1206", 100, 130, false, r), 0);
    // "Bad Peak" is written in colour 6 from the box's corner (130, 150).
    int written = 0;
    for (int y = 150; y < 166; ++y)
        for (int x = 130; x < 130 + 8 * 8; ++x)
            written += Screen(x, y) == 6 ? 1 : 0;
    EXPECT_GT(written, 20);

    // Without the test, above the limit's quarter, or a peak outside the
    // middle half: the score.
    Geometry().camdata[1] = 0;
    EXPECT_EQ(Locate("c1206", 100, 130, false, r), score);
    Geometry().camdata[1] = kPeakTest;
    Geometry().presenceLimit = score - score / 4 - 2;
    EXPECT_EQ(Locate("c1206", 100, 130, false, r), score);
    // The quarter is open at its top: a limit whose quarter ends at the
    // score leaves it, one more takes the peak test.
    int top = 0;
    while (top <= score && top + top / 4 != score)
        ++top;
    ASSERT_LE(top, score);
    Geometry().presenceLimit = top;
    EXPECT_EQ(Locate("c1206", 100, 130, false, r), score);
    Geometry().presenceLimit = top + 1;
    EXPECT_EQ(Locate("c1206", 100, 130, false, r), 0);
    Paint(100, 130, false, 100, 0, 16.0);
    Geometry().presenceLimit = score;
    Geometry().camdata[1] = kPeakTest;
    EXPECT_EQ(Locate("c1206", 100, 130, false, r), score);
}

TEST_F(MonolithTest, ACapacitorScoresItsDarkestSmoothedPoint)
{
    for (const double grey : {60.0, 140.0})
    {
        Paint(100, 130, true, grey, 0);
        AlgResults r{};
        // The band of rows averaged takes in a little of the blurred edge.
        EXPECT_NEAR(Locate("c1206", 100, 130, true, r), grey, 8);
    }
}

TEST_F(MonolithTest, BodyValueSixTakesTheClassifierPathOnlyForAWideBox)
{
    struct Case
    {
        bool tall;
        int bodyValue6;
        bool classifier;
    };
    for (const Case c : {Case{false, 6, true}, Case{true, 6, false}, Case{false, 3, false},
                         Case{true, 5, true}, Case{false, 4, true}})
    {
        Paint(100, 130, c.tall, 30, 230);
        Geometry().bodyFlags = c.bodyValue6;
        AlgResults r{};
        r[kResultPresence] = 777;
        const int presence = Locate("r1206", 100, 130, c.tall, r);
        if (c.classifier)
            EXPECT_EQ(r[kResultPresence], presence) << c.tall << " " << c.bodyValue6;
        else
        {
            EXPECT_EQ(r[kResultPresence], 777) << c.tall << " " << c.bodyValue6;
            EXPECT_GT(presence, 120) << c.tall << " " << c.bodyValue6;
        }
        // The vector alone (chip mode 6) is never classified: 0.
        if (c.classifier && c.bodyValue6 == 6)
        {
            EXPECT_EQ(presence, 0);
        }
    }
}

TEST_F(MonolithTest, TheBodyStrengthReplacesTheScoreOnRequest)
{
    Paint(100, 130, false, 30, 230);
    Geometry().camdata[0] = 0x01; // the centre-minus-surround search gives a strength
    Geometry().camdata[3] = 0x01;
    AlgResults r{};
    const int strength = Locate("r1206", 100, 130, false, r);
    Geometry().camdata[3] = 0;
    EXPECT_NE(strength, Locate("r1206", 100, 130, false, r));
    EXPECT_GT(strength, 0);
}

} // namespace
