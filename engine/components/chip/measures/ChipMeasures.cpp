/*
 * Measures chips by the neighbour differences of a grey profile, where the largest marks a rising
 * edge and the smallest a falling one, and by counting bright pixels. The edge measures share
 * Differences and ExtremeX100; profile_edge_position and measure_cutaway take the caller's
 * profile, while check_billboard reads its own from the image. The cut-away and billboard measures
 * read the type's lengths from the scan context, which must describe the current type by then.
 * Lines and boxes are drawn only while the fast flag is 0 and do not affect a result.
 */
#include "engine/components/chip/measures/ChipMeasures.h"

#include "engine/frame/legacy/OlderLog.h"
#include "engine/frame/log/Console.h"
#include "engine/image/display/DisplayApi.h"
#include "engine/image/display/ImagePlanes.h"
#include "engine/image/legacy/analysis/ClippedRulers.h"
#include "engine/image/legacy/profiles/ProfileFilters.h"
#include "engine/image/legacy/profiles/ProfilePeaks.h"
#include "engine/inspection/legacy/algorithms/BoxPrimitives.h"
#include "engine/inspection/legacy/board/ScanContext.h"
#include "engine/inspection/legacy/board/ViewScan.h"

#include <algorithm>
#include <vector>

namespace
{

constexpr int kCoverageThreshold = 200;

// Index of the largest (rising) or smallest difference in [from, to) of d,
// refined: 100 x i + the three-point offset.
int ExtremeX100(const std::vector<int>& d, int from, int to, bool rising)
{
    const int n = static_cast<int>(d.size());
    from = std::clamp(from, 0, n);
    to = std::clamp(to, from, n);
    // An empty range answers its own clamped start, which looks the same as an edge found there.
    if (to <= from)
        return 100 * from;
    int best = from;
    // The strict comparison keeps the first of equal extremes.
    for (int i = from + 1; i < to; ++i)
        if (rising ? d[static_cast<std::size_t>(i)] > d[static_cast<std::size_t>(best)]
                   : d[static_cast<std::size_t>(i)] < d[static_cast<std::size_t>(best)])
            best = i;
    int offset = 0;
    // The neighbours may lie outside [from, to); only the first and last difference of the whole
    // profile go unrefined.
    if (best > 0 && best < n - 1)
        offset = peak_offset_3pt(d[static_cast<std::size_t>(best - 1)],
                                 d[static_cast<std::size_t>(best)],
                                 d[static_cast<std::size_t>(best + 1)]);
    return 100 * best + offset;
}

// Neighbour differences d[i] = p[i + 1] - p[i] of the first n samples.
std::vector<int> Differences(std::span<const int> p, int n)
{
    n = std::clamp(n, 0, static_cast<int>(p.size()));
    std::vector<int> d(static_cast<std::size_t>(std::max(n - 1, 0)), 0);
    for (std::size_t i = 0; i < d.size(); ++i)
        d[i] = p[i + 1] - p[i];
    return d;
}

bool DrawingOn()
{
    return get_fast_flag() == 0;
}

} // namespace

int profile_edge_position(std::span<const int> profile, int length, bool rising)
{
    const std::vector<int> d = Differences(profile, length);
    if (d.empty())
        return 100;
    // A step between samples 4 and 5 makes d[4] the largest, so the answer is 500 plus the
    // refinement, counted at the later sample.
    return ExtremeX100(d, 0, static_cast<int>(d.size()), rising) + 100;
}

int measure_cutaway(std::span<const int> profile, int length, ChipGap* gap, int x, int y,
                    bool horizontal)
{
    const int n = std::clamp(length, 0, static_cast<int>(profile.size()));
    ChipGap g;
    // Below seven samples the gap keeps its zeros, but the log line is still written and the
    // caller's gap still set.
    if (n >= 7)
    {
        const std::vector<int> d = Differences(profile, n);
        // For n = 70 the fall is sought in differences 14 to 36, the rise in 35 to 57, and the
        // brightness is the mean of samples 30 to 39.
        const int f = ExtremeX100(d, n / 5, n / 5 + n / 3, false);
        const int r = ExtremeX100(d, n / 2, n / 2 + n / 3, true);
        long long sum = 0;
        const int from = 3 * n / 7;
        const int count = std::max(n / 7, 1);
        for (int i = from; i < from + count && i < n; ++i)
            sum += profile[static_cast<std::size_t>(i)];
        // Dividing by 9 brings the twice-summed profile back to plain grey, the scale of the 199
        // limit in the log below.
        g.brightness = static_cast<int>(sum / count / 9);
        g.centre = (f + r) / 2;
        g.width = r - f;
        if (DrawingOn())
        {
            display_set_colour(5);
            for (const int e : {f, r})
                if (horizontal)
                    display_line(x + e / 100, y - 10, x + e / 100, y + 10);
                else
                    display_line(x - 10, y + e / 100, x + 10, y + e / 100);
        }
    }
    const CurrentComponent& c = scan_context().road.component;
    // The pad value loses its fraction before it is scaled: 12.7 becomes 1200, in the same
    // hundredths as the width.
    const int plx = 100 * static_cast<int>(scan_context().road.dispatch.geometry.pads[0]);
    // PASS or FAIL is log text only; the caller gets the width and must judge it itself.
    log_printf("cutaway %8s %12s hor=%d  plx = %4d J= %4d, CenBri= %3d  %s", c.name.c_str(),
               c.type.c_str(), horizontal ? 1 : 0, plx, g.width, g.brightness,
               plx < g.width || g.brightness > 199 ? "PASS" : "FAIL");
    if (gap != nullptr)
        *gap = g;
    return g.width;
}

int check_billboard(int x1, int y1, int x2, int y2, int orientation)
{
    const CurTypeGeometry& geo = scan_context().road.dispatch.geometry;
    const bool vertical = orientation == 90 || orientation == 270;
    int w = 0, h = 0, cx = 0, cy = 0;
    box_size_and_centre(x1, y1, x2, y2, &w, &h, &cx, &cy);
    const int n = std::clamp(vertical ? h : w, 0, vertical ? YS : XS);
    // The profile runs along the box's height at 90 and 270 degrees and along its width otherwise,
    // averaged over a band a fifth of the other body length, at least one line.
    const int band =
        std::max(static_cast<int>(vertical ? geo.bodyLengthX : geo.bodyLengthY) / 5, 1);
    // Half the body length in whole pixels, the unit of the distance limits below: a length of 80
    // gives f = 40.
    const int f = static_cast<int>(vertical ? geo.bodyLengthY : geo.bodyLengthX) / 2;
    std::vector<int> p(static_cast<std::size_t>(std::max(n, 1)), 0);
    if (n > 0)
    {
        if (vertical)
            get_v_ruler_clipped(cx, y1, n, p.data(), 1, 1, band);
        else
            get_h_ruler_clipped(x1, cy, n, p.data(), 1, 1, band);
        smooth3_twice(p.data(), n);
    }
    // With no samples there are no differences, so both edges become 0 and the result is 0.
    const std::vector<int> d = Differences(p, n);
    const int rise = ExtremeX100(d, 0, static_cast<int>(d.size()), true);
    const int fall = ExtremeX100(d, 0, static_cast<int>(d.size()), false);
    const int distance = fall - rise;
    // The rise must come before the fall, as across a bright band; the reverse order gives a
    // negative distance and fails. Both limits are exclusive: f = 40 accepts distances from 2801
    // to 4799.
    const int result = distance > 70 * f && distance < 120 * f ? 1 : 0;
    if (DrawingOn())
    {
        display_set_colour(2 - result);
        for (const int e : {rise, fall})
            if (vertical)
                display_line(cx - 4, y1 + e / 100, cx + 4, y1 + e / 100);
            else
                display_line(x1 + e / 100, cy - 4, x1 + e / 100, cy + 4);
    }
    log_printf("locating billboard at %3d %3d %3d %3d - dist=%4d Wid= %4d, IB= %d", x1, y1, x2, y2,
               distance, 100 * f, result);
    return result;
}

int box_bright_count(int x1, int y1, int x2, int y2, int threshold)
{
    if (vram == nullptr)
        return 0;
    // Clipping has to come before the index casts, since a negative coordinate would turn into a
    // huge offset. A box wholly outside the image ends up inverted and counts 0.
    x1 = std::max(x1, 0);
    y1 = std::max(y1, 0);
    x2 = std::min(x2, XS - 1);
    y2 = std::min(y2, YS - 1);
    int count = 0;
    for (int y = y1; y <= y2; ++y)
        for (int x = x1; x <= x2; ++x)
            count += vram[static_cast<std::size_t>(y) * static_cast<std::size_t>(image_pitch) +
                          static_cast<std::size_t>(x)] >= threshold
                         ? 1
                         : 0;
    return count;
}

int chip_area_coverage(int x1, int y1, int x2, int y2, int dsp)
{
    display_set_colour(2);
    const int w = x2 - x1;
    const int h = y2 - y1;
    if (w <= 0 || h <= 0)
        return 0;
    const bool wide = w > h;
    // A fifth is cut from either end of the longer side and a third from either end of the
    // shorter, leaving 3/5 x 1/3, a fifth of the area.
    const int dx = wide ? w / 5 : w / 3;
    const int dy = wide ? h / 3 : h / 5;
    const int count = box_bright_count(x1 + dx, y1 + dy, x2 - dx, y2 - dy, kCoverageThreshold);
    // Because the middle is a fifth of the box, the factor 500 makes this roughly a percentage of
    // the middle. The counted box includes its last row and column, so it can pass 100: for 100 x
    // 60 all bright, 61 * 21 = 1281 pixels give 106.
    const int coverage = static_cast<int>(500LL * count / (static_cast<long long>(w) * h));
    if (DrawingOn())
        display_box(x1 + dx, y1 + dy, x2 - dx, y2 - dy);
    if (dsp >= 2)
    {
        ConsolePrintf("------------------------------------------\n");
        ConsolePrintf(" Pixel Count is : %d  ==> area Coverage is %d \n", count, coverage);
        ConsolePrintf("------------------------------------------\n");
    }
    return coverage;
}
