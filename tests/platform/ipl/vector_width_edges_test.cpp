// The vector loops of the halving decimation, the 3 x 3 median and the box
// blur against plain references, over widths on both sides of the vector
// steps (16 and 32 elements), one-row and one-column images, regions inside
// a larger buffer at odd offsets, saturated and zero input, and one and
// several threads.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

#include <opencv2/imgproc.hpp>

#include "IplTestSupport.h"
#include "platform/ipl/Filters.h"
#include "platform/ipl/Geometry.h"
#include "platform/ipl/Parallel.h"

using namespace kyv::ipl;
using namespace kyv::ipl::testing;

namespace
{

enum class Fill
{
    Random,
    Zero,
    Saturated
};

// The seed matters only for Random, where a fixed seed per case keeps the input the same from run
// to run. Zero and Saturated give the smallest and largest sums a window can reach.
cv::Mat MakeImage(int rows, int cols, int type, Fill fill, unsigned seed)
{
    switch (fill)
    {
    case Fill::Zero:
        return cv::Mat(rows, cols, type, cv::Scalar::all(0));
    case Fill::Saturated:
        return cv::Mat(rows, cols, type, cv::Scalar::all(255));
    case Fill::Random:
        // Random leaves the switch for the return below it, so every fill yields an image.
        break;
    }
    return RandomImage(rows, cols, type, seed);
}

struct HalvingCase
{
    int cols;
    int rows;
    cv::Rect roi; // empty: the whole image
    Fill fill;
};

// Mean of each 2 x 2 block, rounded half up.
cv::Mat PlainHalving(const cv::Mat& in)
{
    // Integer division drops an odd last row or column: a 65 x 5 image gives 32 x 2, and its
    // column 64 and row 4 are never read.
    cv::Mat out(in.rows / 2, in.cols / 2, CV_8UC1);
    for (int y = 0; y < out.rows; ++y)
    {
        for (int x = 0; x < out.cols; ++x)
        {
            const int sum = in.at<uchar>(2 * y, 2 * x) + in.at<uchar>(2 * y, 2 * x + 1) +
                            in.at<uchar>(2 * y + 1, 2 * x) + in.at<uchar>(2 * y + 1, 2 * x + 1);
            // Adding 2 before the division rounds halves up: a sum of 6 gives 2, a sum of 5 gives
            // 1. Four pixels of 255 give 1022 / 4 = 255, so the cast loses nothing.
            out.at<uchar>(y, x) = static_cast<uchar>((sum + 2) / 4);
        }
    }
    return out;
}

// The odd sizes check that leftover rows and columns are dropped. The regions start at odd
// offsets, so the 2 x 2 blocks must be counted from the region's corner and not from the buffer's.
TEST(IplVectorEdges, HalvingEqualsTheBlockMean)
{
    const HalvingCase cases[] = {
        {2, 2, {}, Fill::Random},
        {3, 3, {}, Fill::Random},
        {2, 9, {}, Fill::Random},
        {9, 2, {}, Fill::Random},
        {33, 4, {}, Fill::Random},
        {64, 6, {}, Fill::Random},
        {65, 5, {}, Fill::Random},
        {67, 8, {}, Fill::Random},
        {130, 4, {}, Fill::Random},
        {200, 7, {3, 1, 131, 5}, Fill::Random},
        {100, 9, {1, 2, 97, 6}, Fill::Random},
        {129, 4, {}, Fill::Saturated},
        {70, 4, {}, Fill::Zero},
    };
    for (const auto& c : cases)
    {
        cv::Mat in =
            MakeImage(c.rows, c.cols, CV_8UC1, c.fill, static_cast<unsigned>(c.cols * 7 + c.rows));
        const cv::Rect r = c.roi.empty() ? cv::Rect(0, 0, c.cols, c.rows) : c.roi;
        const cv::Mat expected = PlainHalving(in(r));
        // One row and three columns more than the result needs, all set to 77, so that a vector
        // store running past the end of a row leaves a trace.
        cv::Mat out(expected.rows + 1, expected.cols + 3, CV_8UC1, cv::Scalar(77));
        auto hin = HeaderOver(in);
        auto hout = HeaderOver(out);
        // Only the source gets a region. The destination stays whole, and the result is expected
        // at its top left corner.
        hin->roi = Roi{0, r.x, r.y, r.width, r.height};
        ASSERT_EQ(Decimate(*hin, *hout, 1, 2, 1, 2, Interpolation::Super), Status::Ok);
        const cv::Rect written(0, 0, expected.cols, expected.rows);
        EXPECT_EQ(Compare(out(written), expected).max, 0)
            << c.cols << "x" << c.rows << " roi " << c.roi;
        // Beyond the halved size the destination keeps its pixels.
        EXPECT_EQ(cv::countNonZero(out.col(out.cols - 1) != 77), 0) << c.cols << "x" << c.rows;
    }
}

TEST(IplVectorEdges, Median3x3EqualsOpenCv)
{
    for (const int channels : {1, 3})
    {
        // The widths lie around 16, 32 and 64, where a vector loop hands over to its remainder.
        // With three channels the same widths give three times as many elements per row, and so
        // other remainders.
        for (const int cols : {1, 2, 14, 15, 16, 17, 29, 30, 31, 32, 33, 34, 63, 64, 65, 100})
        {
            for (const Fill fill : {Fill::Random, Fill::Zero, Fill::Saturated})
            {
                const cv::Mat src =
                    MakeImage(5, cols, CV_8UC(channels), fill, static_cast<unsigned>(cols));
                cv::Mat padded;
                cv::Mat expected;
                // Repeating the edge pixels by hand gives every wanted 3 x 3 window real pixels to
                // read, so the expectation does not rest on how medianBlur treats its own borders.
                // The added ring is cut off again by the rectangle at (1, 1).
                cv::copyMakeBorder(src, padded, 1, 1, 1, 1, cv::BORDER_REPLICATE);
                cv::medianBlur(padded, expected, 3);
                cv::Mat in = src.clone();
                cv::Mat out(src.size(), src.type(), cv::Scalar::all(0));
                auto hin = HeaderOver(in);
                auto hout = HeaderOver(out);
                // The window is 3 x 3 with its anchor at (1, 1), the centre, which matches the
                // window medianBlur uses.
                ASSERT_EQ(MedianFilter(*hin, *hout, 3, 3, 1, 1), Status::Ok);
                EXPECT_EQ(Compare(out, expected(cv::Rect(1, 1, cols, 5))).max, 0)
                    << cols << " columns, " << channels << " channels, fill "
                    << static_cast<int>(fill);
            }
        }
    }
}

// The box blur by its definition: the window's sum (the image's edge pixels
// repeated beyond it) scaled in single precision, rounded half up; in double
// precision where the sum could exceed a float's exact integers.
cv::Mat PlainBlur(const cv::Mat& image, const cv::Rect& region, int kw, int kh, int ax, int ay)
{
    const int cn = image.channels();
    cv::Mat out(region.size(), image.type());
    const double scale = 1.0 / (kw * kh);
    for (int y = 0; y < region.height; ++y)
        for (int x = 0; x < region.width; ++x)
            for (int c = 0; c < cn; ++c)
            {
                // Wide enough for the largest window used: 64 * 64 pixels of 255 add up to
                // 1044480.
                std::uint32_t sum = 0;
                for (int k = 0; k < kh; ++k)
                    for (int j = 0; j < kw; ++j)
                    {
                        // Clamping is to the image, not to the region, so real pixels around the
                        // region count towards the sum. With a region starting at row 30 and an
                        // anchor of 1, the first output row also reads row 29; edge pixels repeat
                        // only beyond the image.
                        const int sy = std::clamp(region.y + y - ay + k, 0, image.rows - 1);
                        const int sx = std::clamp(region.x + x - ax + j, 0, image.cols - 1);
                        sum += image.ptr<std::uint8_t>(sy)[sx * cn + c];
                    }
                // 16777216 is 2^24, up to which a float holds every integer, so windows of up to
                // 65793 pixels take the single-precision path. Adding 0.5 and truncating rounds
                // half up: in a 3 x 3 window a sum of 4 gives 0 and a sum of 5 gives 1.
                const int v = 255.0 * kw * kh < 16777216.0
                                  ? static_cast<int>(
                                        static_cast<float>(sum) * static_cast<float>(scale) + 0.5f)
                                  : static_cast<int>(sum * scale + 0.5);
                out.ptr<std::uint8_t>(y)[x * cn + c] = static_cast<std::uint8_t>(v);
            }
    return out;
}

// A window of kw x kh pixels whose cell (ax, ay), counted from 0, lies on the output pixel. With
// {2, 3, 0, 2} it covers the pixel's own column and the next, and its own row and the two above.
struct BlurWindow
{
    int kw;
    int kh;
    int ax;
    int ay;
};

// An unsigned 16-bit sum holds at most 65535 = 257 * 255. Saturated input takes the 15 x 15 window
// to 57375, which still fits, and the 17 x 17 window to 73695, which does not.
TEST(IplVectorEdges, BlurEqualsThePlainSum)
{
    // 16-bit sums (up to 257 pixels) and 32-bit ones (289, 4096 pixels).
    const BlurWindow windows[] = {{3, 3, 1, 1}, {5, 5, 2, 2},   {2, 3, 0, 2},   {9, 1, 4, 0},
                                  {1, 9, 0, 8}, {15, 15, 7, 7}, {17, 17, 8, 8}, {64, 64, 32, 32}};
    struct Shape
    {
        int cols;
        int rows;
        cv::Rect roi; // empty: the whole image
    };
    // The last region ends at the image's bottom row, so its windows mix repeated edge pixels
    // below with real rows above. In the one-row and one-column shapes nearly every window hangs
    // over an edge.
    const Shape shapes[] = {{1, 1, {}},
                            {1, 20, {}},
                            {20, 1, {}},
                            {15, 6, {}},
                            {16, 6, {}},
                            {17, 6, {}},
                            {33, 5, {}},
                            {47, 7, {}},
                            {100, 9, {}},
                            {120, 12, {3, 2, 97, 7}},
                            {60, 40, {1, 30, 33, 10}}};
    for (const int channels : {1, 3})
        for (const auto& shape : shapes)
            for (const Fill fill : {Fill::Random, Fill::Saturated})
            {
                const cv::Mat src = MakeImage(shape.rows, shape.cols, CV_8UC(channels), fill,
                                              static_cast<unsigned>(shape.cols * 3 + shape.rows));
                const cv::Rect r =
                    shape.roi.empty() ? cv::Rect(0, 0, shape.cols, shape.rows) : shape.roi;
                for (const auto& w : windows)
                {
                    const cv::Mat expected = PlainBlur(src, r, w.kw, w.kh, w.ax, w.ay);
                    for (const int threads : {1, 4})
                    {
                        SetThreadCount(threads);
                        cv::Mat in = src.clone();
                        // A new destination for each thread count, so that a run that wrote
                        // nothing could not pass on the pixels of the run before.
                        cv::Mat out(src.size(), src.type(), cv::Scalar::all(77));
                        auto hin = HeaderOver(in);
                        auto hout = HeaderOver(out);
                        hin->roi = Roi{0, r.x, r.y, r.width, r.height};
                        hout->roi = hin->roi;
                        ASSERT_EQ(Blur(*hin, *hout, w.kw, w.kh, w.ax, w.ay), Status::Ok);
                        EXPECT_EQ(Compare(out(r), expected).max, 0)
                            << shape.cols << "x" << shape.rows << "x" << channels << " roi "
                            << shape.roi << " window " << w.kw << "x" << w.kh << " fill "
                            << static_cast<int>(fill) << ", " << threads << " threads";
                        // Outside the region nothing is written.
                        out(r).setTo(cv::Scalar::all(77));
                        // The region was painted back to 77 after the comparison, so any other
                        // value left was written outside it. The reshape turns channels into extra
                        // columns because countNonZero accepts one channel only.
                        EXPECT_EQ(cv::countNonZero(out.reshape(1) != 77), 0);
                    }
                    // The thread count outlasts the Blur calls, so it is set back here instead of
                    // staying at 4 for the code that follows.
                    SetThreadCount(0);
                }
            }
}

} // namespace
