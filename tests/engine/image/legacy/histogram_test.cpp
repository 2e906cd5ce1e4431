// Histograms of boxes, lines and ellipses and their statistics, on images
// and histograms with known answers.

#include "OlderImageFixture.h"

#include "engine/image/legacy/analysis/Histograms.h"
#include "engine/image/legacy/analysis/VectorStatistics.h"
#include "engine/image/legacy/profiles/LVect.h"

#include <array>
#include <cmath>
#include <limits>
#include <vector>

namespace
{

using Histogram = std::array<int, HISTOGRAM_BINS>;

class HistogramTest : public OlderImageTest
{
};

TEST_F(HistogramTest, BoxCountsEveryPixelOnce)
{
    Fill(vram, [](int x, int y) { return x < 10 ? 5 : (y < 10 ? 7 : 9); });
    Histogram h{};
    // The ordered box covers columns 4 to 19 and rows 2 to 11, as the upper corner is exclusive.
    // Six columns lie left of x = 10; the other ten have eight rows above y = 10 and two from
    // there on, and 60 + 80 + 20 = 160.
    EXPECT_EQ(i_hist_box(20, 12, 4, 2, h.data(), 1), 16 * 10); // corners ordered
    EXPECT_EQ(h[5], 6 * 10);
    EXPECT_EQ(h[7], 10 * 8);
    EXPECT_EQ(h[9], 10 * 2);
    EXPECT_EQ(h[HISTOGRAM_COUNT_BIN], 160);
    // A box that reaches the column kWidth is refused whole, not clipped, and the count left by
    // the previous box is cleared.
    EXPECT_EQ(i_hist_box(0, 0, kWidth, 4, h.data(), 1), 0); // beyond the last column
    EXPECT_EQ(h[HISTOGRAM_COUNT_BIN], 0);

    l_vect rows;
    ASSERT_EQ(alloc_l_vect(&rows, HISTOGRAM_BINS), 0);
    EXPECT_EQ(hist_box_rows(vram, 0, 0, 10, 3, &rows, 1), 30);
    // The vector was allocated with HISTOGRAM_BINS entries, but its count is set to the 256 grey
    // levels.
    EXPECT_EQ(rows.count, 256);
    EXPECT_EQ(rows.data[5], 30);
    free_l_vect(&rows);
}

TEST_F(HistogramTest, EllipseAddsItsSegments)
{
    Fill(vram, [](int, int) { return 3; });
    Histogram h{};
    hist_ellipse(30, 24, 8, 8, h.data(), 1);
    // The bins hold what the segments counted; bin 260 what the pairs added.
    EXPECT_GT(h[3], 0);
    // The image has a single grey value, so one bin must account for the entire count.
    EXPECT_EQ(h[3], h[HISTOGRAM_COUNT_BIN]);
    EXPECT_EQ(hist_ellipse(30, 24, 0, 8, h.data(), 1), 0);
    // A segment off the image counts nothing.
    Histogram line{};
    // The start column is still on the image, so the line is dropped as a whole and not cut at the
    // edge.
    EXPECT_EQ(hist_line(kWidth - 2, 3, 5, line.data()), 0);
    EXPECT_EQ(line[3], 0);
}

TEST(HistogramStatistics, MeansSigmasAndMoments)
{
    Histogram h{};
    h[10] = 2;
    h[20] = 2;
    int mean = 0;
    int sigma = 0;
    // The mean is (2 x 10 + 2 x 20) / 4 = 15, and each entry lies 5 away from it. The return value
    // is the number of entries.
    EXPECT_EQ(hist_mean_sigma(h.data(), 256, &mean, &sigma), 4);
    EXPECT_EQ(mean, 15);
    EXPECT_EQ(sigma, 5);

    Histogram s{};
    s[0] = 1;
    s[2] = 1;
    int skew = -1;
    int kurt = -1;
    // The last argument scales the results before they are cut to integers. The mean 1 becomes 10,
    // and sigma, which divides by n - 1, is sqrt(2 / 1) = 1.414 and becomes 14.
    EXPECT_EQ(sstathist(s.data(), 256, &mean, &sigma, &skew, &kurt, 10), 2);
    EXPECT_EQ(mean, 10);
    EXPECT_EQ(sigma, 14);
    EXPECT_EQ(skew, 0);
    EXPECT_EQ(kurt, 10);

    // A skewed histogram: the third moment is negative and its cube root
    // keeps the sign.
    Histogram skewed{};
    skewed[0] = 3;
    skewed[10] = 1;
    // The mean 2.5 is cut to 2 only on output; the moments use 2.5. The cube root is about -4.54
    // and is cut towards zero. A null pointer skips the kurtosis.
    sstathist(skewed.data(), 256, &mean, &sigma, &skew, nullptr, 1);
    EXPECT_EQ(mean, 2);
    EXPECT_EQ(skew, -4); // cube root of (3 x 2.5^3 - 7.5^3) / 4 = -93.75

    const int bins[] = {0, 0, 3, 0, 5, 0};
    int first = 0;
    int end = 0;
    hist_mean_sigma_range(bins, 6, &mean, &sigma, &first, &end);
    EXPECT_EQ(first, 2);
    // The end is one past the last filled bin, which is bin 4.
    EXPECT_EQ(end, 5);
}

TEST(HistogramStatistics, CumulativeAndValley)
{
    const int h[] = {1, 1, 2, 0};
    std::array<int, 4> up{};
    // The running sums 1, 2, 4, 4 are scaled so that the total of 4 becomes 100. The downward
    // version sums from the top bin instead.
    cumulative_hist_up(h, 4, up.data(), 100);
    EXPECT_EQ(up, (std::array<int, 4>{25, 50, 100, 100}));
    cumulative_hist_down(h, 4, up.data(), 4);
    EXPECT_EQ(up, (std::array<int, 4>{4, 3, 2, 0}));

    std::vector<int> a(40, 0);
    std::vector<int> b(40, 0);
    for (int i = 0; i < 10; ++i)
    {
        a[static_cast<std::size_t>(i)] = 50;
        b[static_cast<std::size_t>(30 + i)] = 50;
    }
    const int valley = valley_between_hists(a.data(), b.data(), 40);
    // The filled blocks end at bin 9 and start again at bin 30; the bounds ask only for a valley
    // well inside that gap, not for one exact bin.
    EXPECT_GT(valley, 12);
    EXPECT_LT(valley, 28);
}

TEST(VectorStatistics, VectorsAndLineFit)
{
    const int v[] = {5, -2, 9};
    int low = 0;
    int high = 0;
    EXPECT_EQ(int_vector_min_max(v, 3, 1, &low, &high), 11);
    EXPECT_EQ(low, -2);
    EXPECT_EQ(high, 9);
    EXPECT_EQ(int_vector_min_max(v, 0, 1, &low, &high), -1);
    // A range wider than an int is held to the largest int; a stride past
    // the end reads the first value alone.
    const int wide[] = {std::numeric_limits<int>::min(), std::numeric_limits<int>::max()};
    EXPECT_EQ(int_vector_min_max(wide, 2, 1, &low, &high), std::numeric_limits<int>::max());
    EXPECT_EQ(low, std::numeric_limits<int>::min());
    EXPECT_EQ(int_vector_min_max(v, 3, std::numeric_limits<int>::max(), &low, &high), 0);
    EXPECT_EQ(high, 5);

    int mean = 0;
    int sigma = 0;
    // Starting at 7 shows that the 0 checked below was really written.
    int third = 7;
    const int w[] = {2, 4, 4, 4, 5, 5, 7, 9};
    EXPECT_EQ(int_vector_mean_sigma(w, 8, 1, &mean, &sigma, &third), 0);
    EXPECT_EQ(mean, 5);
    EXPECT_EQ(sigma, 2); // sqrt(32 / 7) = 2.14
    EXPECT_EQ(third, 0);

    double dm = 0, ds = 0, d3 = 0, d4 = 0;
    const int skewed[] = {0, 10, 10, 10};
    // The deviations are -7.5 once and 2.5 three times; their cubes sum to -421.875 + 46.875 =
    // -375, hence the negative third moment.
    EXPECT_EQ(int_vector_moments(skewed, 4, 1, &dm, &ds, &d3, &d4), 4);
    EXPECT_DOUBLE_EQ(dm, 7.5);
    EXPECT_LT(d3, 0.0); // the signed cube root of a negative third moment

    const double x[] = {0, 1, 2, 3};
    // The marked point is left out of the fit, and the other three lie exactly on y = 2x + 1.
    const double y[] = {1, 3, FIT_LINE_SKIPPED_Y, 7};
    double slope = 0;
    double intercept = 0;
    EXPECT_EQ(fit_line_least_squares(4, x, y, &slope, &intercept), 0);
    EXPECT_NEAR(slope, 2.0, 1e-12);
    EXPECT_NEAR(intercept, 1.0, 1e-12);
    const double same[] = {2, 2};
    // Equal x values describe a vertical line, which has no slope, so the fit reports failure.
    EXPECT_EQ(fit_line_least_squares(2, same, y, &slope, &intercept), -1);
}

TEST_F(HistogramTest, BoxMeans)
{
    Fill(vram, [](int x, int) { return x; });
    // Columns 10 to 19 average 14.5, which is cut to 14; the right edge is exclusive.
    EXPECT_EQ(i_box_mean(10, 0, 20, 5), 14);
    EXPECT_EQ(i_box_mean(10, 10, 10, 10), 0);
    EXPECT_EQ(i_box_mean(-1, 0, 4, 4), 0);
    EXPECT_EQ(box_mean_clamped(vram, 60, 0, 90, 4), (60 + 61 + 62 + 63) / 4);
    // After clamping no pixel is left, and the answer is 0 instead of a division by zero.
    EXPECT_EQ(box_mean_clamped(vram, 90, 0, 95, 4), 0);
}

} // namespace
