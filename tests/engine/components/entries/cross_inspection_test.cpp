// The four-sided cross part (letter 'x') on painted parts: lead offsets and
// skew from the four lead lines, presence from the lead and pad places, the
// inset divisor held to 6..20, the pad classification first, and the box
// mean clamped to the image.

#include "PadClassifierFixture.h"

#include "engine/components/entries/CrossInspection.h"
#include "engine/inspection/legacy/board/ScanContext.h"
#include "tools/roadworld/ConsoleCapture.h"

#include <string>

namespace
{

// The part's box and its leads: 80 x 80 at (40, 20), inset divisor 8, so the
// lead lines lie 10 pixels inside the edges; 10 x 10 leads of 200 on
// 20 x 20 pads of 90 on a background of 20.
constexpr int kX1 = 40, kY1 = 20, kX2 = 120, kY2 = 100;
constexpr int kCx = 80, kCy = 60;

class CrossInspection : public PadClassifierTest
{
protected:
    void SetUp() override
    {
        PadClassifierTest::SetUp();
        CurTypeGeometry& g = scan_context().road.dispatch.geometry;
        g = CurTypeGeometry{};
        g.camdata[0] = 8;
        g.leads = {10, 10, 0, 0, 0};
        g.pads = {20, 20, 0, 0, 0};
        scan_context().road.component.name = "X1";
        scan_context().road.component.type = "x1";
    }
    void TearDown() override
    {
        scan_context().road.dispatch.geometry = CurTypeGeometry{};
        scan_context().road.component.name.clear();
        scan_context().road.component.type.clear();
        PadClassifierTest::TearDown();
    }
    // Pads at the four lead places; each lead moved by its (dx, dy).
    void Paint(int topShiftX = 0, int leftShiftY = 0)
    {
        Fill(red_, width_, [](int, int) { return 20; });
        const int places[4][2] = {
            {kCx, kY1 + 10}, {kX1 + 10, kCy}, {kX2 - 10, kCy}, {kCx, kY2 - 10}};
        for (const auto& p : places)
            Rect(p[0] - 10, p[1] - 10, p[0] + 9, p[1] + 9, 90);
        const int shifts[4][2] = {{topShiftX, 0}, {0, leftShiftY}, {0, 0}, {0, 0}};
        for (int i = 0; i < 4; ++i)
        {
            const int x = places[i][0] + shifts[i][0];
            const int y = places[i][1] + shifts[i][1];
            Rect(x - 5, y - 5, x + 4, y + 4, 200);
        }
    }
    AlgResults Inspect(int ori = 0)
    {
        AlgResults r{};
        r.fill(-7);
        EXPECT_EQ(inspect_chip_rows(kX1, kY1, kX2, kY2, 0, ori, r), 0);
        return r;
    }
    bool DrewVerticalLineAt(int x) const
    {
        for (const auto& l : display_->lines)
            if (l.x0 == x && l.x1 == x && l.y1 - l.y0 > 20)
                return true;
        return false;
    }
};

TEST_F(CrossInspection, ACentredPartHasNoOffsetsAndItsLeadsShowAgainstThePads)
{
    ASSERT_EQ(XS, 160);
    Paint();
    const AlgResults r = Inspect();
    for (int i = 1; i <= 4; ++i)
        EXPECT_NEAR(r[static_cast<std::size_t>(i)], 0, 30) << i;
    // Lead boxes hold only lead (200); pad boxes a quarter lead, the rest pad.
    EXPECT_EQ(r[kResultPresence], 200 - (100 * 200 + 300 * 90) / 400);
    EXPECT_EQ(r[5], -7) << "nothing beyond the skew is written";
}

TEST_F(CrossInspection, AShiftedLeadReportsItsOffsetAndTheSkew)
{
    // The top lead 4 pixels right: the top offset and the skew.
    Paint(4, 0);
    AlgResults r = Inspect();
    EXPECT_NEAR(r[kResultEndOffset1], -400, 30);
    EXPECT_NEAR(r[kResultEndOffset2], 0, 30);
    EXPECT_NEAR(r[kResultAcrossOffset], 0, 30);
    EXPECT_EQ(r[kResultSkew], 10 * (r[kResultEndOffset1] - r[kResultEndOffset2]) / 80);
    EXPECT_LT(r[kResultSkew], -40);
    // The lead and pad places follow the top lead's centre (x0 = cx - T / 100).
    const int x0 = kCx - r[kResultEndOffset1] / 100;
    EXPECT_GT(x0, kCx);
    EXPECT_EQ(r[kResultPresence],
              cross_mean(x0, kCy, 30, 30, 10, 10) - cross_mean(x0, kCy, 30, 30, 20, 20));

    // At 90 degrees the ends are the left and right lines, the offset across
    // the top and bottom; the body offset adds whole pixels.
    scan_context().road.dispatch.geometry.bodyOffsetY = 2.7;
    Paint(0, 3);
    r = Inspect(90);
    EXPECT_NEAR(r[kResultEndOffset1], -300 + 200, 30);
    EXPECT_NEAR(r[kResultEndOffset2], 200, 30);
    EXPECT_NEAR(r[kResultAcrossOffset], 0, 30);
}

TEST_F(CrossInspection, TheInsetDivisorIsHeldToSixToTwenty)
{
    Paint();
    struct Case
    {
        int camdata, used;
    };
    for (const Case c : {Case{3, 6}, Case{25, 20}, Case{8, 8}})
    {
        scan_context().road.dispatch.geometry.camdata[0] = c.camdata;
        display_->lines.clear();
        Inspect();
        EXPECT_EQ(scan_context().road.dispatch.geometry.camdata[0], c.used);
        EXPECT_TRUE(DrewVerticalLineAt(kX1 + 80 / c.used)) << c.camdata;
        EXPECT_TRUE(DrewVerticalLineAt(kX2 - 80 / c.used)) << c.camdata;
    }
}

TEST_F(CrossInspection, AFailedPadClassificationIsThePresenceAndNothingElse)
{
    Paint();
    PlantOneBadPad("x1");
    scan_context().road.dispatch.geometry.bodyFlags = 0x40;
    AlgResults r{};
    r.fill(-7);
    EXPECT_EQ(inspect_chip_rows(kX1, kY1, kX2, kY2, 0, 0, r), 0);
    EXPECT_EQ(r[kResultPresence], 0);
    for (std::size_t i = 1; i < r.size(); ++i)
        EXPECT_EQ(r[i], -7) << i;
    // Without the bit the pads are not asked and the presence is measured.
    scan_context().road.dispatch.geometry.bodyFlags = 0;
    r = Inspect();
    EXPECT_GT(r[kResultPresence], 0);
}

TEST_F(CrossInspection, BoxesAtTheEdgeAreClampedAndReported)
{
    Fill(red_, width_, [](int x, int) { return x < 10 ? 100 : 0; });
    kyv::testing::ConsoleCapture console;
    EXPECT_EQ(proc_cross(-5, 10, 10, 20), 100);
    EXPECT_EQ(proc_cross(150, -3, 200, 130), 0);
    // A box wholly beyond the image reads nothing.
    EXPECT_EQ(proc_cross(170, 10, 180, 20), 0);
    std::string text;
    for (const std::string& line : console.Lines())
        text += line;
    EXPECT_NE(text.find("proc_cross() : x1 = -5"), std::string::npos) << text;
    EXPECT_NE(text.find("proc_cross() : y1 = -3"), std::string::npos) << text;
    EXPECT_NE(text.find("proc_cross() : y2 = 130"), std::string::npos) << text;
    EXPECT_NE(text.find("proc_cross() : x2 = 200"), std::string::npos) << text;
    EXPECT_EQ(text.find("proc_cross() : x1 = 150"), std::string::npos) << text;
    // At the corner only the box below the centre holds bright pixels; the
    // boxes above and left are clamped to nothing.
    EXPECT_EQ(cross_mean(2, 2, 30, 30, 10, 10), 100 / 4);
}

TEST_F(CrossInspection, ABoxWithoutAreaIsNotInspected)
{
    AlgResults r{};
    EXPECT_EQ(inspect_chip_rows(50, 50, 50, 90, 0, 0, r), -1);
    EXPECT_EQ(inspect_chip_rows(50, 50, 90, 50, 0, 0, r), -1);
}

} // namespace
