// Blur, median and erode against OpenCV with replicated borders, over sizes
// that reach the edge cases (1 x 1, one row, one column, a region inside a
// larger buffer), and with 1 and several threads.

#include <gtest/gtest.h>

#include <opencv2/imgproc.hpp>

#include "IplTestSupport.h"
#include "platform/ipl/Filters.h"
#include "platform/ipl/Parallel.h"

using namespace kyv::ipl;
using namespace kyv::ipl::testing;

namespace
{

// One image size with a kernel of kw x kh whose anchor (ax, ay) is the kernel cell lying on the
// output pixel, counted from the top left.
struct FilterCase
{
    int rows;
    int cols;
    int channels;
    int kw;
    int kh;
    int ax;
    int ay;
    cv::Rect roi; // empty: the whole image
};

std::string Name(const FilterCase& c)
{
    std::ostringstream out;
    out << c.cols << "x" << c.rows << "x" << c.channels << " kernel " << c.kw << "x" << c.kh
        << " anchor (" << c.ax << "," << c.ay << ") roi " << c.roi;
    return out.str();
}

// The 2 x 2 image is smaller than its 5 x 5 kernel, so each window hangs over several edges at
// once. The 64 x 1 region has real image rows below it but the image edge above, so both border
// rules meet in one row.
const FilterCase kCases[] = {
    {1, 1, 1, 3, 3, 1, 1, {}},
    {1, 17, 1, 3, 3, 1, 1, {}},
    {23, 1, 1, 3, 3, 1, 1, {}},
    {31, 47, 1, 3, 3, 1, 1, {}},
    {31, 47, 1, 5, 5, 2, 2, {}},
    {40, 60, 1, 7, 7, 3, 3, {}},
    {40, 60, 1, 3, 3, 1, 1, {5, 7, 33, 20}},
    {40, 60, 1, 5, 5, 2, 2, {11, 3, 40, 30}},
    {20, 37, 3, 3, 3, 1, 1, {}},
    {20, 37, 3, 5, 5, 2, 2, {2, 2, 30, 15}},
    {64, 64, 1, 3, 3, 1, 1, {0, 0, 64, 1}},
    {2, 2, 1, 5, 5, 2, 2, {}},
};

// Runs op on a copy of src's region through our layer; returns the whole image.
template <class Op> cv::Mat Ours(const cv::Mat& src, const cv::Rect& roi, Op op)
{
    cv::Mat in = src.clone();
    // The output starts as a copy of the source, so a write outside the region shows up as a
    // difference from the expected image.
    cv::Mat out = src.clone();
    auto hin = HeaderOver(in);
    auto hout = HeaderOver(out);
    if (!roi.empty())
    {
        hin->roi = Roi{0, roi.x, roi.y, roi.width, roi.height};
        hout->roi = hin->roi;
    }
    EXPECT_EQ(op(*hin, *hout), Status::Ok);
    return out;
}

cv::Rect Whole(const cv::Mat& m, const cv::Rect& roi)
{
    return roi.empty() ? cv::Rect(0, 0, m.cols, m.rows) : roi;
}

} // namespace

TEST(IplFilters, BlurMatchesOpenCv)
{
    for (const auto& c : kCases)
    {
        const cv::Mat src = RandomImage(c.rows, c.cols, CV_8UC(c.channels), 7);
        const cv::Rect r = Whole(src, c.roi);
        cv::Mat expected = src.clone();
        // A view into expected: the blur has the same size and type as its target, so OpenCV
        // writes straight into that image and leaves the rest as it was.
        cv::Mat region = expected(r);
        // For a submatrix OpenCV reads the neighbouring pixels of the parent image and replicates
        // only at the parent's own edges. Our filter must therefore look beyond its region in the
        // same way.
        cv::blur(src(r), region, cv::Size(c.kw, c.kh), cv::Point(c.ax, c.ay), cv::BORDER_REPLICATE);
        const cv::Mat got =
            Ours(src, c.roi, [&](auto& a, auto& b) { return Blur(a, b, c.kw, c.kh, c.ax, c.ay); });
        const auto d = Compare(got, expected);
        // The average may be rounded differently, so one grey level is allowed; median and erode
        // pick existing values and must match exactly.
        EXPECT_LE(d.max, 1) << Name(c) << ": " << d.Describe();
    }
}

TEST(IplFilters, BlurOffCentreAnchorMatchesOpenCv)
{
    const cv::Mat src = RandomImage(30, 41, CV_8UC1, 3);
    // Anchors at the first and last kernel cell are included, and a 4 x 6 kernel, which has no
    // centre cell.
    for (const auto& [kw, kh, ax, ay] :
         {std::array{3, 3, 0, 0}, {5, 3, 4, 2}, {4, 6, 1, 3}, {1, 7, 0, 6}})
    {
        cv::Mat expected;
        cv::blur(src, expected, cv::Size(kw, kh), cv::Point(ax, ay), cv::BORDER_REPLICATE);
        // The values are copied by name into the lambda because C++17 does not let a lambda
        // capture structured bindings directly.
        const cv::Mat got = Ours(src, {},
                                 [kw = kw, kh = kh, ax = ax, ay = ay](auto& a, auto& b)
                                 { return Blur(a, b, kw, kh, ax, ay); });
        const auto d = Compare(got, expected);
        EXPECT_LE(d.max, 1) << kw << "x" << kh << " anchor " << ax << "," << ay << ": "
                            << d.Describe();
    }
}

TEST(IplFilters, MedianMatchesOpenCv)
{
    for (const auto& c : kCases)
    {
        // medianBlur takes only square windows of odd size; other shapes, and 7 x 7, are compared
        // with ReferenceMedian instead.
        if (c.kw != c.kh || c.kw > 5)
        {
            continue;
        }
        const cv::Mat src = RandomImage(c.rows, c.cols, CV_8UC(c.channels), 11);
        const cv::Rect r = Whole(src, c.roi);
        // Pixels around the region come from the image; beyond it, edges repeat.
        const int k = c.kw / 2;
        cv::Mat padded;
        cv::Mat filtered;
        cv::copyMakeBorder(src, padded, k, k, k, k, cv::BORDER_REPLICATE);
        cv::medianBlur(padded, filtered, c.kw);
        cv::Mat expected = src.clone();
        // Padding moved each pixel by k in both directions, so the region is read k further on:
        // with a 5 x 5 window, pixel (0, 0) sits at (2, 2).
        filtered(r + cv::Point(k, k)).copyTo(expected(r));
        const cv::Mat got =
            Ours(src, c.roi,
                 [&](auto& a, auto& b) { return MedianFilter(a, b, c.kw, c.kh, c.ax, c.ay); });
        const auto d = Compare(got, expected);
        EXPECT_EQ(d.max, 0) << Name(c) << ": " << d.Describe();
    }
}

// Plain reference: median of the window, edges replicated; upper median.
static cv::Mat ReferenceMedian(const cv::Mat& src, int kw, int kh, int ax, int ay)
{
    cv::Mat out = src.clone();
    std::vector<int> window;
    for (int y = 0; y < src.rows; ++y)
    {
        for (int x = 0; x < src.cols; ++x)
        {
            window.clear();
            for (int j = 0; j < kh; ++j)
            {
                for (int i = 0; i < kw; ++i)
                {
                    // Clamping the coordinate repeats the edge pixel: at x = 0 with ax = 1, the
                    // first window column is -1 and reads column 0.
                    const int sx = std::clamp(x - ax + i, 0, src.cols - 1);
                    const int sy = std::clamp(y - ay + j, 0, src.rows - 1);
                    window.push_back(src.at<uchar>(sy, sx));
                }
            }
            std::sort(window.begin(), window.end());
            // With an even count this takes the higher of the two middle values: a 4 x 4 window
            // has 16 values, and index 8 is the ninth smallest.
            out.at<uchar>(y, x) = static_cast<uchar>(window[window.size() / 2]);
        }
    }
    return out;
}

TEST(IplFilters, MedianOfOtherWindowsMatchesReference)
{
    const cv::Mat src = RandomImage(19, 26, CV_8UC1, 5);
    // The 4 x 4 window checks the upper-median rule, and 3 x 3 with anchor (0, 2) a window
    // reaching only right and up from its pixel.
    for (const auto& [kw, kh, ax, ay] : {std::array{3, 5, 1, 2},
                                         {5, 1, 2, 0},
                                         {1, 3, 0, 1},
                                         {4, 4, 2, 2},
                                         {7, 7, 3, 3},
                                         {3, 3, 0, 2},
                                         {9, 3, 4, 1}})
    {
        const cv::Mat expected = ReferenceMedian(src, kw, kh, ax, ay);
        const cv::Mat got = Ours(src, {},
                                 [kw = kw, kh = kh, ax = ax, ay = ay](auto& a, auto& b)
                                 { return MedianFilter(a, b, kw, kh, ax, ay); });
        EXPECT_EQ(Compare(got, expected).max, 0)
            << kw << "x" << kh << " anchor " << ax << "," << ay;
    }
}

TEST(IplFilters, MedianKeepsSaturatedAndZeroInput)
{
    // Both ends of the 8-bit range. In a constant image each window, replicated edges included,
    // holds one value, so the median must return it unchanged.
    for (int value : {0, 255})
    {
        const cv::Mat src(33, 35, CV_8UC1, cv::Scalar(value));
        for (int k : {3, 5})
        {
            const cv::Mat got = Ours(
                src, {}, [&](auto& a, auto& b) { return MedianFilter(a, b, k, k, k / 2, k / 2); });
            EXPECT_EQ(cv::countNonZero(got != value), 0) << "value " << value << " kernel " << k;
        }
    }
}

TEST(IplFilters, ErodeMatchesOpenCv)
{
    for (const auto& c : kCases)
    {
        const cv::Mat src = RandomImage(c.rows, c.cols, CV_8UC(c.channels), 13);
        for (int iterations : {1, 2})
        {
            cv::Mat expected;
            // An empty kernel means a 3 x 3 rectangle anchored at its centre, so two iterations
            // take the minimum over 5 x 5 pixels. The cases supply only image sizes here; their
            // kernels and regions are not used.
            cv::erode(src, expected, cv::Mat(), cv::Point(-1, -1), iterations,
                      cv::BORDER_REPLICATE);
            const cv::Mat got =
                Ours(src, {}, [&](auto& a, auto& b) { return Erode(a, b, iterations); });
            EXPECT_EQ(Compare(got, expected).max, 0) << Name(c) << " iterations " << iterations;
        }
    }
}

TEST(IplFilters, InPlaceFilteringReadsTheOriginalPixels)
{
    const cv::Mat src = RandomImage(25, 30, CV_8UC1, 17);
    cv::Mat expected;
    cv::blur(src, expected, cv::Size(3, 3), cv::Point(-1, -1), cv::BORDER_REPLICATE);
    cv::Mat image = src.clone();
    auto h = HeaderOver(image);
    // Source and destination are the same header. Writing results straight over the pixels would
    // feed already blurred values into later windows and drift away from the expected image.
    ASSERT_EQ(Blur(*h, *h, 3, 3, 1, 1), Status::Ok);
    EXPECT_LE(Compare(image, expected).max, 1);
}

TEST(IplFilters, ResultDoesNotDependOnThreadCount)
{
    const cv::Mat src = RandomImage(700, 900, CV_8UC1, 19);
    auto run = [&](int threads)
    {
        SetThreadCount(threads);
        std::vector<cv::Mat> results;
        results.push_back(Ours(src, {}, [](auto& a, auto& b) { return Blur(a, b, 5, 5, 2, 2); }));
        results.push_back(
            Ours(src, {}, [](auto& a, auto& b) { return MedianFilter(a, b, 3, 3, 1, 1); }));
        results.push_back(
            Ours(src, {}, [](auto& a, auto& b) { return MedianFilter(a, b, 5, 5, 2, 2); }));
        results.push_back(
            Ours(src, {}, [](auto& a, auto& b) { return MedianFilter(a, b, 4, 3, 2, 1); }));
        // The count is a process-wide setting, so it goes back to 0 before returning and neither 1
        // nor 5 stays in force for later tests.
        SetThreadCount(0);
        return results;
    };
    const auto one = run(1);
    const auto many = run(5);
    for (std::size_t i = 0; i < one.size(); ++i)
    {
        // No tolerance here: splitting the rows among threads must not change a single value, also
        // where two parts meet.
        EXPECT_EQ(Compare(one[i], many[i]).max, 0) << "operation " << i;
    }
}

TEST(IplFilters, RefusesBadArguments)
{
    cv::Mat m = RandomImage(10, 10, CV_8UC1, 1);
    auto h = HeaderOver(m);
    EXPECT_EQ(Blur(*h, *h, 0, 3, 0, 1), Status::BadArgument);
    // A kernel 3 wide has anchor columns 0 to 2, so 3 is the first one outside.
    EXPECT_EQ(Blur(*h, *h, 3, 3, 3, 1), Status::BadArgument);
    EXPECT_EQ(MedianFilter(*h, *h, 3, 3, 1, -1), Status::BadArgument);
    HeaderSpec spec;
    spec.width = 10;
    spec.height = 10;
    spec.depth = Depth::U16;
    auto wide = CreateImageHeader(spec);
    // Pixels are allocated first, so that the refusal below comes from the 16-bit depth and not
    // from an image without data.
    ASSERT_EQ(AllocateImage(*wide), Status::Ok);
    EXPECT_EQ(Blur(*wide, *wide, 3, 3, 1, 1), Status::Unsupported);
}
