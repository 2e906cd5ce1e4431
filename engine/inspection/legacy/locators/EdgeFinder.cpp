// The profile edge finder and the edge-pair locator.

#include "engine/inspection/legacy/locators/EdgeLocators.h"

#include "engine/inspection/legacy/algorithms/EndBox.h"
#include "engine/inspection/legacy/board/ScanContext.h"
#include "engine/inspection/legacy/board/ScanLog.h"
#include "engine/inspection/legacy/board/ViewScan.h"
#include "engine/inspection/legacy/bright/BrightBox.h"

#include "engine/image/display/DisplayApi.h"
#include "engine/image/display/ImagePlanes.h"
#include "engine/image/legacy/analysis/ImageAccess.h"
#include "engine/image/legacy/profiles/ProfileFilters.h"
#include "engine/image/legacy/profiles/ProfilePeaks.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace
{

CurTypeGeometry& EdgeGeometry()
{
    return scan_context().road.dispatch.geometry;
}

bool EdgeDrawing()
{
    return get_fast_flag() == 0;
}

struct EdgePairSettings
{
    // Scales the 7 handed to the ruler calls; box_edges_locate holds it to 1-5, so they get 7 to
    // 35.
    int mul = 1;
};

// One edge between start and end along a row (alongX) or a column, in
// hundredths of a pixel of the image.
int EdgeLocate(int start, int end, int at, bool alongX, bool falling, const EdgePairSettings& s)
{
    // One sample more than the inclusive window, and never above 500: a longer window is searched
    // only in its first 500 samples.
    const int n = std::clamp(end - start + 2, 1, kEdgeProfileMax);
    std::vector<int> profile(static_cast<std::size_t>(n), 0);
    if (alongX)
        get_h_ruler(start, at, n, profile.data(), 1, 2, 7 * s.mul);
    else
        get_v_ruler(at, start, n, profile.data(), 1, 2, 7 * s.mul);
    const int edge = find_edge_in_profile(profile.data(), n, falling ? 1 : 0, 0);
    // The edge counts from the first sample, so the window start is added: start 40 and edge 1250
    // give 5250, drawn at pixel 52.
    const int position = 100 * start + edge;
    if (EdgeDrawing())
    {
        const int p = position / 100;
        const int sm = edge_statistics().smoothing;
        display_set_colour(2);
        if (alongX)
            display_line(p, at - sm - 2, p, at + sm + 2);
        else
            display_line(at - sm - 2, p, at + sm + 2, p);
    }
    return position;
}

// 100 x centre - the mean of the two edges of a body of length L in span S.
int EdgePair(int centre, int at, int length, int span, bool alongX, int dark,
             const EdgePairSettings& s)
{
    // The slack is the room the body has to move within the span, and each edge is searched over
    // that much from its own end. Centre 200, length 60 and span 100 give windows 150-190 and
    // 210-250, with the edges of a centred body, 170 and 230, midway in them. The floor of 1 keeps
    // a window when the body fills the span.
    const int slack = std::max(span - length, 1);
    const int leftStart = centre - span / 2;
    const int rightEnd = centre + span / 2;
    // A dark body falls at its left or top edge and rises at the opposite one, a light body the
    // reverse, so the two searches take opposite directions.
    const int left = EdgeLocate(leftStart, leftStart + slack, at, alongX, dark != 0, s);
    const int right = EdgeLocate(rightEnd - slack, rightEnd, at, alongX, dark == 0, s);
    // Positive when the body lies left of or above the centre: edges at 17300 and 23300 about
    // centre 200 give -300, a body 3 pixels to the right.
    return 100 * centre - (left + right) / 2;
}

} // namespace

unsigned char* leds_on_plane(int ledsOn)
{
    // Bit 1 is tested first and a null plane falls through to the next test, so a value of 3
    // without a third plane gives the second.
    if ((ledsOn & 2) != 0 && vram3 != nullptr)
        return vram3;
    if ((ledsOn & 1) != 0 && vram2 != nullptr)
        return vram2;
    return vram;
}

EdgeStatistics& edge_statistics()
{
    static EdgeStatistics statistics;
    return statistics;
}

int find_edge_in_profile(int* profile, int n, int falling, int)
{
    EdgeStatistics& st = edge_statistics();
    n = std::clamp(n, 0, kEdgeProfileMax);
    // Returns before the statistics are touched, so a profile too short to difference adds no
    // grey, count or strength.
    if (n < 3)
        return 0;
    // Copied before the smoothing overwrites the profile, as the grey sum needs the unsmoothed
    // samples.
    const std::vector<int> raw(profile, profile + n);
    smooth3_sum_twice(profile, n);
    smooth3_sum_twice(profile, n);
    for (int i = 0; i < st.smoothing; ++i)
        smooth3_twice(profile, n);
    // The difference reaches further as smoothing spreads the edge: no extra passes give a lag of
    // 2, seven give 9.
    const int lag = st.smoothing + 2;
    std::vector<int> derivative(static_cast<std::size_t>(n), 0);
    diff_vector(profile, derivative.data(), n, lag);
    const int position = falling != 0 ? find_min_subpixel(derivative.data(), n)
                                      : find_max_subpixel(derivative.data(), n - 1);
    const int e = std::clamp(position / 100, 0, n - 1);
    const int strength = std::abs(derivative[static_cast<std::size_t>(e)]) / 9;
    // The grey is read two samples to the brighter side: before a falling edge, after a rising
    // one. A falling edge in samples 0 or 1 has no such sample, so it leaves the grey, the count
    // and lastStrength as they were, while strengthSum still grows.
    if (!(falling != 0 && e < 2))
    {
        const int inside = std::clamp(falling != 0 ? e - 2 : e + 2, 0, n - 1);
        st.greySum += raw[static_cast<std::size_t>(inside)];
        st.lastStrength = strength;
        ++st.edgeCount;
    }
    st.strengthSum += strength;
    return position;
}

int find_edge_with_smoothing(int* profile, int n, int falling, int smoothing, int* strength)
{
    EdgeStatistics& st = edge_statistics();
    // The count is shared with the box and Hough locators, so the caller's value is put back after
    // this one search.
    const int saved = st.smoothing;
    st.smoothing = std::clamp(smoothing, 0, 7);
    const int position = find_edge_in_profile(profile, n, falling, 0);
    st.smoothing = saved;
    if (strength != nullptr)
        *strength = st.lastStrength;
    return position;
}

// Locates the cross axis first, then measures the other axis on two lines through the corrected
// position, so that these lines cross the body even when it is displaced. Their two offsets and
// the distance between the lines give edge_angle_degrees its input.
int box_edges_locate(int cx, int cy, int w, int h, int bodyX, int bodyY, int along, int divisor,
                     int dark, AlgResults& results)
{
    const CurTypeGeometry& g = EdgeGeometry();
    EdgeStatistics& st = edge_statistics();
    EdgePairSettings s;
    s.mul = std::clamp(g.filter[1], 1, 5);
    const int lo = g.ledsOn == 0 ? 0 : std::clamp(g.filter[3], 0, 2);
    st.smoothing = std::clamp(g.filter[2], 0, 7);
    st.greySum = 0;
    st.edgeCount = 0;
    // The ruler calls take no plane, so the chosen one is swapped into the global; any return
    // added below must put it back.
    unsigned char* const saved = vram;
    vram = leds_on_plane(g.ledsOn);
    SCAN_LOG("box_edges_locate", "mul= %d, SM=%d, Lo= %d", s.mul, st.smoothing, lo);
    divisor = std::max(divisor, 1);
    int base = 0;
    int locatedX = cx, locatedY = cy;
    if (along != 0)
    {
        const int u = EdgePair(cy, cx, bodyY, h, false, dark, s);
        results[3] = static_cast<int>(100 * g.bodyOffsetY) + u;
        const int y = cy - u / 100;
        // Sets the two lines in from the body's ends: bodyY 80, divisor 4 and y 100 give q 20,
        // rows 80 and 120 and a base of 40.
        const int q = bodyY / divisor;
        const int r1 = y - bodyY / 2 + q;
        const int r2 = y + bodyY / 2 - q;
        const int a = EdgePair(cx, r1, bodyX, w, true, dark, s);
        const int b = EdgePair(cx, r2, bodyX, w, true, dark, s);
        results[1] = static_cast<int>(100 * g.bodyOffsetX) + a;
        results[2] = static_cast<int>(100 * g.bodyOffsetX) + b;
        // Subtracting the offset undoes EdgePair's sign, and 200 both averages the two lines and
        // turns hundredths into pixels.
        locatedX = cx - (a + b) / 200;
        locatedY = y;
        base = r2 - r1;
    }
    else
    {
        const int u = EdgePair(cx, cy, bodyX, w, true, dark, s);
        results[3] = static_cast<int>(100 * g.bodyOffsetX) + u;
        const int x = cx - u / 100;
        const int q = bodyX / divisor;
        const int c1 = x - bodyX / 2 + q;
        const int c2 = x + bodyX / 2 - q;
        const int a = EdgePair(cy, c1, bodyY, h, false, dark, s);
        const int b = EdgePair(cy, c2, bodyY, h, false, dark, s);
        results[1] = static_cast<int>(100 * g.bodyOffsetY) + a;
        results[2] = static_cast<int>(100 * g.bodyOffsetY) + b;
        locatedX = x;
        locatedY = cy - (a + b) / 200;
        base = c2 - c1;
    }
    edge_angle_degrees(results, base, along);
    // With a polarity box configured, presence is judged from the located body's top left corner;
    // otherwise it is the mean grey of the edges recorded by the three pairs, the floor of 1
    // covering the case of none.
    if (g.camdata[3] > 0 || g.leads[4] > 0)
        polarity_box_presence(locatedX - bodyX / 2, locatedY - bodyY / 2, g.leads[4], g.camdata[3],
                              results);
    else
        results[kResultPresence] = static_cast<int>(st.greySum / std::max(st.edgeCount, 1));
    vram = saved;
    return results[kResultPresence];
}
