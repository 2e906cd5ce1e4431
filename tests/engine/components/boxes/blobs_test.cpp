// Blob analysis: the "bl" settings, the labelling against OpenCV's connected
// components, the border tracer, the seed fill beyond the old fixed stack,
// the judging of chip and transistor blobs, and the masking with its
// restore at the image's edge.

#include "ComponentsFixture.h"

#include "engine/components/blobs/BlobLabelling.h"
#include "engine/components/blobs/BlobMasking.h"
#include "engine/components/blobs/BlobParams.h"
#include "engine/components/blobs/BorderTrace.h"
#include "engine/components/blobs/SeedFill.h"
#include "engine/inspection/legacy/board/ScanContext.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <map>
#include <random>
#include <set>
#include <tuple>

namespace
{

class Blobs : public ComponentsTest
{
protected:
    Blobs() : ComponentsTest(200, 160) {}
    void SetUp() override
    {
        ComponentsTest::SetUp();
        std::filesystem::create_directories("log");
        reset_blob_params();
    }
    void TearDown() override
    {
        restore_masked_box(0, 0, 0, 0);
        reset_blob_params();
        scan_context().road.dispatch.geometry = CurTypeGeometry{};
        ComponentsTest::TearDown();
    }
};

TEST_F(Blobs, SettingsNeedTenNumbersAndNoZeroDivisor)
{
    EXPECT_EQ(setup_blob_analysis("bl 2 2 2 2 2 2 2 2 2"), 0);
    EXPECT_FALSE(blob_params().enabled);
    EXPECT_EQ(setup_blob_analysis("bl 2 2 2 2 2 2 2 2 0 2"), 0);
    EXPECT_FALSE(blob_params().enabled);
    EXPECT_EQ(setup_blob_analysis(nullptr), 0);
    EXPECT_EQ(setup_blob_analysis("blobs 4 1.5 1.3 2 2 2 2 2 1 0"), 1);
    EXPECT_TRUE(blob_params().enabled);
    EXPECT_DOUBLE_EQ(blob_params().values[2], 1.3);
    EXPECT_EQ(mask_spurious_blobs(10, 10, 20, 20, 100, "c0603", 0), 0) << "no lead size: nothing";
}

TEST_F(Blobs, LabellingAgreesWithOpenCvFourConnected)
{
    std::mt19937 rng(11);
    int compared = 0;
    for (int round = 0; round < 200; ++round)
    {
        std::fill(red_.begin(), red_.end(), 0);
        std::fill(screen_.begin(), screen_.end(), 0);
        const int w = 8 + static_cast<int>(rng() % 40), h = 8 + static_cast<int>(rng() % 40);
        const int x1 = static_cast<int>(rng() % (width_ - w)),
                  y1 = static_cast<int>(rng() % (height_ - h));
        const int x2 = x1 + w - 1, y2 = y1 + h - 1;
        const int density = 30 + static_cast<int>(rng() % 50);
        for (int y = y1; y <= y2; ++y)
            for (int x = x1; x <= x2; ++x)
                Grey(x, y) = static_cast<int>(rng() % 100) < density ? 200 : 20;
        // What the labelling sees: the box with its outline zeroed.
        cv::Mat mask(h, w, CV_8U, cv::Scalar(0));
        for (int y = y1 + 1; y < y2; ++y)
            for (int x = x1 + 1; x < x2; ++x)
                mask.at<unsigned char>(y - y1, x - x1) = Grey(x, y) >= 128 ? 255 : 0;
        int runs = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                runs += mask.at<unsigned char>(y, x) != 0 &&
                        (x == 0 || mask.at<unsigned char>(y, x - 1) == 0);
        if (runs >= 255)
            continue;
        cv::Mat labels, stats, centroids;
        const int n = cv::connectedComponentsWithStats(mask, labels, stats, centroids, 4) - 1;
        const int got = blob_colour(vram, x1, y1, x2, y2, 128, gram, 0, 0);
        ASSERT_EQ(got, n) << "round " << round;
        std::multiset<std::tuple<int, int, int, int, int>> want, have;
        for (int i = 1; i <= n; ++i)
            want.emplace(
                stats.at<int>(i, cv::CC_STAT_LEFT) + x1, stats.at<int>(i, cv::CC_STAT_TOP) + y1,
                stats.at<int>(i, cv::CC_STAT_LEFT) + stats.at<int>(i, cv::CC_STAT_WIDTH) - 1 + x1,
                stats.at<int>(i, cv::CC_STAT_TOP) + stats.at<int>(i, cv::CC_STAT_HEIGHT) - 1 + y1,
                stats.at<int>(i, cv::CC_STAT_AREA));
        for (int i = 0; i < got; ++i)
        {
            const BlobRecord& b = blob_table()[static_cast<std::size_t>(i)];
            have.emplace(b.minX, b.minY, b.maxX, b.maxY, b.area);
            // The start is a blob pixel with none above it, in the blob's
            // top row.
            EXPECT_EQ(b.startY, b.minY);
            EXPECT_GE(Grey(b.startX, b.startY), 128);
        }
        ASSERT_EQ(have, want) << "round " << round;
        // One label per blob in the label image.
        std::map<int, int> opencvToOurs;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (const int l = labels.at<int>(y, x); l != 0)
                {
                    const auto [it, fresh] = opencvToOurs.emplace(l, Screen(x + x1, y + y1));
                    ASSERT_EQ(it->second, Screen(x + x1, y + y1));
                }
        ++compared;
    }
    EXPECT_GT(compared, 120);
}

TEST_F(Blobs, UShapeIsOneRecordAndTooManyRunsGiveNone)
{
    Rect(20, 20, 22, 40, 200); // left arm
    Rect(30, 20, 32, 40, 200); // right arm
    Rect(20, 38, 32, 40, 200); // joining bottom
    ASSERT_EQ(blob_colour(vram, 10, 10, 50, 50, 128, gram, 0, 0), 1);
    const BlobRecord& b = blob_table()[0];
    EXPECT_EQ(std::make_tuple(b.minX, b.minY, b.maxX, b.maxY), std::make_tuple(20, 20, 32, 40));
    EXPECT_EQ(b.area, 3 * 21 * 2 + 7 * 3);
    EXPECT_EQ(std::make_pair(b.centreX, b.centreY), std::make_pair(26, 30));

    // A checkerboard of isolated pixels: 256 and more runs.
    std::fill(red_.begin(), red_.end(), 0);
    for (int y = 1; y < 40; y += 2)
        for (int x = 1; x < 40; x += 2)
            Grey(x, y) = 200;
    EXPECT_EQ(blob_colour(vram, 0, 0, 41, 41, 128, gram, 0, 0), 0);
    std::fill(red_.begin(), red_.end(), 0);
    EXPECT_EQ(blob_colour(vram, 0, 0, 41, 41, 128, gram, 0, 0), 0) << "nothing bright";
}

TEST_F(Blobs, TracerMeasuresPixelsAndRectangles)
{
    Grey(50, 60) = 200;
    BorderTrace t;
    EXPECT_EQ(trace_blob_border(50, 60, 50, 60, 'u', 0, 128, 0, &t), 1);
    EXPECT_EQ(t.perimeter, 4);
    EXPECT_DOUBLE_EQ(t.centroidX10, 500);
    EXPECT_DOUBLE_EQ(t.centroidY10, 600);

    Rect(10, 10, 14, 12, 200); // 5 x 3, with a hole that the area keeps
    Grey(12, 11) = 0;
    EXPECT_EQ(trace_blob_border(10, 10, 0, 0, 'u', 2, 128, 0, &t), 15);
    EXPECT_EQ(t.perimeter, 16);
    EXPECT_EQ(std::make_tuple(t.minX, t.maxX, t.minY, t.maxY), std::make_tuple(10, 14, 10, 12));

    // A blob at the image's corner: outside counts as dark.
    Rect(0, 0, 1, 1, 200);
    EXPECT_EQ(trace_blob_border(0, 0, 0, 0, 'u', 0, 128, 0, &t), 4);
    EXPECT_EQ(t.perimeter, 8);

    // The one-step follower follows the dark region.
    std::fill(red_.begin(), red_.end(), 200);
    Grey(70, 70) = 10;
    int x = 70, y = 70;
    EXPECT_EQ(border_step('u', vram, &x, &y, 50), 'r');
    EXPECT_EQ(border_step('r', vram, &x, &y, 50), 'd');
    EXPECT_EQ(std::make_pair(x, y), std::make_pair(70, 70));
    Grey(69, 70) = 10; // the region's left neighbour contradicts 'u'
    EXPECT_EQ(border_step('u', vram, &x, &y, 50), 'r');
    Grey(70, 69) = 10;
    Grey(69, 69) = 10;
    EXPECT_EQ(border_step('u', vram, &x, &y, 50), 0);
}

TEST_F(Blobs, SeedFillFillsRegionsLargerThanTheOldStack)
{
    // A comb: many short vertical teeth joined at the top, more spans than
    // 10000 would hold on a larger image; here every pixel must be filled.
    std::fill(screen_.begin(), screen_.end(), 0);
    for (int x = 0; x < width_; ++x)
        Screen(x, 0) = 9;
    for (int x = 0; x < width_; x += 2)
        for (int y = 0; y < height_; ++y)
            Screen(x, y) = 9;
    for (int y = 0; y < height_; y += 2)
        for (int x = 0; x < width_; ++x)
            Screen(x, y) = 9;
    seed_fill(gram, 0, 0, 5);
    EXPECT_EQ(std::count(screen_.begin(), screen_.end(), 9), 0);
    const auto filled = std::count(screen_.begin(), screen_.end(), 5);
    EXPECT_EQ(filled, static_cast<long>(screen_.size()) - (width_ / 2) * (height_ / 2));
    seed_fill(gram, -1, 0, 7);
    seed_fill(gram, 0, height_, 7);
    EXPECT_EQ(std::count(screen_.begin(), screen_.end(), 7), 0);
}

TEST_F(Blobs, ChipBlobsAreJudgedAgainstOneLead)
{
    // Lead 10 x 6: expected area 60, perimeter 32, interior 28.
    CurTypeGeometry& g = scan_context().road.dispatch.geometry;
    g.leads = {10, 6, 0, 0, 0};
    ASSERT_EQ(setup_blob_analysis("bl 4 1.5 1.5 2 2 2 2 2 1 0"), 1);
    Rect(20, 20, 29, 25, 200); // a lead: good
    Rect(40, 20, 41, 21, 200); // 4 pixels < 60 / 4: score 10, masked
    Rect(60, 20, 79, 25, 200); // area 120 > 90: score 1 only (x 20 <= 20), stays
    Rect(20, 40, 69, 40, 200); // a thin line 50 x 1: circularity, interior, extents: masked
    const std::vector<unsigned char> before = red_;
    const int r = mask_spurious_blobs(15, 15, 90, 45, 128, "c0603", 0);
    EXPECT_EQ(r, 1);
    EXPECT_TRUE(masked_box_held());
    EXPECT_EQ(Grey(25, 22), 200);
    EXPECT_EQ(Grey(40, 20), 128);
    EXPECT_EQ(Grey(70, 22), 200);
    EXPECT_EQ(Grey(30, 40), 128);
    restore_masked_box(90 - 15, 45 - 15, (15 + 90) / 2, (15 + 45) / 2);
    EXPECT_FALSE(masked_box_held());
    EXPECT_EQ(red_, before);
    restore_masked_box(10, 10, 50, 50); // nothing held: nothing changes
    EXPECT_EQ(red_, before);
}

TEST_F(Blobs, TransistorBoxesAreAnalysedInTwoHalves)
{
    scan_context().road.dispatch.geometry.leads = {6, 6, 0, 0, 0};
    ASSERT_EQ(setup_blob_analysis("bl 4 1.5 1.5 2 2 2 2 2 1 0"), 1);
    Rect(30, 30, 35, 35, 200);
    EXPECT_EQ(mask_spurious_blobs(20, 20, 60, 50, 128, "t23", 1), 2);
    restore_masked_box(40, 30, 40, 35);
}

TEST_F(Blobs, BoxAtTheImageEdgeWritesNothingOutside)
{
    // The fixture's planes are exactly XS x YS: AddressSanitizer sees any
    // write past them.
    scan_context().road.dispatch.geometry.leads = {4, 4, 0, 0, 0};
    ASSERT_EQ(setup_blob_analysis("bl 4 1.5 1.5 2 2 2 2 2 1 0"), 1);
    Rect(width_ - 6, height_ - 6, width_ - 2, height_ - 2, 200);
    const std::vector<unsigned char> before = red_;
    mask_spurious_blobs(width_ - 10, height_ - 12, width_ - 1, height_ - 1, 128, "r0402", 0);
    mask_spurious_blobs(0, 0, 8, 150, 128, "r0402", 0); // tall box at the left edge
    restore_masked_box(8, 150, 4, 75);
    EXPECT_EQ(red_, before);
}

} // namespace
