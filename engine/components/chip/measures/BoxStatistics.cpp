/*
 * Computes grey statistics of image boxes by way of a histogram. Each function first moves its box
 * inside the image, then fills a zeroed local histogram and hands it to a statistics routine, so
 * no state is kept between calls. A box lying wholly outside is not refused but shrinks onto the
 * nearest permitted edge.
 */
#include "engine/components/chip/measures/BoxStatistics.h"

#include "engine/image/display/DisplayApi.h"
#include "engine/image/display/ImagePlanes.h"
#include "engine/image/legacy/analysis/Histograms.h"
#include "engine/inspection/legacy/board/ViewScan.h"

#include <algorithm>
#include <array>

namespace
{

constexpr int kStatGreyLevels = 256;

using BoxHistogram = std::array<int, HISTOGRAM_BINS>;

struct StatBox
{
    int x1, y1, x2, y2;
};

StatBox StatHeldInside(int x1, int y1, int x2, int y2)
{
    // With XS at 640, x is held to 1 .. 638. The lower bound of 1 keeps the range valid for tiny
    // images, as std::clamp needs its upper limit not below its lower one.
    const int xLast = std::max(XS - 2, 1);
    const int yLast = std::max(YS - 2, 1);
    StatBox b{std::clamp(x1, 1, xLast), std::clamp(y1, 1, yLast), std::clamp(x2, 1, xLast),
              std::clamp(y2, 1, yLast)};
    b.x2 = std::max(b.x2, b.x1);
    b.y2 = std::max(b.y2, b.y1);
    return b;
}

int StatHistogramOf(const StatBox& b, BoxHistogram& histogram)
{
    return i_hist_box(b.x1, b.y1, b.x2, b.y2, histogram.data(), 1);
}

} // namespace

int box_mean_sigma(int x1, int y1, int x2, int y2, int* mean, int* sigma)
{
    const StatBox b = StatHeldInside(x1, y1, x2, y2);
    if (get_fast_flag() == 0)
        display_box(b.x1, b.y1, b.x2, b.y2);
    return box_mean_sigma_plain(b.x1, b.y1, b.x2, b.y2, mean, sigma);
}

int box_mean_sigma_plain(int x1, int y1, int x2, int y2, int* mean, int* sigma)
{
    BoxHistogram histogram{};
    const int counted = StatHistogramOf(StatHeldInside(x1, y1, x2, y2), histogram);
    hist_mean_sigma(histogram.data(), kStatGreyLevels, mean, sigma);
    return counted;
}

int box_moments(int x1, int y1, int x2, int y2, int* mean, int* sigma, int* skewness, int* kurtosis)
{
    BoxHistogram histogram{};
    const int counted = StatHistogramOf(StatHeldInside(x1, y1, x2, y2), histogram);
    sstathist(histogram.data(), kStatGreyLevels, mean, sigma, skewness, kurtosis, 1);
    return counted;
}

int box_histogram_difference_stats(int ax1, int ay1, int ax2, int ay2, int bx1, int by1, int bx2,
                                   int by2, int* mean, int* sigma)
{
    BoxHistogram first{};
    BoxHistogram second{};
    StatHistogramOf(StatHeldInside(ax1, ay1, ax2, ay2), first);
    StatHistogramOf(StatHeldInside(bx1, by1, bx2, by2), second);
    // Bins may become negative where the second box has more pixels of a grey level. The value
    // returned below comes from hist_mean_sigma and is not the pixel count the other functions
    // give.
    for (int i = 0; i < kStatGreyLevels; ++i)
        first[static_cast<std::size_t>(i)] -= second[static_cast<std::size_t>(i)];
    return hist_mean_sigma(first.data(), kStatGreyLevels, mean, sigma);
}
