// The vector loops of the halving decimation and the 3 x 3 median against
// plain references, over widths on both sides of the vector steps (16 and
// 32 elements), one-row and one-column images, regions inside a larger
// buffer at odd offsets, and saturated and zero input.

#include <gtest/gtest.h>

#include <opencv2/imgproc.hpp>

#include "IplTestSupport.h"
#include "platform/ipl/Filters.h"
#include "platform/ipl/Geometry.h"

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

cv::Mat MakeImage(int rows, int cols, int type, Fill fill, unsigned seed)
{
    switch (fill)
    {
    case Fill::Zero:
        return cv::Mat(rows, cols, type, cv::Scalar::all(0));
    case Fill::Saturated:
        return cv::Mat(rows, cols, type, cv::Scalar::all(255));
    case Fill::Random:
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
    cv::Mat out(in.rows / 2, in.cols / 2, CV_8UC1);
    for (int y = 0; y < out.rows; ++y)
    {
        for (int x = 0; x < out.cols; ++x)
        {
            const int sum = in.at<uchar>(2 * y, 2 * x) + in.at<uchar>(2 * y, 2 * x + 1) +
                            in.at<uchar>(2 * y + 1, 2 * x) + in.at<uchar>(2 * y + 1, 2 * x + 1);
            out.at<uchar>(y, x) = static_cast<uchar>((sum + 2) / 4);
        }
    }
    return out;
}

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
        cv::Mat out(expected.rows + 1, expected.cols + 3, CV_8UC1, cv::Scalar(77));
        auto hin = HeaderOver(in);
        auto hout = HeaderOver(out);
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
        for (const int cols : {1, 2, 14, 15, 16, 17, 29, 30, 31, 32, 33, 34, 63, 64, 65, 100})
        {
            for (const Fill fill : {Fill::Random, Fill::Zero, Fill::Saturated})
            {
                const cv::Mat src =
                    MakeImage(5, cols, CV_8UC(channels), fill, static_cast<unsigned>(cols));
                cv::Mat padded;
                cv::Mat expected;
                cv::copyMakeBorder(src, padded, 1, 1, 1, 1, cv::BORDER_REPLICATE);
                cv::medianBlur(padded, expected, 3);
                cv::Mat in = src.clone();
                cv::Mat out(src.size(), src.type(), cv::Scalar::all(0));
                auto hin = HeaderOver(in);
                auto hout = HeaderOver(out);
                ASSERT_EQ(MedianFilter(*hin, *hout, 3, 3, 1, 1), Status::Ok);
                EXPECT_EQ(Compare(out, expected(cv::Rect(1, 1, cols, 5))).max, 0)
                    << cols << " columns, " << channels << " channels, fill "
                    << static_cast<int>(fill);
            }
        }
    }
}

} // namespace
