/*
 * Counts the grey values of boxes, lines and ellipses into histograms and reduces histograms to
 * means, spreads, cumulative tables and a valley position. The counters add to what the array
 * holds unless told to clear it, so several regions can be gathered in one histogram. Box and
 * ellipse counters also keep a running pixel total in the bin HISTOGRAM_COUNT_BIN of the same
 * array, which hist_line leaves alone. The box means at the end read pixels directly and need no
 * histogram.
 */
#include "engine/image/legacy/analysis/Histograms.h"

#include "engine/frame/legacy/OlderLog.h"
#include "engine/frame/log/Console.h"
#include "engine/image/display/DisplayApi.h"
#include "engine/image/display/ImagePlanes.h"
#include "engine/image/legacy/OlderUtilities.h"
#include "engine/image/legacy/profiles/LVect.h"
#include "engine/image/legacy/profiles/ProfileFilters.h"
#include "engine/image/legacy/profiles/ProfilePeaks.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

namespace
{

void ClearBins(int* histogram, int bins)
{
    std::memset(histogram, 0, static_cast<std::size_t>(bins) * sizeof(int));
}

// Counts [x1, x2) x [y1, y2), clamped into the image, of a plane with the
// given row pitch and pixel step into the bins; the pixels counted.
int CountBox(const unsigned char* image, int pitch, int step, int x1, int y1, int x2, int y2,
             int* histogram)
{
    x1 = std::max(x1, 0);
    y1 = std::max(y1, 0);
    x2 = std::min(x2, XS);
    y2 = std::min(y2, YS);
    int counted = 0;
    for (int y = y1; y < y2; ++y)
    {
        const unsigned char* row = image + static_cast<std::ptrdiff_t>(y) * pitch;
        for (int x = x1; x < x2; ++x)
            ++histogram[row[static_cast<std::ptrdiff_t>(x) * step]];
        // A box that is empty or inverted after clamping adds 0 here, not a negative width.
        counted += std::max(x2 - x1, 0);
    }
    histogram[HISTOGRAM_COUNT_BIN] += counted;
    return counted;
}

// The cut is towards zero, so 2.7 gives 2 and -2.7 gives -2.
int Truncate(double value)
{
    return static_cast<int>(value);
}

double SignedCubeRoot(double value)
{
    return std::cbrt(value);
}

// The logarithm needs a positive argument, so zero and below give 0.
double FourthRoot(double value)
{
    return value > 0 ? std::exp(std::log(value) * 0.25) : 0.0;
}

} // namespace

int i_hist_box(int x1, int y1, int x2, int y2, int* histogram, int clear)
{
    if (x1 > x2)
        std::swap(x1, x2);
    if (y1 > y2)
        std::swap(y1, y2);
    if (!histogram)
        return 0;
    if (clear)
        ClearBins(histogram, HISTOGRAM_BINS);
    // CountBox leaves out column x2 and row y2, so a box from 10 to 20 counts 10 columns. Corners
    // outside the image are reported and nothing is counted, though a requested clear has already
    // been done.
    if (x1 < 0 || y1 < 0 || x2 > XS - 1 || y2 > YS - 1 || !vram)
    {
        ConsolePrintf("i_hist_box Coords: Error %3d %3d,  %3d %3d, XS=%4d %4d\n", x1, y1, x2, y2,
                      XS, YS);
        return 0;
    }
    return CountBox(vram, image_pitch, pixel_step, x1, y1, x2, y2, histogram);
}

int hist_box_stepped(const unsigned char* image, int x1, int y1, int x2, int y2, int* histogram,
                     int clear, int draw)
{
    // Counting begins on an even row: y1 = 5 becomes 6, and the drawn box shows the moved edge.
    if (y1 % 2 != 0)
        ++y1;
    if (!histogram)
        return 0;
    if (clear)
        ClearBins(histogram, HISTOGRAM_BINS);
    if (draw)
        display_box(x1, y1, x2, y2);
    if (!image)
        return 0;
    // The plane passed in is read as packed, XS bytes a row and one byte a pixel, unlike the
    // display plane with its image_pitch and pixel_step.
    return CountBox(image, XS, 1, x1, y1, x2, y2, histogram);
}

int hist_box_rows(const unsigned char* image, int x1, int y1, int x2, int y2, l_vect* histogram,
                  int clear)
{
    // CountBox writes the pixel total into the count bin, so the vector must have room for that
    // bin as well as for the 256 grey values.
    if (!histogram || !histogram->data || histogram->capacity < HISTOGRAM_COUNT_BIN + 1)
        return 0;
    histogram->count = 256;
    histogram->start = 0;
    if (clear)
        ClearBins(histogram->data, HISTOGRAM_COUNT_BIN);
    if (!image)
        return 0;
    return CountBox(image, image_pitch, pixel_step, x1, y1, x2, y2, histogram->data);
}

int hist_line(int x, int y, int n, int* histogram)
{
    if (x < 0 || y < 0 || x + n > XS || y >= YS)
    {
        ConsolePrintf("hist_line  Coords: Error %3d %3d,  DX=%3d\n", x, y, n);
        return 0;
    }
    // Without a histogram the line is drawn instead of counted, and the result is that of
    // display_line.
    if (!histogram)
        return display_line(x, y, x + n, y);
    if (!vram)
        return 0;
    const unsigned char* row = vram + static_cast<std::ptrdiff_t>(y) * image_pitch;
    for (int i = 0; i < n; ++i)
        ++histogram[row[static_cast<std::ptrdiff_t>(x + i) * pixel_step]];
    return n;
}

int hist_ellipse(int cx, int cy, int rx, int ry, int* histogram, int clear)
{
    if (rx == 0 || ry == 0 || !histogram)
        return 0;
    if (clear)
        ClearBins(histogram, HISTOGRAM_BINS);
    const double rx2 = static_cast<double>(rx) * rx;
    const double ry2 = static_cast<double>(ry) * ry;
    int w = 0;
    // The middle rows are taken one by one, each with the half width w of the ellipse there: for
    // rx = 20, ry = 10 and i = 6, w = sqrt(400 - 144) = 16. Each step counts one line above and
    // one below the centre, hence 4 * w pixels.
    for (int i = 0; i < ry - ry / 4; ++i)
    {
        w = Truncate(std::sqrt(std::max(rx2 - rx2 * i * i / ry2, 0.0)));
        hist_line(cx - w, cy + i, 2 * w, histogram);
        hist_line(cx - w, cy - i, 2 * w, histogram);
        histogram[HISTOGRAM_COUNT_BIN] += 4 * w;
    }
    // Near the top and bottom the width changes fast from row to row, so here the half width j is
    // stepped up to the last w and the row h is computed from it.
    for (int j = 0; j < w; ++j)
    {
        const int h = Truncate(std::sqrt(std::max(ry2 - ry2 * j * j / rx2, 0.0)));
        hist_line(cx - j, cy + h, 2 * j, histogram);
        hist_line(cx - j, cy - h, 2 * j, histogram);
        histogram[HISTOGRAM_COUNT_BIN] += 4 * j;
    }
    return histogram[HISTOGRAM_COUNT_BIN];
}

void bin_sum(const int* in, int* out, int n, int group)
{
    if (!in || !out || group < 1)
        return;
    // A last incomplete group is still summed: 10 bins in groups of 4 give 3 sums, the third of 2
    // bins. Since out[k] is written after its group is read and later groups lie beyond k, in and
    // out may be the same array.
    for (int k = 0; k * group < n; ++k)
    {
        int sum = 0;
        for (int i = k * group; i < std::min(k * group + group, n); ++i)
            sum += in[i];
        out[k] = sum;
    }
}

namespace
{

void ScaleCumulative(int* out, int n, int total, long long grand)
{
    // A sum of 0 or 1 leaves the running sums unscaled, which also rules out a division by zero.
    if (grand <= 1)
        return;
    for (int i = 0; i < n; ++i)
        out[i] = static_cast<int>(static_cast<long long>(total) * out[i] / grand);
}

} // namespace

void cumulative_hist_up(const int* histogram, int n, int* out, int total)
{
    if (!histogram || !out || n <= 0)
        return;
    long long sum = 0;
    for (int i = 0; i < n; ++i)
        out[i] = static_cast<int>(sum += histogram[i]);
    // The last entry reaches total exactly: bins 1, 2, 1 with total 100 run up as 1, 3, 4 and
    // become 25, 75, 100.
    ScaleCumulative(out, n, total, sum);
}

void cumulative_hist_down(const int* histogram, int n, int* out, int total)
{
    if (!histogram || !out || n <= 0)
        return;
    long long sum = 0;
    // Running from the top makes each entry the sum of its own bin and those above: bins 1, 2, 1
    // with total 100 give 100, 75, 25.
    for (int i = n - 1; i >= 0; --i)
        out[i] = static_cast<int>(sum += histogram[i]);
    ScaleCumulative(out, n, total, sum);
}

int valley_between_hists(const int* a, const int* b, int n)
{
    n = std::min(n, 302);
    if (!a || !b || n <= 0)
        return 0;
    std::vector<int> sum(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
        sum[static_cast<std::size_t>(i)] = a[i] + b[i];
    smooth3_twice(sum.data(), n);
    const int first = min_index(sum.data(), n);
    int after = first;
    // The lowest value may span several bins, and the middle of that run is wanted: a minimum
    // found at 10 that holds through 14 ends with after = 15 and gives 12.
    while (after < n &&
           sum[static_cast<std::size_t>(after)] == sum[static_cast<std::size_t>(first)])
        ++after;
    return (first + after) / 2;
}

int rstathist(const int* histogram, int n, int* mean, int* sigma, int step)
{
    if (!histogram)
        return 0;
    double count = 0;
    double s1 = 0;
    double s2 = 0;
    for (int i = 0; i < n; ++i)
    {
        if (histogram[i] == 0)
            continue;
        // Bin i stands for the value i * step, so mean and sigma come out in units of the original
        // values, not of bins.
        const double x = static_cast<double>(i) * step;
        count += histogram[i];
        s1 += x * histogram[i];
        s2 += x * x * histogram[i];
    }
    // An empty histogram is treated as a count of 1 to keep the division valid; mean and sigma are
    // then 0 and the result is 1.
    if (count == 0)
        count = 1;
    const double m = s1 / count;
    if (mean)
        *mean = Truncate(m);
    if (s2 < 0)
        log_printf("rstathist: n= %3.0f, sum= %7.0f sigx2= %7.0f, Sigma= %d", count, s1, s2, 0);
    if (sigma)
    {
        // This is the sample variance with count - 1: the values 1 and 3 once each have m = 2 and
        // (10 - 16 + 8) / 1 = 2, so sigma is stored as 1. Rounding can push the difference
        // slightly below zero, which the max catches before the root.
        const double variance = count > 1 ? (s2 - 2 * s1 * m + count * m * m) / (count - 1) : 0.0;
        *sigma = Truncate(std::sqrt(std::max(variance, 0.0)));
    }
    return Truncate(count);
}

int hist_mean_sigma(const int* histogram, int n, int* mean, int* sigma)
{
    return rstathist(histogram, n, mean, sigma, 1);
}

int hist_mean_sigma_range(const int* histogram, int n, int* mean, int* sigma, int* first, int* end)
{
    const int result = hist_mean_sigma(histogram, n, mean, sigma);
    // These starting values stay when no bin is filled, so an empty histogram reports first = n
    // and end = 0. Otherwise the filled bins lie in the half-open range from first to end.
    int lowest = n;
    int beyond = 0;
    for (int i = 0; histogram && i < n; ++i)
    {
        if (histogram[i] == 0)
            continue;
        lowest = std::min(lowest, i);
        beyond = i + 1;
    }
    if (first)
        *first = lowest;
    if (end)
        *end = beyond;
    return result;
}

int sstathist(const int* histogram, int n, int* mean, int* sigma, int* skewness, int* kurtosis,
              int step)
{
    if (!histogram)
        return 0;
    double count = 0;
    double s1 = 0;
    for (int i = 0; i < n; ++i)
    {
        count += histogram[i];
        s1 += static_cast<double>(i) * step * histogram[i];
    }
    if (count == 0)
        count = 1;
    const double m = s1 / count;
    if (mean)
        *mean = Truncate(m);
    // One pixel has no spread, and an empty histogram arrives here too with its count raised to 1;
    // both return 1 with zero moments and without the log line.
    if (count == 1)
    {
        for (int* out : {sigma, skewness, kurtosis})
            if (out)
                *out = 0;
        return 1;
    }
    double s2 = 0;
    double s3 = 0;
    double s4 = 0;
    for (int i = 0; i < n; ++i)
    {
        if (histogram[i] == 0)
            continue;
        // The difference is mean minus value, so a long tail towards low values makes the third
        // moment, and with it skewness, positive.
        const double d = m - static_cast<double>(i) * step;
        s2 += histogram[i] * d * d;
        s3 += histogram[i] * d * d * d;
        s4 += histogram[i] * d * d * d * d;
    }
    const double si = std::sqrt(std::max(s2 / (count - 1), 0.0));
    // The cube and fourth roots bring the moments back to the unit of the values, so all results
    // can be compared with sigma.
    const double sk = SignedCubeRoot(s3 / count);
    const double ku = FourthRoot(s4 / count);
    if (sigma)
        *sigma = Truncate(si);
    if (skewness)
        *skewness = Truncate(sk);
    if (kurtosis)
        *kurtosis = Truncate(ku);
    log_printf("sstathist: n= %3.0f, M= %6.2f Si= %6.2f Sk= %6.2f Ku= %6.2f", count, m, si, sk, ku);
    return Truncate(count);
}

int i_box_mean(int x1, int y1, int x2, int y2)
{
    // Corners equal to XS or YS are accepted because the loops stop one short of them.
    if (x1 < 0 || y1 < 0 || x2 < 0 || y2 < 0 || x1 > XS || x2 > XS || y1 > YS || y2 > YS || !vram)
    {
        ConsolePrintf("i_box_mean Coords: Error %3d %3d,  %3d %3d\n", x1, y1, x2, y2);
        return 0;
    }
    unsigned sum = 0;
    unsigned count = 0;
    for (int y = y1; y < y2; ++y)
        for (int x = x1; x < x2; ++x, ++count)
            sum += vram[static_cast<std::ptrdiff_t>(y) * image_pitch +
                        static_cast<std::ptrdiff_t>(x) * pixel_step];
    // An empty or inverted box has a sum of 0, which is returned without dividing.
    return static_cast<int>(count ? sum / count : sum);
}

int box_mean_clamped(const unsigned char* image, int x1, int y1, int x2, int y2)
{
    // Clamping both corners shrinks a box outside the image to nothing, and the test after it then
    // returns 0 before the area can be a zero divisor.
    x1 = std::clamp(x1, 0, std::max(XS, 0));
    x2 = std::clamp(x2, 0, std::max(XS, 0));
    y1 = std::clamp(y1, 0, std::max(YS, 0));
    y2 = std::clamp(y2, 0, std::max(YS, 0));
    if (!image || x2 <= x1 || y2 <= y1)
        return 0;
    unsigned long long sum = 0;
    for (int y = y1; y < y2; ++y)
        for (int x = x1; x < x2; ++x)
            sum += image[static_cast<std::ptrdiff_t>(y) * image_pitch + x];
    return static_cast<int>(sum / (static_cast<unsigned long long>(x2 - x1) * (y2 - y1)));
}

int box_mean_sigma_even_rows(int x1, int y1, int x2, int y2, int* mean, int* sigma,
                             const unsigned char* image)
{
    // The left edge moves down to a multiple of 4, for example 10 to 8. Rows start even and
    // advance by 2, and y2 is included here while x2 is not.
    x1 = std::max(x1 - x1 % 4, 0);
    if (y1 % 2 != 0)
        ++y1;
    y1 = std::max(y1, 0);
    x2 = std::min(x2, XS);
    y2 = std::min(y2, YS - 1);
    long long sum = 0;
    long long squares = 0;
    long long count = 0;
    for (int y = y1; image && y <= y2; y += 2)
    {
        for (int x = x1; x < x2; ++x)
        {
            const int v = image[static_cast<std::ptrdiff_t>(y) * XS + x];
            sum += v;
            squares += v * v;
            ++count;
        }
    }
    // With no pixels read the sums are 0, so a count of 1 gives mean and sigma 0.
    count = std::max(count, 1LL);
    const long long m = sum / count;
    if (mean)
        *mean = static_cast<int>(m);
    // The mean m is rounded down, so sum * m cannot exceed the sum of squares and the root gets no
    // negative argument. Pixels 1 and 2 give m = 1 and (5 - 3) / 2 = 1.
    if (sigma)
        *sigma = int_sqrt(static_cast<int>((squares - sum * m) / count));
    return 0;
}
