// Rotation, nearest and bilinear, against a per-pixel reference that tests
// every source point against the source's bounds: equal bit for bit. The
// cases put the ends of each row's written span at the source's edges, at
// widths on both sides of the vector step, in one-row and one-column images,
// in regions inside larger buffers, in sources that end right at an
// unreadable page, and on one and several threads.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <numbers>
#include <ostream>

#include <opencv2/core.hpp>

#include "IplTestSupport.h"
#include "platform/ipl/Geometry.h"
#include "platform/ipl/Parallel.h"
#include "support/images/GuardedPixels.h"

using namespace kyv::ipl;
using namespace kyv::ipl::testing;

namespace
{

// The rotation of region `in` into region `out` pixel by pixel, in the
// layer's 16.16 fixed point and 1/256 weights.
void ReferenceRotate(const cv::Mat& in, cv::Mat& out, double angle, double xShift, double yShift,
                     Interpolation mode)
{
    constexpr std::int64_t one = 1 << 16;
    const double a = angle * std::numbers::pi / 180.0;
    const double c = std::cos(a);
    const double s = std::sin(a);
    const std::int64_t dx = std::llround(c * one);
    const std::int64_t dy = std::llround(s * one);
    const int cn = in.channels();
    auto at = [&](int x, int y, int ch) { return in.ptr<std::uint8_t>(y)[x * cn + ch]; };
    for (int r = 0; r < out.rows; ++r)
    {
        const double v = r - yShift;
        const double u = -xShift;
        const double sx0 = c * u - s * v;
        const double sy0 = s * u + c * v;
        const std::int64_t half = mode == Interpolation::Nearest ? one / 2 : 0;
        std::int64_t X = std::llround(sx0 * one) + half;
        std::int64_t Y = std::llround(sy0 * one) + half;
        for (int x = 0; x < out.cols; ++x, X += dx, Y += dy)
        {
            std::uint8_t* target = out.ptr<std::uint8_t>(r) + x * cn;
            const auto ix = static_cast<int>(X >> 16);
            const auto iy = static_cast<int>(Y >> 16);
            if (mode == Interpolation::Nearest)
            {
                if (X >= 0 && Y >= 0 && ix < in.cols && iy < in.rows)
                    for (int ch = 0; ch < cn; ++ch)
                        target[ch] = at(ix, iy, ch);
                continue;
            }
            if (X < 0 || Y < 0 || X > std::int64_t{in.cols - 1} * one ||
                Y > std::int64_t{in.rows - 1} * one)
                continue;
            const auto fx = static_cast<int>((X >> 8) & 0xFF);
            const auto fy = static_cast<int>((Y >> 8) & 0xFF);
            const int ix1 = std::min(ix + 1, in.cols - 1);
            const int iy1 = std::min(iy + 1, in.rows - 1);
            for (int ch = 0; ch < cn; ++ch)
            {
                const int top = at(ix, iy, ch) * (256 - fx) + at(ix1, iy, ch) * fx;
                const int bottom = at(ix, iy1, ch) * (256 - fx) + at(ix1, iy1, ch) * fx;
                target[ch] =
                    static_cast<std::uint8_t>((top * (256 - fy) + bottom * fy + 32768) >> 16);
            }
        }
    }
}

struct RotationCase
{
    int cols;
    int rows;
    int channels;
    double angle;
    double centreX;
    double centreY;
    cv::Rect roi; // empty: the whole image (source and destination alike)
};

void PrintTo(const RotationCase& c, std::ostream* out)
{
    *out << c.cols << "x" << c.rows << "x" << c.channels << " angle " << c.angle << " about ("
         << c.centreX << "," << c.centreY << ") roi " << c.roi;
}

class RotationSpans : public ::testing::TestWithParam<RotationCase>
{
};

TEST_P(RotationSpans, EqualThePerPixelReference)
{
    const RotationCase c = GetParam();
    // The source ends at an unreadable page, so a sample reading past the
    // last row's pixels crashes the test.
    kyv::testing::GuardedPixels guarded(c.cols * c.channels, c.rows);
    cv::Mat src(c.rows, c.cols, CV_8UC(c.channels), guarded.Pixels());
    RandomImage(c.rows, c.cols, CV_8UC(c.channels), 5).copyTo(src);
    const cv::Mat background = RandomImage(c.rows, c.cols, CV_8UC(c.channels), 6);
    const cv::Rect region = c.roi.empty() ? cv::Rect(0, 0, c.cols, c.rows) : c.roi;
    double xShift = 0;
    double yShift = 0;
    GetRotateShift(c.centreX, c.centreY, c.angle, xShift, yShift);
    for (const Interpolation mode : {Interpolation::Nearest, Interpolation::Linear})
    {
        cv::Mat expected = background.clone();
        cv::Mat expectedRegion = expected(region);
        ReferenceRotate(src(region), expectedRegion, c.angle, xShift, yShift, mode);
        for (const int threads : {1, 4})
        {
            SetThreadCount(threads);
            cv::Mat out = background.clone();
            auto hin = HeaderOver(src);
            auto hout = HeaderOver(out);
            hin->roi = Roi{0, region.x, region.y, region.width, region.height};
            hout->roi = hin->roi;
            ASSERT_EQ(Rotate(*hin, *hout, c.angle, xShift, yShift, mode), Status::Ok);
            const auto d = Compare(out, expected);
            EXPECT_EQ(d.max, 0) << "mode " << static_cast<int>(mode) << ", " << threads
                                << " threads: " << d.Describe();
        }
        SetThreadCount(0);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Edges, RotationSpans,
    ::testing::Values(
        // Rows whose spans start and end inside, at both sides of 16 pixels.
        RotationCase{15, 12, 1, 7.5, 7.0, 6.0, {}}, RotationCase{16, 12, 1, 7.5, 8.0, 6.0, {}},
        RotationCase{17, 12, 1, -7.5, 8.0, 6.0, {}}, RotationCase{33, 40, 1, 30.0, 16.0, 20.0, {}},
        RotationCase{100, 80, 1, -12.5, 50.0, 40.0, {}},
        RotationCase{257, 64, 1, 3.0, 128.0, 32.0, {}},
        // Whole rows inside the source or none: 0, 90, 180 and 270 degrees.
        RotationCase{70, 50, 1, 0.0, 35.0, 25.0, {}}, RotationCase{70, 50, 1, 90.0, 35.0, 25.0, {}},
        RotationCase{70, 50, 1, 180.0, 35.0, 25.0, {}},
        RotationCase{70, 50, 1, 270.0, 20.0, 25.0, {}},
        // Shifted far enough that no point or only a corner falls inside.
        RotationCase{60, 40, 1, 45.0, -80.0, 10.0, {}}, RotationCase{60, 40, 1, 45.0, 0.0, 0.0, {}},
        // One row, one column, one pixel, two rows (no vector-safe row).
        RotationCase{200, 1, 1, 0.0, 100.0, 0.0, {}}, RotationCase{200, 1, 1, 0.2, 100.0, 0.0, {}},
        RotationCase{1, 150, 1, 0.0, 0.0, 75.0, {}}, RotationCase{1, 1, 1, 45.0, 0.0, 0.0, {}},
        RotationCase{200, 2, 1, 0.1, 100.0, 1.0, {}},
        // Regions inside a larger buffer, the source rows beyond them readable.
        RotationCase{120, 90, 1, 10.0, 40.0, 30.0, {7, 5, 81, 61}},
        RotationCase{120, 90, 1, -20.0, 30.0, 30.0, {3, 29, 100, 61}},
        // Three channels take the edge samples throughout.
        RotationCase{41, 30, 3, 15.0, 20.0, 15.0, {}},
        RotationCase{41, 30, 3, -15.0, 20.0, 15.0, {2, 3, 35, 20}}));

} // namespace
