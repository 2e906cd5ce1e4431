// Surface references of a scan: the profile points of each block, the row
// shift and level tables of dynamic alignment, the shift applied to one
// location's rows, and the rectified variant's fallbacks.

#include "engine/acquisition/Channel.h"
#include "engine/acquisition/ImageSource.h"
#include "engine/acquisition/RunMarks.h"
#include "engine/acquisition/plan/AcquisitionPoint.h"
#include "engine/acquisition/references/SurfaceReferences.h"
#include "engine/board/BoardElements.h"
#include "engine/frame/log/Console.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <utility>
#include <vector>

namespace
{

constexpr int kReferenceWidth = 640;
constexpr int kLines = 3000;

// 2 microns per grey level and a laser bottom of 200 microns: the base grey
// is 100; at 45 degrees and 20 microns per line one grey level below the
// base is a shift of 0.1 lines.
SurfaceReferenceSettings Settings()
{
    SurfaceReferenceSettings settings;
    settings.greyToHeight = 2.0;
    settings.laserBottomOffset = 200;
    settings.laserAngle = std::atan(1.0);
    settings.micronsPerLine = 20;
    settings.frameStoreWidth = kReferenceWidth;
    settings.dynamicAlign = true;
    settings.zProfileRange = 1000;
    return settings;
}

class SurfaceReferencesTest : public ::testing::Test
{
protected:
    SurfaceReferencesTest() : raw(std::size_t(kReferenceWidth) * kLines, 100)
    {
        image = {raw.data(), kReferenceWidth, kLines};
        channel.ImageSlot = &image;
        point.ScanSense = AcquisitionPoint::Positive;
        point.ScanDirection = AcquisitionPoint::ScanInY;
        point.ScanLineLength = kLines;
        point.SetPosition(0, 5000, 10000);
        point.CreateComputedProfile();
    }
    // Grey `grey` in columns first..last of every row.
    void Paint(int first, int last, unsigned char grey)
    {
        for (int r = 0; r < kLines; ++r)
            for (int c = first; c <= last; ++c)
                raw[std::size_t(r) * kReferenceWidth + c] = grey;
    }
    ReferenceBlock Block(int linesDone)
    {
        return {&channel, kReferenceWidth, linesDone, 1000, kLines, &marks};
    }
    // The first block of a point, then the others.
    bool Raw(int linesDone)
    {
        marks.referenceRestart = linesDone == 1000;
        return references.ComputeZAndDAlignReferences(Block(linesDone), point, settings);
    }
    const std::vector<Point3>& Profile() const { return point.GetComputedProfile()->GetPoints(); }

    std::vector<unsigned char> raw;
    ScanImage image;
    Channel channel{"Scan", nullptr, nullptr, true};
    AcquisitionPoint point;
    SurfaceReferenceSettings settings = Settings();
    SurfaceReferences references;
    Location location;
    RunMarks marks;
};

TEST_F(SurfaceReferencesTest, ASurfaceAtTheLaserBottomGivesNoShift)
{
    channel.SinkImageValid = 1;
    ASSERT_TRUE(Raw(1000));
    EXPECT_EQ(channel.SinkImageValid, 0); // the raw scan was read
    EXPECT_TRUE(marks.referencesTaken);
    ASSERT_EQ(Profile().size(), 5u);
    for (std::size_t t = 0; t < 5; ++t)
    {
        EXPECT_DOUBLE_EQ(Profile()[t].x, 5000);
        EXPECT_DOUBLE_EQ(Profile()[t].y, 10000 + 20 * 225 * double(t));
        EXPECT_DOUBLE_EQ(Profile()[t].z, 0);
    }
    for (int row : {0, 275, 500, 999})
        EXPECT_DOUBLE_EQ(references.ShiftAt(1, row), 0);
    int y1 = 100, y2 = 200;
    bool stop = false;
    location.YAdjustment = 77;
    references.ApplyAlignShift(Block(1000), point, location, 3, 300, 340, y1, y2, stop, false,
                               false, settings);
    EXPECT_EQ(y1, 100);
    EXPECT_EQ(y2, 200);
    EXPECT_EQ(location.YAdjustment, 0);
    EXPECT_FALSE(stop);
}

// Left 100 (the base), centre 90, right 80: shifts 0, 1 and 2 lines.
TEST_F(SurfaceReferencesTest, TheShiftFollowsTheLocationsColumn)
{
    Paint(256, 383, 90);
    Paint(510, 637, 80);
    ASSERT_TRUE(Raw(1000));
    EXPECT_NEAR(references.ShiftAt(0, 600), 0.0, 1e-9);
    EXPECT_NEAR(references.ShiftAt(1, 600), 1.0, 1e-9);
    EXPECT_NEAR(references.ShiftAt(2, 600), 2.0, 1e-9);
    struct Case
    {
        int x1, x2;
        int shift;
        int adjustment;
        double level;
    };
    const Case cases[] = {
        {310, 330, 1, 20, 90}, // centre W / 2 = 320: the centre value
        {639, 639, 2, 40, 80}, // centre W - 1: the right value
        {0, 0, 0, 0, 100},     // the left value
        {150, 170, 1, 10, 95}, // halfway between left and centre: 0.5 rounds up
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.x1);
        int y1 = 500, y2 = 600;
        bool stop = false;
        references.ApplyAlignShift(Block(1000), point, location, 0, c.x1, c.x2, y1, y2, stop, false,
                                   false, settings);
        EXPECT_EQ(y1, 500 + c.shift);
        EXPECT_EQ(y2, 600 + c.shift);
        EXPECT_EQ(location.YAdjustment, c.adjustment);
        EXPECT_NEAR(references.ReferenceLevel(Block(1000), c.x1, c.x2, 500, 600), c.level, 1e-9);
    }
    // The profile point takes the centre column's height: 200 - 2 x 90.
    EXPECT_DOUBLE_EQ(Profile()[0].z, 20);
}

TEST_F(SurfaceReferencesTest, AShortLastBlockTakesNoSample)
{
    Paint(256, 383, 90);
    ASSERT_TRUE(Raw(1000));
    ASSERT_TRUE(Raw(2000));
    ASSERT_EQ(Profile().size(), 10u);
    const double shift = references.ShiftAt(1, 999);
    ASSERT_TRUE(references.ComputeZAndDAlignReferences(Block(2099), point, settings));
    EXPECT_EQ(Profile().size(), 10u);
    EXPECT_DOUBLE_EQ(references.ShiftAt(1, 999), shift);
    EXPECT_EQ(references.GetRawOffset(), 3000);
    // 100 rows and more take (L - O - 100) / 225 samples.
    point.CreateComputedProfile();
    ASSERT_TRUE(Raw(1000));
    marks.referenceRestart = false;
    ASSERT_TRUE(references.ComputeZAndDAlignReferences(Block(1000 + 550), point, settings));
    EXPECT_EQ(Profile().size(), 5u + 2u);
}

TEST_F(SurfaceReferencesTest, AMissingLevelTakesItsNeighbours)
{
    Paint(0, 127, 120);
    Paint(128, kReferenceWidth - 1, 0); // no data at the centre and right windows
    ASSERT_TRUE(Raw(1000));
    // Column 1 takes column 0's 120 at the first sample: z = 200 - 2 x 120.
    ASSERT_EQ(Profile().size(), 5u);
    for (const Point3& p : Profile())
        EXPECT_DOUBLE_EQ(p.z, -40);
    // No level at column 0 either: the base grey.
    Paint(0, 127, 0);
    point.CreateComputedProfile();
    ASSERT_TRUE(Raw(1000));
    EXPECT_DOUBLE_EQ(Profile()[0].z, 0);
}

TEST_F(SurfaceReferencesTest, ABlockLongerThanTheTablesIsRefused)
{
    marks.referenceRestart = true;
    ReferenceBlock block = Block(2500);
    block.blockLines = 2500;
    EXPECT_FALSE(references.ComputeZAndDAlignReferences(block, point, settings));
    EXPECT_TRUE(Profile().empty());
    EXPECT_EQ(references.GetRawOffset(), 2500);
    block.blockLines = 1000;
    block.width = kReferenceWidth + 1; // wider than the scan's rows
    EXPECT_FALSE(references.ComputeZReferencesRectified(block, point, true, settings));
}

TEST_F(SurfaceReferencesTest, CompletenessAndClampingOfALocation)
{
    struct Case
    {
        AcquisitionPoint::ScanDirectionType direction;
        bool cameraView;
        int y1, y2;
        bool stop;
        int y1After, y2After;
    };
    const Case cases[] = {
        {AcquisitionPoint::ScanInY, false, -5, 1500, true, 0, 1500},    // rows beyond L: not yet
        {AcquisitionPoint::ScanInY, false, 10, 3500, true, 10, 2999},   // clamped to the scan
        {AcquisitionPoint::NotAScan, false, 10, 5000, false, 10, 2999}, // always complete
        {AcquisitionPoint::ScanInY, true, -5, 5000, true, -5, 5000},    // camera view: unclamped
    };
    settings.dynamicAlign = false;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.y1);
        point.ScanDirection = c.direction;
        point.NextLocationIndex = 0;
        location.YAdjustment = 5;
        int y1 = c.y1, y2 = c.y2;
        bool stop = false;
        references.ApplyAlignShift(Block(1000), point, location, 4, 10, 20, y1, y2, stop,
                                   c.cameraView, true, settings);
        EXPECT_EQ(stop, c.stop);
        EXPECT_EQ(point.NextLocationIndex, c.stop ? 4 : 0);
        EXPECT_EQ(y1, c.y1After);
        EXPECT_EQ(y2, c.y2After);
        EXPECT_EQ(location.YAdjustment, c.cameraView ? 0 : 5);
    }
}

// A grey spread of more than 150 microns (75 grey levels at 2 microns a
// level) keeps only its lower three quarters: half the window at 100 and half
// at 175 is one surface, with 176 the upper half is left out.
TEST(MeasureLevel, ASpreadBeyond150MicronsKeepsItsLowerThreeQuarters)
{
    for (const auto& [upper, level] : {std::pair{175, 137.5}, std::pair{176, 100.0}})
    {
        CImage image;
        image.Create(100, 10, IMAGE_GRAY_8U);
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 100; ++x)
                *image.PixelPtr(x, y) = static_cast<std::uint8_t>(x < 50 ? 100 : upper);
        EXPECT_DOUBLE_EQ(MeasureLevel(image, 10, 250, 2.0), level) << upper;
    }
}

// The operator console's lines.
struct ConsoleLines : MessageListSink
{
    int LineCount() override { return 0; }
    void AppendLine(const std::string& text, bool, int) override { lines.push_back(text); }
    std::vector<std::string> lines;
};

class RectifiedReferences : public SurfaceReferencesTest
{
protected:
    void SetUp() override { SetMessageListBox(std::make_shared<CMessageListBox>(console, 100)); }
    void TearDown() override { SetMessageListBox(nullptr); }
    std::shared_ptr<ConsoleLines> console = std::make_shared<ConsoleLines>();

    bool Rectified(int linesDone, bool applyCamViewToRoi)
    {
        marks.referenceRestart = linesDone == 1000;
        return references.ComputeZReferencesRectified(Block(linesDone), point, applyCamViewToRoi,
                                                      settings);
    }
};

TEST_F(RectifiedReferences, SidesAndEdgeGiveTheLevel)
{
    Paint(0, kReferenceWidth - 1, 120);
    Paint(kReferenceWidth - 1, kReferenceWidth - 1, 110); // the edge column
    Paint(0, kReferenceWidth / 2, 90);                    // the left side
    ASSERT_TRUE(Rectified(1000, true));
    ASSERT_EQ(Profile().size(), 5u);
    // Row 0 is not beyond the scan's end margin (0): the base grey.
    EXPECT_DOUBLE_EQ(Profile()[0].z, 0);
    // (90 + 120 + 110) / 3 = 106.67: z = 200 - 2 x 106.67.
    EXPECT_NEAR(Profile()[1].z, 200 - 2 * (320.0 / 3), 1e-9);
    EXPECT_DOUBLE_EQ(Profile()[1].y, 10000 + 20 * 237);
    // With the plan's direction only the side ahead counts.
    settings.usePlanDirection = true;
    settings.leftToRight = false;
    point.CreateComputedProfile();
    ASSERT_TRUE(Rectified(1000, true));
    EXPECT_DOUBLE_EQ(Profile()[1].z, 200 - 2 * 90);
}

TEST_F(RectifiedReferences, SamplesWithinTheMarginUseTheBaseGrey)
{
    Paint(0, kReferenceWidth - 1, 120);
    settings.scanEndMarginMicrons = 20 * kLines; // every row is within the margin
    ASSERT_TRUE(Rectified(1000, true));
    ASSERT_EQ(Profile().size(), 5u);
    for (const Point3& p : Profile())
        EXPECT_DOUBLE_EQ(p.z, 0); // the base grey is the laser bottom
    // Said once: the later samples take the sample before them.
    EXPECT_EQ(console->lines, std::vector<std::string>{"Using Base Grey"});
    // A height beyond the Z profile range is 0 as well.
    settings.scanEndMarginMicrons = 0;
    settings.zProfileRange = 30;
    point.CreateComputedProfile();
    ASSERT_TRUE(Rectified(1000, true));
    EXPECT_DOUBLE_EQ(Profile()[1].z, 0);
    for (const auto& [range, z] : {std::pair{39, 0.0}, {40, -40.0}})
    {
        settings.zProfileRange = range;
        point.CreateComputedProfile();
        ASSERT_TRUE(Rectified(1000, true));
        EXPECT_DOUBLE_EQ(Profile()[1].z, z) << range;
    }
}

// The limits of the rectified level at sample 1 (rows 237 to 286) of a scan
// of grey 120: a grey counts from 10 to 254; a column with more than 5
// counted values is valid; an edge column whose values spread 191.25 or more
// gives no level, and neither does a row within the scan-end margin. Without
// a level the sample takes sample 0's, the base grey 100 (row 0 lies within
// any margin).
TEST_F(RectifiedReferences, TheLimitsOfTheRectifiedLevel)
{
    const int edge = kReferenceWidth - 1;
    const auto column = [&](int c, int first, int last, unsigned char grey)
    {
        for (int r = first; r <= last; ++r)
            raw[std::size_t(r) * kReferenceWidth + std::size_t(c)] = grey;
    };
    const auto spread = [&](unsigned char high)
    {
        for (int r = 0; r < kLines; ++r)
            column(edge, r, r, r % 2 == 0 ? 10 : high);
    };
    const struct
    {
        const char* what;
        std::function<void()> paint;
        int marginLines;
        double level;
    } cases[] = {
        {"edge grey 10", [&] { column(edge, 0, kLines - 1, 10); }, 0, (240 + 10) / 3.0},
        {"edge grey 9", [&] { column(edge, 0, kLines - 1, 9); }, 0, 100},
        {"edge grey 254", [&] { column(edge, 0, kLines - 1, 254); }, 0, (240 + 254) / 3.0},
        {"edge grey 255", [&] { column(edge, 0, kLines - 1, 255); }, 0, 100},
        {"edge spread 191", [&] { spread(201); }, 0, (240 + 105) / 3.0},
        {"edge spread 192", [&] { spread(202); }, 0, 100},
        {"6 values of a left column",
         [&]
         {
             column(2, 0, kLines - 1, 0);
             column(2, 237, 242, 60);
         },
         0, ((60 + 240) / 3.0 + 240) / 3.0},
        {"5 values of a left column",
         [&]
         {
             column(2, 0, kLines - 1, 0);
             column(2, 237, 241, 60);
         },
         0, 120},
        {"margin of 236 lines", [] {}, 236, 120},
        {"margin of 237 lines", [] {}, 237, 100},
    };
    for (const auto& c : cases)
    {
        Paint(0, kReferenceWidth - 1, 120);
        c.paint();
        settings.scanEndMarginMicrons = 20 * c.marginLines;
        point.CreateComputedProfile();
        ASSERT_TRUE(Rectified(1000, true));
        ASSERT_EQ(Profile().size(), 5u);
        EXPECT_NEAR(Profile()[1].z, 200 - 2 * c.level, 1e-9) << c.what;
    }
}

TEST_F(RectifiedReferences, TheConvertedScanIsReadMirrored)
{
    // The converted scan runs backwards: block 0 lies at its last rows.
    std::vector<unsigned char> converted(std::size_t(kReferenceWidth) * kLines, 0);
    for (int r = kLines - 1000; r < kLines; ++r)
        for (int c = 0; c < kReferenceWidth; ++c)
            converted[std::size_t(r) * kReferenceWidth + c] = 120;
    ScanImage sink{converted.data(), kReferenceWidth, kLines};
    channel.SinkImageSlot = &sink;
    ASSERT_TRUE(Rectified(1000, false));
    EXPECT_EQ(channel.SinkImageValid, 1);
    ASSERT_EQ(Profile().size(), 5u);
    for (const Point3& p : Profile())
        EXPECT_DOUBLE_EQ(p.z, -40);
}

} // namespace
