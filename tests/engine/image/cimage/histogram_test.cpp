// CHistogram statistics against closed forms and the range rules, and its
// bins against a plain count.

#include <gtest/gtest.h>

#include <cmath>

#include "ImageTestSupport.h"
#include "engine/image/CHistogram.h"

namespace
{

// An image whose first row holds the given grey levels.
CImage Row(const std::vector<int>& greys)
{
    CImage image;
    image.Create(static_cast<int>(greys.size()), 1, IMAGE_GRAY_8U);
    for (std::size_t i = 0; i < greys.size(); ++i)
    {
        image.PutPixel(static_cast<int>(i), 0, CImage::Pixel{greys[i], 0, 0});
    }
    return image;
}

std::vector<int> Levels(int from, int to)
{
    std::vector<int> v;
    for (int g = from; g <= to; ++g)
    {
        v.push_back(g);
    }
    return v;
}

} // namespace

TEST(CHistogram, OnePixel)
{
    const CImage image = Row({100});
    CHistogram h(&image, 0, 0, 1, 1);
    EXPECT_EQ(h.GetMean(), 100);
    EXPECT_EQ(h.GetMedian(), 100);
    EXPECT_EQ(h.GetCount(), 1);
    EXPECT_EQ(h.GetStdDev(), 0);
    EXPECT_EQ(h.GetSkewness(), 0);
    EXPECT_EQ(h.GetKurtosis(), 0);
    EXPECT_EQ(h.GetRobustLow(), 0);
    EXPECT_EQ(h.GetRobustHigh(), 0);
}

TEST(CHistogram, StatisticsOfKnownLevels)
{
    const CImage image = Row({10, 20, 20, 30, 70});
    CHistogram h(&image, 0, 0, 5, 1);
    const double mean = 30;
    const double s2 = 400 + 100 + 100 + 0 + 1600; // squared deviations
    const double s3 = -8000 - 1000 - 1000 + 0 + 64000;
    const double s4 = 160000 + 10000 + 10000 + 0 + 2560000;
    const double sd = std::sqrt(s2 / 4);
    EXPECT_EQ(h.GetCount(), 5);
    EXPECT_DOUBLE_EQ(h.GetMean(), mean);
    EXPECT_EQ(h.GetMedian(), 20);
    EXPECT_EQ(h.GetMode(), 20);
    EXPECT_DOUBLE_EQ(h.GetStdDev(), sd);
    EXPECT_DOUBLE_EQ(h.GetSkewness(), (s3 / 4) / (sd * sd * sd));
    // Kurtosis subtracts 3 x the number of grey levels of the range (10..70).
    EXPECT_DOUBLE_EQ(h.GetKurtosis(), (s4 / 4 - 3.0 * 61) / (sd * sd * sd * sd));
    EXPECT_DOUBLE_EQ(h.GetUniformity(), (1 + 4 + 1 + 1) / 16.0);
    EXPECT_EQ(h.GetRobustLow(), 10);
    EXPECT_EQ(h.GetRobustHigh(), 70);
}

TEST(CHistogram, OneGreyLevelHasNoShape)
{
    const CImage image = Row({50, 50, 50, 50});
    CHistogram h(&image, 0, 0, 4, 1);
    EXPECT_EQ(h.GetMean(), 50);
    EXPECT_EQ(h.GetStdDev(), 0);
    EXPECT_EQ(h.GetSkewness(), 0);
    EXPECT_EQ(h.GetKurtosis(), 0);
}

TEST(CHistogram, EmptyRangeGivesZeros)
{
    const CImage image = Row({10, 20, 30});
    CHistogram h(&image, 0, 0, 3, 1);
    ASSERT_TRUE(h.SetRange(100, 200));
    EXPECT_EQ(h.GetCount(), 0);
    EXPECT_EQ(h.GetMean(), 0);
    EXPECT_EQ(h.GetMedian(), 0);
}

TEST(CHistogram, RangeRulesAndMessages)
{
    const CImage image = Row({10, 20, 30});
    CHistogram h(&image, 0, 0, 3, 1);
    struct Case
    {
        int first;
        int last;
        const char* message;
    };
    const Case cases[] = {
        {-1, 5,
         "CHistogram::SetRange() - First parameter must be in the range 0 - 255 inclusive\n"},
        {0, 256,
         "CHistogram::SetRange() - Second parameter must be in the range 0 - 255 inclusive\n"},
        {10, 5, "CHistogram::SetRange() - First parameter must be less Second parameter\n"},
    };
    for (const auto& c : cases)
    {
        testing::internal::CaptureStdout();
        EXPECT_FALSE(h.SetRange(c.first, c.last));
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.message);
    }
    EXPECT_EQ(h.FirstBin(), 0);
    EXPECT_EQ(h.LastBin(), 255);
    testing::internal::CaptureStdout();
    EXPECT_FALSE(h.SetRobustRange(0.5, 0.2));
    EXPECT_FALSE(h.SetRobustRange(-0.1, 0.2));
    EXPECT_FALSE(h.SetRobustRangeByCounts(0.1, 1.5));
    EXPECT_EQ(
        testing::internal::GetCapturedStdout(),
        "CHistogram::SetRobustRange() - First parameter must be less Second parameter\n"
        "CHistogram::SetRobustRange() - First parameter must be in the range 0.0 - 1.0 inclusive\n"
        "CHistogram::SetRobustRange() - Second parameter must be in the range 0.0 - 1.0 "
        "inclusive\n");
}

TEST(CHistogram, RobustFractionsTrimGreyLevels)
{
    const CImage image = Row(Levels(0, 99));
    CHistogram h(&image, 0, 0, 100, 1);
    ASSERT_TRUE(h.SetRobustRange(0.25, 0.75));
    EXPECT_EQ(h.GetRobustLow(), 25);
    EXPECT_EQ(h.GetRobustHigh(), 81);
    EXPECT_EQ(h.GetCount(), 81 - 25 + 1);
}

TEST(CHistogram, RobustRangeByCountsSkipsBin32)
{
    // Ten pixels each of 30, 32, 35 and 40..46: 100 pixels.
    std::vector<int> greys;
    for (int g : {30, 32, 35, 40, 41, 42, 43, 44, 45, 46})
    {
        greys.insert(greys.end(), 10, g);
    }
    const CImage image = Row(greys);
    CHistogram h(&image, 0, 0, 100, 1);
    ASSERT_EQ(h.GetCount(), 100);
    ASSERT_TRUE(h.SetRobustRangeByCounts(0.25, 0.85));
    // Low walk: 30 gives 0.10, 32 is passed over, 35 gives 0.20 (both within
    // 0.25), 40 gives 0.30 and stops. Counting 32 would stop at 32.
    EXPECT_EQ(h.FirstBin(), 35);
    // High walk: 46 gives 0.10 <= 0.15; 45 gives 0.20 and stops.
    EXPECT_EQ(h.LastBin(), 46);
    EXPECT_EQ(h.GetCount(), 80); // partial amounts are fractions: trunc adds 0
}

// Straight after construction the count is that of the whole rectangle, as
// the statistics computed there give it, for small and large rectangles
// alike: the cut by counts works from it before any statistic is asked.
TEST(CHistogram, CutByCountsRightAfterConstruction)
{
    for (const int copies : {1, 50}) // rows of 0 .. 99: 100 and 5000 pixels
    {
        CImage image;
        image.Create(100, copies, IMAGE_GRAY_8U);
        for (int y = 0; y < copies; ++y)
            for (int g = 0; g < 100; ++g)
                image.PutPixel(g, y, CImage::Pixel{g, 0, 0});
        CHistogram h(&image, 0, 0, 100, copies);
        ASSERT_TRUE(h.SetRobustRangeByCounts(0.25, 0.75)) << copies;
        EXPECT_EQ(h.FirstBin(), 24) << copies;
        EXPECT_EQ(h.LastBin(), 75) << copies;
        EXPECT_EQ(h.GetCount(), 52 * copies) << copies;
    }
}

TEST(CHistogram, RectangleIsClippedToTheImage)
{
    const CImage image = Row({1, 2, 3});
    CHistogram h(&image, -5, -2, 100, 100);
    EXPECT_EQ(h.GetCount(), 3);
    EXPECT_EQ(h.GetMean(), 2);
}

// Every bin against a plain count of the rectangle's pixels: rectangles
// below and above the size counted through partial tables, widths on both
// sides of the eight-pixel loads, one row, one column, at odd offsets and
// partly outside the image.
TEST(CHistogram, BinsEqualAPlainCount)
{
    cv::Mat pixels(90, 151, CV_8UC1);
    cv::randu(pixels, 0, 256);
    pixels(cv::Rect(20, 10, 60, 40)).setTo(200); // long runs of one level
    pixels.row(89).setTo(255);
    const CImage image = imagetest::FromMat(pixels);
    const cv::Rect rectangles[] = {{0, 0, 151, 90},   {3, 1, 7, 5},       {3, 1, 8, 5},
                                   {3, 1, 9, 5},      {1, 0, 150, 1},     {5, 0, 1, 90},
                                   {7, 3, 65, 64},    {0, 0, 64, 64},     {11, 2, 63, 70},
                                   {-9, -4, 80, 100}, {100, 60, 200, 200}};
    for (const auto& r : rectangles)
    {
        const CHistogram h(&image, r.x, r.y, r.width, r.height);
        int expected[256] = {};
        const cv::Rect inside = r & cv::Rect(0, 0, pixels.cols, pixels.rows);
        for (int y = inside.y; y < inside.y + inside.height; ++y)
            for (int x = inside.x; x < inside.x + inside.width; ++x)
                ++expected[pixels.at<uchar>(y, x)];
        for (int g = 0; g < 256; ++g)
            ASSERT_EQ(h.Bin(g), expected[g]) << "rectangle " << r << ", grey " << g;
    }
}
