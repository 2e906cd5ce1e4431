// Line profile peaks.

#include "engine/inspection/legacy/algorithms/LineProfiles.h"

#include "engine/inspection/legacy/algorithms/BoxPrimitives.h"
#include "engine/inspection/legacy/algorithms/ColourRulers.h"
#include "engine/inspection/legacy/board/ViewScan.h"

#include "engine/image/display/DisplayApi.h"
#include "engine/image/display/ImagePlanes.h"
#include "engine/image/legacy/profiles/ProfileFilters.h"
#include "engine/image/legacy/profiles/ProfilePeaks.h"

#include <algorithm>
#include <vector>

namespace
{

// Where the best window starts, counted from the line's first sample; l is m cut to whole samples
// when subpixel is on.
struct LinePeak
{
    int l = 0; // whole samples
    int m = 0; // hundredths, subpixel only
};

// The best window of the profile: its start.
LinePeak BestWindow(std::vector<int>& profile, int n, int d, int subpixel, int mode)
{
    std::vector<int> filtered(static_cast<std::size_t>(n) + 1, 0);
    std::vector<int> smoothed(static_cast<std::size_t>(n) + 1, 0);
    box_filter(filtered.data(), profile.data(), 0, n, d);
    // A filtered value stands at the middle of its window, so skipping d / 2 entries makes p[i]
    // the window that starts at sample i. The clamp keeps the pointer inside the buffer when d is
    // far wider than the line.
    int* p = filtered.data() + std::clamp(d / 2, 0, n);
    const int len = std::max(n - d, 0);
    LinePeak peak;
    // A window as wide as the line has nowhere to move, so the peak stays at 0.
    if (len < 1)
        return peak;
    const bool maximum = (mode & 1) != 0;
    if (subpixel != 0)
    {
        smoother(p, smoothed.data(), len, 3);
        peak.m = maximum ? find_max_subpixel(smoothed.data(), len)
                         : find_min_subpixel(smoothed.data(), len);
        peak.l = peak.m / 100;
    }
    else
        peak.l = maximum ? max_index(p, len) : min_index(p, len);
    return peak;
}

// Line centre minus window centre, positive when the window lies before the centre. With n = 40, d
// = 10 and l = 12 the centres are 20 and 17, and 50 * (40 - 10 - 24) = 300.
int LineResult(int n, int d, int subpixel, int nominal, const LinePeak& peak)
{
    if (subpixel != 0)
    {
        // nominal is a length already in hundredths that replaces the sampled one. Without it, n =
        // 40, d = 10 and m = 1230 give 2000 - 500 - 1230 = 270.
        const int length = nominal != 0 ? nominal : 100 * n;
        return length / 2 - 50 * d - peak.m;
    }
    return 50 * (n - d - 2 * peak.l);
}

// Fits the span [first, last) of a row or column into [0, limit]: a start
// before the image shortens it, an end past the image moves it back.
void FitSpan(int& first, int& last, int limit)
{
    // Either overrun is taken off both ends, so the span keeps the centre its result is measured
    // from: -5..20 becomes 0..15, and 600..650 with a limit of 640 becomes 610..640.
    if (first < 0)
    {
        last += first;
        first = 0;
    }
    if (last >= limit)
    {
        first += last - limit;
        last = limit;
    }
    // A span wholly outside the image ends up empty or reversed, which the callers catch as n < 1.
    first = std::clamp(first, 0, limit);
}

} // namespace

int line_profile_band(int n)
{
    // The set bit makes the band odd, so it has a middle row: 40 samples give 8 | 1 = 9.
    return std::clamp((n / 5) | 1, 5, 11);
}

int measure_h_line_profile(int x1, int y, int x2, int d, int subpixel, int mode, int nominal)
{
    FitSpan(x1, x2, XS);
    y = std::clamp(y, 0, YS - 1);
    const int n = x2 - x1;
    // An empty span or a missing image answers 0, the same value as a centred window.
    if (n < 1 || vram == nullptr)
        return 0;
    // Near the top edge the band shrinks evenly about y instead of starting above row 0: y = 2
    // with a band of 9 leaves 5 rows, 0 to 4.
    const int h = y - line_profile_band(n) / 2 < 0 ? 2 * y + 1 : line_profile_band(n);
    const bool drawing = get_fast_flag() == 0;
    if (drawing)
    {
        display_set_colour(1);
        display_line(x1, y, x2, y);
    }
    std::vector<int> profile(static_cast<std::size_t>(n) + 1, 0);
    get_h_ruler_colour_unclipped(x1, y, n, profile.data(), 1, 1, h);
    const LinePeak peak = BestWindow(profile, n, d, subpixel, mode);
    if (drawing)
    {
        display_set_colour(2);
        for (const int at : {x1 + peak.l, x1 + peak.l + d})
        {
            display_line(at, y - 3, at, y + 4);
            display_line(at + 1, y - 3, at + 1, y + 4);
        }
    }
    return LineResult(n, d, subpixel, nominal, peak);
}

int measure_v_line_profile(int x, int y1, int y2, int d, int subpixel, int mode, int nominal)
{
    FitSpan(y1, y2, YS);
    x = std::clamp(x, 0, XS - 1);
    const int n = y2 - y1;
    if (n < 1 || vram == nullptr)
        return 0;
    const int w = x - line_profile_band(n) / 2 < 0 ? 2 * x + 1 : line_profile_band(n);
    const bool drawing = get_fast_flag() == 0;
    if (drawing)
    {
        display_set_colour(1);
        display_line(x, y1, x, y2);
    }
    std::vector<int> profile(static_cast<std::size_t>(n) + 1, 0);
    get_v_ruler_colour_unclipped(x, y1, n, profile.data(), 1, 1, w);
    const LinePeak peak = BestWindow(profile, n, d, subpixel, mode);
    if (drawing)
    {
        display_set_colour(2);
        for (const int at : {y1 + peak.l, y1 + peak.l + d})
        {
            display_line(x - 3, at, x + 3, at);
            display_line(x - 3, at + 1, x + 3, at + 1);
        }
    }
    return LineResult(n, d, subpixel, nominal, peak);
}

int pad_profile_peak(int* profile, int* work, int length, int width, int filtSize)
{
    if (length < 1)
        return 0;
    // The caller's profile is overwritten here, and work takes the box-filtered copy.
    smooth3_in_place(profile, length);
    box_filter(work, profile, 0, length, width);
    // Taking off width / 2 turns a position at the window's middle into the window's start, as the
    // pointer shift in BestWindow does.
    return tpfmsp(work, profile, length - width / 2, filtSize, 0) - width / 2;
}
