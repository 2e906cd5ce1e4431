// Box statistics, rulers and profile filters of the 2-D algorithms.

#include "engine/inspection/legacy/algorithms/BoxPrimitives.h"

#include "engine/inspection/legacy/board/ScanLog.h"
#include "engine/inspection/legacy/board/ViewScan.h"

#include "engine/image/display/DisplayApi.h"
#include "engine/image/display/ImagePlanes.h"
#include "engine/image/legacy/analysis/Graphs.h"
#include "engine/image/legacy/analysis/Histograms.h"
#include "engine/image/legacy/analysis/ImageAccess.h"
#include "engine/image/legacy/profiles/ProfileFilters.h"
#include "engine/image/legacy/profiles/ProfilePeaks.h"

#include <algorithm>
#include <vector>

namespace
{

// Measures boxes and line profiles for other algorithms: means, extremes, histogram statistics,
// projected sums and filter maxima. The limits differ by routine: box_mean clamps an inclusive
// box, box_max and box_min refuse an exclusive box that leaves the image, and hist_box_clipped and
// get_v_ruler_clipped pull theirs inside. The two tpfmsp forms share one two-point filter. The
// profile filters smooth the caller's array in place, so filtering the same array again works on
// already smoothed data.
bool PrimitiveBoxInside(int x1, int y1, int x2, int y2)
{
    return x1 >= 0 && y1 >= 0 && x2 <= XS && y2 <= YS;
}

unsigned char PrimitivePixel(const unsigned char* image, int x, int y)
{
    return image[static_cast<long>(y) * XS + x];
}

} // namespace

int box_mean(int x1, int y1, int x2, int y2, const unsigned char* image)
{
    x1 = std::max(x1, 0);
    y1 = std::max(y1, 0);
    x2 = std::min(x2, XS - 1);
    y2 = std::min(y2, YS - 1);
    const long long count = static_cast<long long>(x2 - x1 + 1) * (y2 - y1 + 1);
    // The sides are tested separately because two negative spans multiply to a positive count: -1
    // by -1 would pass as one pixel.
    if (image == nullptr || x2 < x1 || y2 < y1 || count < 1)
        return 0;
    long long sum = 0;
    for (int y = y1; y <= y2; ++y)
        for (int x = x1; x <= x2; ++x)
            sum += PrimitivePixel(image, x, y);
    return static_cast<int>(sum / count);
}

int box_max(int x1, int y1, int x2, int y2, const unsigned char* image)
{
    // A box reaching past the image is refused whole, so 0 can mean either a refusal or a black
    // box.
    if (image == nullptr || y1 >= y2 || x1 >= x2 || !PrimitiveBoxInside(x1, y1, x2, y2))
        return 0;
    int best = 0;
    for (int y = y1; y < y2; ++y)
        for (int x = x1; x < x2; ++x)
            best = std::max<int>(best, PrimitivePixel(image, x, y));
    return best;
}

int box_min(int x1, int y1, int x2, int y2, const unsigned char* image)
{
    // 255 is the neutral start for a minimum, and a refused box returns the same value.
    if (image == nullptr || y1 >= y2 || x1 >= x2 || !PrimitiveBoxInside(x1, y1, x2, y2))
        return 255;
    int least = 255;
    for (int y = y1; y < y2; ++y)
        for (int x = x1; x < x2; ++x)
            least = std::min<int>(least, PrimitivePixel(image, x, y));
    return least;
}

// Width and height treat the far edge as exclusive, and the centre is truncated: 3 to 8 gives
// width 5 and centre 5.
void box_size_and_centre(int x1, int y1, int x2, int y2, int* w, int* h, int* cx, int* cy)
{
    *w = x2 - x1;
    *h = y2 - y1;
    *cx = (x1 + x2) / 2;
    *cy = (y1 + y2) / 2;
}

int box_hist_mean_sigma(int x1, int y1, int x2, int y2, int* mean, int* sigma, int draw, int colour)
{
    if (draw != 0 && get_fast_flag() == 0)
    {
        display_set_colour(colour);
        display_box(x1, y1, x2, y2);
    }
    std::vector<int> histogram(HISTOGRAM_BINS, 0);
    i_hist_box(x1, y1, x2, y2, histogram.data(), 1);
    hist_mean_sigma(histogram.data(), 256, mean, sigma);
    return 1;
}

int hist_box_clipped(int x1, int y1, int x2, int y2, int* histogram, int draw)
{
    // A start past the far edge is pulled back to leave ten pixels: with XS = 640, columns 700 to
    // 720 become 630 to 640. The inner max keeps the clamp limits in order for images smaller than
    // ten pixels.
    y1 = std::clamp(y1, 0, std::max(YS - 10, 0));
    y2 = std::clamp(y2, 0, YS);
    x1 = std::clamp(x1, 0, std::max(XS - 10, 0));
    x2 = std::clamp(x2, 0, XS);
    if (draw != 0)
        display_box(x1, y1, x2, y2);
    return i_hist_box(x1, y1, x2, y2, histogram, 1);
}

int get_v_ruler_clipped(int x, int y, int n, int* out, int direction, int step, int cols)
{
    // Spacing is given up before columns. With 5 columns at step 3, x = 4 would reach column -2,
    // so step becomes 1; at x = 1 even that fails, and 3 columns centred on 1 are used. The right
    // edge is handled alike. y and n pass through unchanged.
    if (x - step * (cols / 2) < 0)
    {
        if (x - cols / 2 < 0)
        {
            cols = 3;
            x = 1;
        }
        step = 1;
    }
    if (x + step * (cols / 2) >= XS)
    {
        if (x + cols / 2 >= XS)
        {
            cols = 3;
            x = XS - 2;
        }
        step = 1;
    }
    if (get_fast_flag() == 0)
    {
        display_set_colour(6);
        display_box(x - step * (cols / 2), y, x + step * (cols / 2), y + n);
    }
    get_v_ruler(x, y, n, out, direction, step, cols);
    return 0;
}

int sumuplines(const unsigned char* image, int x1, int y1, int x2, int y2, int* out, int index,
               int step, int alongRows)
{
    // Both extents must be positive because the sums below are divided by them.
    if (y2 - y1 <= 0)
    {
        SCAN_LOG("sumuplines", "dy<=0 in sumuplines");
        return 0;
    }
    if (x2 - x1 <= 0)
    {
        SCAN_LOG("sumuplines", "dx<=0 in sumuplines");
        return 0;
    }
    if (x2 >= XS || x1 < 0 || y1 < 0 || y2 >= YS || image == nullptr)
    {
        SCAN_LOG("sumuplines", "out of range in sumuplines %3d %3d %3d %3d", x1, y1, x2, y2);
        return 0;
    }
    // A step of 0 or less would keep the loops below from ending.
    step = std::max(step, 1);
    int k = index;
    if (alongRows != 0)
    {
        for (int y = y1; y <= y2; y += step)
        {
            long long sum = 0;
            for (int x = x1; x <= x2; ++x)
                sum += PrimitivePixel(image, x, y);
            out[k++] = static_cast<int>(sum / (x2 - x1)); // the extent, kept as it was
        }
        return index + (x2 - x1);
    }
    for (int x = x1; x <= x2; x += step)
    {
        long long sum = 0;
        for (int y = y1; y <= y2; ++y)
            sum += PrimitivePixel(image, x, y);
        out[k++] = static_cast<int>(sum / (y2 - y1));
    }
    return index + (y2 - y1);
}

namespace
{

int TwoPointFilterMaximum(int* profile, int* work, int length, int filtSize, int reducer, int index)
{
    smooth3_in_place(profile, length);
    smooth3_in_place(profile, length);
    const int size = length - filtSize;
    // The margin is dropped when it would leave fewer than 10 positions: length 60, filtSize 40
    // and reducer 6 leave 8, so reducer becomes 0.
    if (size - 2 * reducer < 10)
        reducer = 0;
    SCAN_LOG("tpfmsp", "tpfmsp: length= %3d, filt_size= %3d, Size= %3d, Reducer= %3d", length,
             filtSize, size, reducer);
    if (size <= 0)
        return 0;
    for (int i = 0; i < size; ++i)
    {
        // index moves both points inward by the same amount, so their midpoint stays at i +
        // filtSize / 2. With filtSize 20 and index 3, samples i + 3 and i + 17 are added. Samples
        // outside the profile count as 0.
        const int a = index + i;
        const int b = filtSize - index + i;
        work[i] = (a >= 0 && a < length ? profile[a] : 0) + (b >= 0 && b < length ? profile[b] : 0);
    }
    for (int i = size; i < length; ++i)
        work[i] = 0;
    // The search starts reducer samples into work, so that offset is added back in hundredths: 730
    // found with reducer 5 becomes 1230.
    return find_max_subpixel(work + reducer, size - 2 * reducer) + 100 * reducer;
}

} // namespace

int tpfmsp(int* profile, int* work, int length, int filtSize, int reducer)
{
    return TwoPointFilterMaximum(profile, work, length, filtSize, reducer, 0);
}

int tpfmsp_at(int* profile, int* work, int length, int filtSize, int reducer, int index)
{
    return TwoPointFilterMaximum(profile, work, length, filtSize, reducer, index);
}

int running_sum_filter(int* v, int* out, int length, int gap, int width, int plot)
{
    smooth3_in_place(v, length);
    // A negative width reads as 0: the filter never leaves the profile.
    const int c = std::max(width, 0);
    // n keeps the farthest read, i + gap + c, inside the profile: length 100, gap 30 and width 5
    // give n = 65 and a last read at sample 99. This relies on gap not being negative.
    const int n = length - gap - c;
    for (int i = 0; i < std::min(c, length); ++i)
        out[i] = 0;
    // The response is high where samples gap apart are bright and those c further out on either
    // side are dark. With c = 0 the four terms would cancel to 0, hence the plain sum.
    for (int i = c; i < n; ++i)
        out[i] = c != 0 ? v[i] + v[i + gap] - v[i + gap + c] - v[i - c] : v[i] + v[i + gap];
    // n is negative when gap and width exceed the length; starting at 0 then clears the whole
    // output and the result is 0.
    for (int i = std::max(n, 0); i < length; ++i)
        out[i] = 0;
    if (plot != 0)
    {
        draw_bar_graph(v, length, 0, 120, 270, 10, 0);
        draw_bar_graph(out, std::min(n + 20, length), 0, 280, 430, 10, 0);
    }
    return n > 0 ? find_max_subpixel(out, n) : 0;
}
