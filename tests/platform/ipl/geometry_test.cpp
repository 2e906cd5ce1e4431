// Mirror, rotation and decimation against OpenCV where the border rules
// agree: flip, warpAffine (pixels whose source lies well inside), resize.

#include <gtest/gtest.h>

#include <cmath>

#include <opencv2/imgproc.hpp>

#include "IplTestSupport.h"
#include "platform/ipl/Geometry.h"

using namespace kyv::ipl;
using namespace kyv::ipl::testing;

TEST(IplGeometry, MirrorMatchesFlip)
{
    for (const auto& size : {cv::Size(1, 1), cv::Size(17, 1), cv::Size(1, 9), cv::Size(31, 20)})
    {
        for (int channels : {1, 3})
        {
            const cv::Mat src = RandomImage(size.height, size.width, CV_8UC(channels), 3);
            // These are cv::flip's codes, cast straight to FlipAxis: 0 swaps top and bottom, 1
            // swaps left and right, -1 does both. The enum values must therefore keep the same
            // numbers.
            for (int axis : {0, 1, -1})
            {
                cv::Mat expected;
                cv::flip(src, expected, axis);
                cv::Mat in = src.clone();
                cv::Mat out(src.size(), src.type(), cv::Scalar::all(0));
                auto hin = HeaderOver(in);
                auto hout = HeaderOver(out);
                ASSERT_EQ(Mirror(*hin, *hout, static_cast<FlipAxis>(axis)), Status::Ok);
                EXPECT_EQ(Compare(out, expected).max, 0)
                    << size << " axis " << axis << " channels " << channels;
            }
        }
    }
}

TEST(IplGeometry, MirrorOfRegionStaysInsideIt)
{
    cv::Mat image = RandomImage(12, 14, CV_8UC1, 4);
    const cv::Mat original = image.clone();
    auto h = HeaderOver(image);
    h->roi = Roi{0, 3, 2, 6, 5};
    // Vertical names the axis, so left and right change places, as with flip code 1. The region
    // covers columns 3 to 8 and is mirrored in place: columns 3 and 8 must be exchanged, not one
    // copied over the other.
    ASSERT_EQ(Mirror(*h, *h, FlipAxis::Vertical), Status::Ok);
    cv::Mat expected = original.clone();
    cv::flip(original(cv::Rect(3, 2, 6, 5)), expected(cv::Rect(3, 2, 6, 5)), 1);
    EXPECT_EQ(Compare(image, expected).max, 0);
}

namespace
{

bool NearHalf(double v)
{
    // Subtracting the floor keeps the fraction in 0 to 1 for negative values too: -0.5 gives 0.5.
    // A coordinate of 2.495 counts as near a tie, 2.48 does not.
    const double f = v - std::floor(v);
    return std::fabs(f - 0.5) < 0.01;
}

// Pixels whose source point lies at least margin pixels inside the source;
// with avoidTies, not those whose nearest source pixel is a near tie (OpenCV
// rounds coordinates in fixed point, so such ties may fall either way).
cv::Mat InsideMask(const cv::Size& size, const cv::Mat& forward, double margin,
                   bool avoidTies = false)
{
    cv::Mat inverse;
    // The forward matrix takes source points to the destination, but the mask is built per
    // destination pixel and needs the way back.
    cv::invertAffineTransform(forward, inverse);
    cv::Mat mask(size, CV_8UC1, cv::Scalar(0));
    for (int y = 0; y < size.height; ++y)
    {
        for (int x = 0; x < size.width; ++x)
        {
            const double sx = inverse.at<double>(0, 0) * x + inverse.at<double>(0, 1) * y +
                              inverse.at<double>(0, 2);
            const double sy = inverse.at<double>(1, 0) * x + inverse.at<double>(1, 1) * y +
                              inverse.at<double>(1, 2);
            if (avoidTies && (NearHalf(sx) || NearHalf(sy)))
            {
                continue;
            }
            // For a width of 64, margin 2 accepts source columns 2 to 61. A negative margin widens
            // the area instead: -2 accepts -2 to 65.
            if (sx >= margin && sy >= margin && sx <= size.width - 1 - margin &&
                sy <= size.height - 1 - margin)
            {
                mask.at<uchar>(y, x) = 255;
            }
        }
    }
    return mask;
}

} // namespace

TEST(IplGeometry, RotateMatchesWarpAffineInside)
{
    struct Case
    {
        cv::Size size;
        double angle;
        cv::Point2d centre;
    };
    // Turning by 181 degrees about the corner (0, 0) moves nearly the whole image out of the
    // frame, which exercises pixels without a source. The 1 x 1 and 33 x 1 images are too thin for
    // any pixel to lie inside the margins used below.
    const Case cases[] = {{{64, 48}, 30.0, {31.0, 22.0}}, {{80, 80}, -12.5, {40.0, 40.0}},
                          {{57, 33}, 90.0, {20.0, 16.0}}, {{40, 60}, 181.0, {0.0, 0.0}},
                          {{1, 1}, 45.0, {0.0, 0.0}},     {{33, 1}, 0.0, {16.0, 0.0}}};
    const std::pair<Interpolation, int> modes[] = {{Interpolation::Nearest, cv::INTER_NEAREST},
                                                   {Interpolation::Linear, cv::INTER_LINEAR},
                                                   {Interpolation::Cubic, cv::INTER_CUBIC}};
    for (const auto& c : cases)
    {
        const cv::Mat src = SmoothImage(c.size.height, c.size.width, CV_8UC1, 21);
        const cv::Mat forward = cv::getRotationMatrix2D(c.centre, c.angle, 1.0);
        double xShift = 0;
        double yShift = 0;
        // The shifts must equal the translation column of OpenCV's matrix for a turn about the
        // same centre; Rotate below relies on them to turn about that point.
        GetRotateShift(c.centre.x, c.centre.y, c.angle, xShift, yShift);
        EXPECT_NEAR(xShift, forward.at<double>(0, 2), 1e-9);
        EXPECT_NEAR(yShift, forward.at<double>(1, 2), 1e-9);
        for (const auto& [mode, cvMode] : modes)
        {
            cv::Mat expected = src.clone();
            // BORDER_TRANSPARENT leaves destination pixels without a source alone, so expected and
            // out both start as copies of src and differ only through the rotation.
            cv::warpAffine(src, expected, forward, src.size(), cvMode, cv::BORDER_TRANSPARENT);
            cv::Mat in = src.clone();
            cv::Mat out = src.clone();
            auto hin = HeaderOver(in);
            auto hout = HeaderOver(out);
            ASSERT_EQ(Rotate(*hin, *hout, c.angle, xShift, yShift, mode), Status::Ok);
            // Cubic interpolation reads from one pixel before the source point to two after it, so
            // a margin of 2 keeps all of them in the image and the border rules out of the
            // comparison.
            const double margin = mode == Interpolation::Nearest ? 1.0 : 2.0;
            // Ties matter only for nearest, where a tiny coordinate error picks another pixel; the
            // other modes change gradually.
            const cv::Mat inside =
                InsideMask(src.size(), forward, margin, mode == Interpolation::Nearest);
            const auto d = Compare(out, expected, inside);
            EXPECT_LE(d.max, 1) << c.size << " angle " << c.angle << " mode "
                                << static_cast<int>(mode) << ": " << d.Describe();
            // Far outside the source nothing is written.
            const cv::Mat outside = InsideMask(src.size(), forward, -2.0) == 0;
            // The mask with margin -2 is inverted, so it selects pixels whose source lies more
            // than 2 pixels outside. The band between the two masks is left unchecked because
            // border handling may differ there.
            EXPECT_EQ(Compare(out, src, outside).max, 0) << "pixels without a source changed";
        }
    }
}

TEST(IplGeometry, DecimateMatchesResize)
{
    struct Case
    {
        cv::Size size;
        int fx;
        int fy;
    };
    const Case cases[] = {{{64, 48}, 2, 2}, {{66, 50}, 3, 2}, {{17, 1}, 4, 1},
                          {{1, 9}, 1, 3},   {{1, 1}, 1, 1},   {{100, 60}, 4, 4}};
    const std::pair<Interpolation, int> modes[] = {{Interpolation::Super, cv::INTER_AREA},
                                                   {Interpolation::Nearest, cv::INTER_NEAREST},
                                                   {Interpolation::Linear, cv::INTER_LINEAR}};
    for (const auto& c : cases)
    {
        const cv::Mat src = SmoothImage(c.size.height, c.size.width, CV_8UC1, 23);
        // Integer division drops the incomplete last block: 17 columns by 4 give 4, and the 17th
        // has no output pixel. The size assertion below makes sure OpenCV rounds to the same size.
        const cv::Size outSize(c.size.width / c.fx, c.size.height / c.fy);
        for (const auto& [mode, cvMode] : modes)
        {
            cv::Mat expected;
            // Scale factors given (not the size) so OpenCV maps as 1/f exactly.
            cv::resize(src, expected, cv::Size(), 1.0 / c.fx, 1.0 / c.fy, cvMode);
            ASSERT_EQ(expected.size(), outSize);
            cv::Mat in = src.clone();
            cv::Mat out(outSize, CV_8UC1, cv::Scalar(0));
            auto hin = HeaderOver(in);
            auto hout = HeaderOver(out);
            // Each pair is a scale as numerator and denominator, so 1 and c.fx shrink the width to
            // 1/fx.
            ASSERT_EQ(Decimate(*hin, *hout, 1, c.fx, 1, c.fy, mode), Status::Ok);
            const auto d = Compare(out, expected);
            EXPECT_LE(d.max, 1) << c.size << " by " << c.fx << "," << c.fy << " mode "
                                << static_cast<int>(mode) << ": " << d.Describe();
        }
    }
}

TEST(IplGeometry, DecimateByFractionAveragesAreas)
{
    const cv::Mat src = SmoothImage(30, 45, CV_8UC1, 25);
    cv::Mat expected;
    cv::resize(src, expected, cv::Size(30, 20), 0, 0, cv::INTER_AREA);
    cv::Mat in = src.clone();
    cv::Mat out(20, 30, CV_8UC1, cv::Scalar(0));
    auto hin = HeaderOver(in);
    auto hout = HeaderOver(out);
    // A scale of 2/3 takes 45 x 30 to 30 x 20. Each output pixel covers 1.5 x 1.5 source pixels,
    // so pixels on a boundary count in part towards two averages.
    ASSERT_EQ(Decimate(*hin, *hout, 2, 3, 2, 3, Interpolation::Super), Status::Ok);
    EXPECT_LE(Compare(out, expected).max, 1);
}

TEST(IplGeometry, DecimateLeavesDestinationBeyondTheScaledSize)
{
    cv::Mat in = RandomImage(10, 10, CV_8UC1, 2);
    cv::Mat out(8, 8, CV_8UC1, cv::Scalar(77));
    auto hin = HeaderOver(in);
    auto hout = HeaderOver(out);
    ASSERT_EQ(Decimate(*hin, *hout, 1, 3, 1, 3, Interpolation::Nearest), Status::Ok);
    // 10 pixels at 1/3 give 3, so only the top left 3 x 3 may be written. The five columns to the
    // right and the five rows below must keep their 77.
    EXPECT_EQ(cv::countNonZero(out(cv::Rect(3, 0, 5, 8)) != 77), 0);
    EXPECT_EQ(cv::countNonZero(out(cv::Rect(0, 3, 8, 5)) != 77), 0);
    EXPECT_EQ(Decimate(*hin, *hout, 0, 3, 1, 3, Interpolation::Nearest), Status::BadArgument);
    // A scale of 4/3 would enlarge the image, which is refused just like the zero numerator above.
    EXPECT_EQ(Decimate(*hin, *hout, 4, 3, 1, 3, Interpolation::Nearest), Status::BadArgument);
}
