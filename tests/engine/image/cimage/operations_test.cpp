// Image operations on CImage: filters against OpenCV, the line drawer,
// thresholds, dark-gap filling, levels, contrast stretch and laser line.

#include <gtest/gtest.h>

#include <cmath>

#include <opencv2/imgproc.hpp>

#include "ImageTestSupport.h"
#include "engine/image/ImageOperations.h"
#include "engine/image/LaserLineProfile.h"
#include "engine/image/links/ImageCalibrationLink.h"

using imagetest::FromMat;
using imagetest::View;

namespace
{

// A fixed seed gives the same picture on each run. The upper bound of the uniform fill is
// exclusive, so 256 lets level 255 occur.
cv::Mat Noise(int rows, int cols, unsigned seed)
{
    cv::Mat m(rows, cols, CV_8UC1);
    cv::RNG(seed).fill(m, cv::RNG::UNIFORM, 0, 256);
    return m;
}

// Largest absolute difference of two single-channel pictures. absdiff works without wrap-around,
// so 3 against 5 gives 2 and not 254.
double MaxDiff(const cv::Mat& a, const cv::Mat& b)
{
    cv::Mat diff;
    cv::absdiff(a, b, diff);
    double d = 0;
    cv::minMaxLoc(diff, nullptr, &d);
    return d;
}

} // namespace

TEST(ImageOperations, BlurAndMedianMatchOpenCv)
{
    // One pixel, one row and one column make the kernel hang over opposite borders at once, so the
    // edge handling is tested along with the inside.
    for (const auto& size : {cv::Size(1, 1), cv::Size(40, 1), cv::Size(1, 30), cv::Size(53, 38)})
    {
        const cv::Mat src = Noise(size.height, size.width, 5);
        CImage image = FromMat(src);
        blur_image_3x3(image);
        cv::Mat expected;
        cv::blur(src, expected, cv::Size(3, 3), cv::Point(1, 1), cv::BORDER_REPLICATE);
        // One grey level is allowed for a different rounding of the nine-pixel mean. The medians
        // below pick an existing level and must match exactly.
        EXPECT_LE(MaxDiff(View(image), expected), 1) << size;

        for (int k : {3, 5})
        {
            CImage filtered = FromMat(src);
            median_filter_image(filtered, k, k, 2);
            cv::Mat once;
            cv::Mat twice;
            cv::medianBlur(src, once, k);
            // The last argument of median_filter_image is a number of passes: 2 has to equal a
            // median taken of the first median's result.
            cv::medianBlur(once, twice, k);
            EXPECT_EQ(MaxDiff(View(filtered), twice), 0) << size << " median " << k;
        }
    }
}

TEST(ImageOperations, MedianNarrowsARegionAwayFromTheEdge)
{
    const cv::Mat src = Noise(30, 40, 6);
    CImage image = FromMat(src);
    image.SetROI(5, 6, 20, 10);
    median_filter_image(image, 3, 5, 1);
    ASSERT_NE(image.ROI(), nullptr);
    // The kernel is 3 wide and 5 high, so the offsets move in by half a kernel: 5 + 1 = 6 and 6 +
    // 2 = 8. The size loses the whole kernel, not one less: 20 - 3 = 17 and 10 - 5 = 5.
    EXPECT_EQ(image.ROI()->xOffset, 6);
    EXPECT_EQ(image.ROI()->width, 17);
    EXPECT_EQ(image.ROI()->yOffset, 8);
    EXPECT_EQ(image.ROI()->height, 5);
    // Outside the narrowed region nothing changed.
    const cv::Rect inside(6, 8, 17, 5);
    // The mask is 255 outside the narrowed region and 0 inside, and diff is 255 where a pixel
    // changed. Their AND keeps just the changes that must not happen.
    cv::Mat outside(30, 40, CV_8UC1, cv::Scalar(255));
    outside(inside) = 0;
    cv::Mat diff = View(image) != src;
    EXPECT_EQ(cv::countNonZero(diff & outside), 0);
}

TEST(ImageOperations, RotateAndMirrorMatchOpenCv)
{
    cv::Mat noise = Noise(60, 70, 8);
    cv::Mat src;
    // Smoothing removes the steep steps of the noise. On steep steps a tiny difference in the
    // interpolated position would cost many grey levels, and the tolerance of 1 below could not
    // hold.
    cv::GaussianBlur(noise, src, cv::Size(0, 0), 4.0);
    cv::normalize(src, src, 20, 235, cv::NORM_MINMAX);
    CImage image = FromMat(src);
    rotate_image(image, 35, 30, 10.0, 1);
    cv::Mat expected = src.clone();
    // BORDER_TRANSPARENT leaves a target pixel alone when its source lies outside the picture, so
    // expected has to start as a copy of src. Only a 30 x 30 square around the turning point is
    // compared, away from those corners.
    cv::warpAffine(src, expected, cv::getRotationMatrix2D(cv::Point2f(35, 30), 10.0, 1.0),
                   src.size(), cv::INTER_LINEAR, cv::BORDER_TRANSPARENT);
    const cv::Rect centre(20, 15, 30, 30);
    EXPECT_LE(MaxDiff(View(image)(centre), expected(centre)), 1);

    CImage mirrored = FromMat(src);
    mirror_image(mirrored, 1);
    cv::Mat flipped;
    cv::flip(src, flipped, 1);
    EXPECT_EQ(MaxDiff(View(mirrored), flipped), 0);
}

TEST(ImageOperations, DecimateReusesTheBufferWithAWidthOfEight)
{
    const cv::Mat src = Noise(40, 100, 9);
    CImage image = FromMat(src);
    const std::uint8_t* buffer = image.Data();
    // Three columns and two rows become one pixel, so 40 rows give 20. The result goes into the
    // same buffer, which the pointer comparison below checks.
    ASSERT_EQ(decimate_image(image, 3, 2, 3), 0);
    EXPECT_EQ(image.Width(), 40); // 100 / 3 = 33, up to a multiple of 8
    EXPECT_EQ(image.Height(), 20);
    EXPECT_EQ(image.Data(), buffer);
    cv::Mat expected;
    // The reference uses 99 columns because 33 blocks of 3 end there; the hundredth column has no
    // full block. At whole-number factors INTER_AREA is the plain mean of each block. The padding
    // columns 33 to 39 are not compared.
    cv::resize(src(cv::Rect(0, 0, 99, 40)), expected, cv::Size(33, 20), 0, 0, cv::INTER_AREA);
    EXPECT_LE(MaxDiff(View(image)(cv::Rect(0, 0, 33, 20)), expected), 1);
    // A factor of zero is refused with -1, and the image keeps the size from the first call.
    EXPECT_EQ(decimate_image(image, 0, 2, 3), -1);
    EXPECT_EQ(image.Width(), 40);
}

TEST(ImageOperations, DrawLineVisitsThePixelsInOrder)
{
    CImage image;
    image.Create(6, 4, IMAGE_GRAY_8U);
    draw_image_line(0, 0, 3, 1, CImage::Pixel{9, 0, 0}, image);
    cv::Mat expected(4, 6, CV_8UC1, cv::Scalar(0));
    // The row changes only at the last pixel. At x = 2 the exact line is at row 0.67, yet the
    // pixel belongs in row 0, so the row is not rounded to the nearest.
    for (const auto& p : {cv::Point(3, 1), cv::Point(0, 0), cv::Point(1, 0), cv::Point(2, 0)})
    {
        expected.at<uchar>(p) = 9;
    }
    EXPECT_EQ(MaxDiff(View(image), expected), 0);
    // A vertical line drawn upwards: both end points have to be set, whichever has the larger row.
    draw_image_line(5, 3, 5, 0, CImage::Pixel{7, 0, 0}, image);
    EXPECT_EQ(image.GetPixel(5, 0)[0], 7);
    EXPECT_EQ(image.GetPixel(5, 3)[0], 7);
    draw_image_line(-3, 2, 20, 2, CImage::Pixel{1, 0, 0}, image); // clipped by PutPixel
    EXPECT_EQ(image.GetPixel(0, 2)[0], 1);
}

TEST(ImageOperations, FillAndClearBorderWorkOnTheRegion)
{
    CImage image;
    image.Create(8, 6, IMAGE_GRAY_8U);
    // 0x1FF is 511, more than a grey pixel holds. It has to end as 255, which both clamping and
    // keeping the low byte would give.
    fill_image_value(CImage::Pixel{0x1FF, 0, 0}, image);
    EXPECT_EQ(image.GetPixel(7, 5)[0], 255);
    // The region covers columns 2 to 5 and rows 1 to 4. The checks take its left side, its top
    // right corner and its bottom row, then one pixel inside and one outside that must keep 255.
    image.SetROI(2, 1, 4, 4);
    clear_roi_border(image);
    EXPECT_EQ(image.GetPixel(2, 3)[0], 0);
    EXPECT_EQ(image.GetPixel(5, 1)[0], 0);
    EXPECT_EQ(image.GetPixel(3, 4)[0], 0);
    EXPECT_EQ(image.GetPixel(3, 2)[0], 255);
    EXPECT_EQ(image.GetPixel(1, 1)[0], 255);
}

TEST(ImageOperations, IsodataThreshold)
{
    // A flat picture puts the class boundary below the dark base: the empty
    // range is no complaint on the console.
    cv::Mat flat(10, 10, CV_8UC1, cv::Scalar(0));
    CImage zero = FromMat(flat);
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(isodata_threshold(zero, 0, 255, 10), 255);
    cv::Mat grey(10, 10, CV_8UC1, cv::Scalar(250));
    CImage bright = FromMat(grey);
    EXPECT_EQ(isodata_threshold(bright, 5, 250, 10), 255);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");

    cv::Mat two(20, 20, CV_8UC1, cv::Scalar(40));
    two(cv::Rect(0, 0, 20, 10)) = 200;
    CImage bimodal = FromMat(two);
    const int t = isodata_threshold(bimodal, 5, 250, 10);
    // Any value from 40 to 199 separates the two halves if pixels above the threshold count as
    // bright, so the exact value is left open.
    EXPECT_GE(t, 40);
    EXPECT_LT(t, 200);
    // The class means are 40 and 200, 160 apart. That passes a required separation of 10 but not
    // one of 201, and 255 is the answer when no threshold is found.
    EXPECT_EQ(isodata_threshold(bimodal, 5, 250, 201),
              255); // class means closer than the separation
}

TEST(ImageOperations, FillDarkGapsVertical)
{
    struct Case
    {
        int maxLength;
        bool within;
        bool filled;
    };
    // The gap is three pixels long and the levels around it, 100 and 106, differ by 6 against a
    // limit of 10. Length 5 admits the gap and length 2 does not. With the flag false, a step
    // within the limit is no longer filled.
    for (const auto& c :
         {Case{5, true, true}, Case{5, false, false}, Case{2, true, false}, Case{2, false, false}})
    {
        CImage image;
        image.Create(1, 6, IMAGE_GRAY_8U);
        const int column[] = {50, 100, 9, 9, 9, 106};
        for (int y = 0; y < 6; ++y)
        {
            image.PutPixel(0, y, CImage::Pixel{column[y], 0, 0});
        }
        fill_dark_gaps_vertical(image, c.maxLength, 10.0, c.within, 1.0);
        // Straight line from 100 to 106 over four steps of 1.5: 101.5, 103 and 104.5, with the
        // fraction cut off.
        const int expected[] = {101, 103, 104};
        for (int k = 0; k < 3; ++k)
        {
            EXPECT_EQ(image.GetPixel(0, 2 + k)[0], c.filled ? expected[k] : 9)
                << "L " << c.maxLength << " mode " << c.within << " row " << 2 + k;
        }
    }
}

TEST(ImageOperations, FillDarkGapsHorizontalNeedsASmallStep)
{
    // The levels around the gap are 100 and 110, a step of 10: too large for 5.0, within 12.0. The
    // first filled pixel is 100 + 10 / 3, cut to 103.
    for (const auto& [step, filled] : {std::pair{5.0, false}, std::pair{12.0, true}})
    {
        CImage image;
        image.Create(5, 1, IMAGE_GRAY_8U);
        const int row[] = {100, 0, 0, 110, 5};
        for (int x = 0; x < 5; ++x)
        {
            image.PutPixel(x, 0, CImage::Pixel{row[x], 0, 0});
        }
        fill_dark_gaps_horizontal(image, 3, step, 1.0);
        EXPECT_EQ(image.GetPixel(1, 0)[0], filled ? 103 : 0) << step;
        EXPECT_EQ(image.GetPixel(4, 0)[0], 5) << "a run reaching the edge stays";
    }
}

TEST(ImageOperations, FillDarkGapsUsesTheInstalledCalibration)
{
    CImage image;
    image.Create(1, 4, IMAGE_GRAY_8U);
    const int column[] = {100, 9, 9, 130};
    auto reset = [&]
    {
        for (int y = 0; y < 4; ++y)
        {
            image.PutPixel(0, y, CImage::Pixel{column[y], 0, 0});
        }
    };
    reset();
    // Without the last argument the scale comes from the installed calibration link, so this call
    // has to come before one is installed.
    fill_dark_gaps_vertical(image, 5, 100.0, true);
    EXPECT_EQ(image.GetPixel(0, 1)[0], 9) << "no calibration, nothing filled";
    // 30 grey levels at 2 microns each: a 60-micron step.
    struct Calibrated : kyv::image::ImageCalibrationLink
    {
        std::optional<kyv::image::ImageCalibration> Current() override
        {
            return kyv::image::ImageCalibration{2.0, 8.0, 1.0, 100, false};
        }
    } calibrated;
    // Locals are destroyed in reverse order, so installed goes before calibrated and does not
    // outlive the object it was made from.
    const LinkInstallation installed = install_image_calibration_link(calibrated);
    fill_dark_gaps_vertical(image, 5, 50.0, true);
    EXPECT_EQ(image.GetPixel(0, 1)[0], 9);
    // The limit is inclusive: a step of 60 passes at 60.0 but not at 50.0. The call before changed
    // nothing, so no reset is needed, and the first gap pixel becomes 100 + 30 / 3 = 110.
    fill_dark_gaps_vertical(image, 5, 60.0, true);
    EXPECT_EQ(image.GetPixel(0, 1)[0], 110);
}

TEST(ImageOperations, StretchContrast)
{
    cv::Mat values(1, 17, CV_8UC1, cv::Scalar(60));
    values.at<uchar>(0, 0) = 255;
    values.at<uchar>(0, 1) = 20;
    CImage image = FromMat(values);
    // At level 10 nothing is stretched and the level comes back as given. The formula used further
    // down would have turned 60 into 60 * 4 - 30 = 210.
    EXPECT_EQ(stretch_image_contrast(image, 10.0, 4), 10.0);
    EXPECT_EQ(image.GetPixel(2, 0)[0], 60);
    // The rule is gain * (pixel - (level - 10)) - 10 * (gain - 1), held to 0 to 255. The level
    // itself lands on 10 at any gain: here (50 - 40) * 4 - 30 = 10.
    EXPECT_EQ(stretch_image_contrast(image, 50.0, 4), 49.0);
    EXPECT_EQ(image.GetPixel(2, 0)[0], 50);  // (60 - 40) * 4 - 30
    EXPECT_EQ(image.GetPixel(0, 0)[0], 255); // saturated
    EXPECT_EQ(image.GetPixel(1, 0)[0], 0);   // below the level
    EXPECT_EQ(image.GetPixel(16, 0)[0], 60); // the 17th pixel is past the last group of 8
    CImage odd = FromMat(cv::Mat(1, 8, CV_8UC1, cv::Scalar(60)));
    stretch_image_contrast(odd, 50.0, 3); // 2 x t + t, then - 20
    EXPECT_EQ(odd.GetPixel(0, 0)[0], 40);
    // A gain of 0 returns the level unchanged.
    EXPECT_EQ(stretch_image_contrast(odd, 50.0, 0), 50.0);
}

TEST(ImageOperations, StretchWideRowsMatchThePixelRule)
{
    // 45 columns leave five past the last full group of eight. In this middle row they must follow
    // the rule too, unlike the single 17th pixel of the one-row image above.
    const cv::Mat src = Noise(3, 45, 12);
    CImage image = FromMat(src);
    stretch_image_contrast(image, 37.0, 5);
    for (int x = 0; x < 45; ++x)
    {
        const int t = std::max(src.at<uchar>(1, x) - 27, 0);
        // The gain of 5 is written as 4 + 1, and 40 is 10 * (5 - 1). The largest product here is
        // 228 * 5 = 1140, so the 16-bit cap is not reached; the final clamp does the limiting.
        const int expected = std::clamp(std::min(t * 4 + t, 65535) - 40, 0, 255);
        ASSERT_EQ(image.GetPixel(x, 1)[0], expected) << x;
    }
}

TEST(ImageOperations, RobustDarkLevel)
{
    cv::Mat nines(12, 12, CV_8UC1, cv::Scalar(9));
    CImage empty = FromMat(nines);
    bool dark = false;
    EXPECT_EQ(robust_dark_level(0, empty, false, &dark), 9);

    // Inner 10 x 10 = 100 pixels: 60 at 50, 40 at 200; drop the 40 bright.
    cv::Mat scene(12, 12, CV_8UC1, cv::Scalar(50));
    // The bright block fills columns 1 to 4 and rows 1 to 10, clear of the one-pixel frame that
    // the level leaves out.
    scene(cv::Rect(1, 1, 4, 10)) = 200;
    CImage image = FromMat(scene);
    const double level = robust_dark_level(40, image, false, &dark);
    EXPECT_DOUBLE_EQ(level, 50.0);
    EXPECT_FALSE(dark); // 40 of the 60 pixels left after the drop: 66 %, not above 80
    EXPECT_EQ(percentile_level(image, false, 3), 50.0);
    // A percentile of 0 gives 9, although the picture holds only 50 and 200.
    EXPECT_EQ(percentile_level(image, false, 0), 9.0);
}

TEST(ImageOperations, LaserLineProfile)
{
    cv::Mat frame(100, 120, CV_8UC1, cv::Scalar(0));
    frame.row(40) = 200;
    frame.row(41) = 100;
    CLaserLineProfile profile;
    // The profile works on the frame's own buffer, so frame has to live until Locate returns. A
    // newly created cv::Mat has no gaps between rows, so width is also the distance from row to
    // row.
    profile.pixels = frame.data;
    profile.width = 120;
    profile.height = 100;
    profile.threshold = 50;
    // The start value lies below the last row of the frame, so the first row found can replace it.
    // In the dark case further down it stays 1024.
    profile.firstRow = 1024;
    const double mean = profile.Locate();
    EXPECT_EQ(profile.firstRow, 40);
    EXPECT_EQ(profile.lastRow, 41);
    EXPECT_EQ(profile.busiestRow, 40);
    // Rows are weighted by brightness: (8000 + 4100) / 300 = 40.33, nearer to the brighter row 40.
    EXPECT_NEAR(mean, (40 * 200 + 41 * 100) / 300.0, 1e-9);

    CLaserLineProfile dark;
    cv::Mat black(20, 20, CV_8UC1, cv::Scalar(0));
    dark.pixels = black.data;
    dark.width = dark.height = 20;
    dark.threshold = 100;
    dark.firstRow = 1024;
    dark.busiestRow = 7;
    dark.meanRow = 3.5;
    // With no pixel reaching the threshold, Locate hands back the mean row stored before and
    // leaves firstRow alone, but sets busiestRow back to 0.
    EXPECT_EQ(dark.Locate(), 3.5);
    EXPECT_EQ(dark.firstRow, 1024);
    EXPECT_EQ(dark.busiestRow, 0);
}

TEST(ImageOperations, Pi)
{
    init_pi();
    EXPECT_DOUBLE_EQ(get_pi(), 4.0 * std::atan(1.0));
}
