// The sides of a rectangular component body: its two ends on a profile along
// the box, its two long edges on profiles across it near each end, the four
// corners where those lines meet.

#include "engine/board/legacy/training/SpotClassifier.h"

#include "engine/image/display/ImagePlanes.h"
#include "engine/image/legacy/analysis/ImageAccess.h"
#include "engine/image/legacy/profiles/ProfileFilters.h"
#include "engine/image/legacy/profiles/ProfilePeaks.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace
{

struct BodyPoint
{
    double along = 0.0;  // position along the body's length
    double across = 0.0; // position across it
};

// A line across = slope x along + offset.
struct BodyLine
{
    double slope = 0.0;
    double offset = 0.0;
};

BodyLine LineThrough(BodyPoint a, BodyPoint b, double zeroSlope)
{
    double slope = (b.along != a.along) ? (b.across - a.across) / (b.along - a.along) : 0.0;
    if (slope == 0.0)
        slope = zeroSlope;
    return {slope, a.across - slope * a.along};
}

// Where the edge line meets the end line through `end` perpendicular to it.
BodyPoint CornerAt(const BodyLine& edge, BodyPoint end)
{
    const double perpendicular = -1.0 / edge.slope;
    const double endOffset = end.across - perpendicular * end.along;
    const double along = (endOffset - edge.offset) / (edge.slope - perpendicular);
    return {along, edge.slope * along + edge.offset};
}

double Distance(BodyPoint a, BodyPoint b)
{
    return std::hypot(a.along - b.along, a.across - b.across);
}

// A profile of `n` values along (horizontal when `alongX`) starting at
// (a, b) in along/across coordinates, averaged over `count` lines.
std::vector<int> BodyProfile(bool alongX, int a, int b, int n, int count)
{
    std::vector<int> values(static_cast<size_t>(std::max(n, 1)), 0);
    if (alongX)
        get_h_ruler(a, b, n, values.data(), 1, 1, count);
    else
        get_v_ruler(b, a, n, values.data(), 1, 1, count);
    std::vector<int> diff(values.size(), 0);
    diff_vector(values.data(), diff.data(), n, 1);
    return diff;
}

// Edge positions in pixels (hundredths / 100) of the largest and smallest
// differences of a profile from `start`: the rising edge in the first half
// and the falling edge in the second.
std::pair<double, double> BodyEdges(const std::vector<int>& diff, int start)
{
    const int n = static_cast<int>(diff.size());
    const int half = n / 2;
    const double first = start + find_max_subpixel(diff.data(), half) / 100.0;
    const double second = start + half + find_min_subpixel(diff.data() + half, n - half) / 100.0;
    return {first, second};
}

} // namespace

int measure_body_box(int x0, int y0, int x1, int y1, int /*draw*/, int* side1, int* side2)
{
    unsigned char* const shown = vram;
    if (vram2 != nullptr)
        vram = vram2;
    x0 = std::clamp(x0, 0, std::max(XS - 1, 0));
    x1 = std::clamp(x1, 0, std::max(XS - 1, 0));
    y0 = std::clamp(y0, 0, std::max(YS - 1, 0));
    y1 = std::clamp(y1, 0, std::max(YS - 1, 0));
    if (x0 > x1)
        std::swap(x0, x1);
    if (y0 > y1)
        std::swap(y0, y1);
    const int w = x1 - x0;
    const int h = y1 - y0;
    const bool vertical = h >= w;
    // Along/across coordinates: x/y for a lying body, y/x for an upright one.
    const int alongStart = vertical ? y0 : x0;
    const int acrossStart = vertical ? x0 : y0;
    const int length = vertical ? h : w;
    const int breadth = vertical ? w : h;
    const int centreAcross = acrossStart + breadth / 2;

    const auto ends = BodyEdges(
        BodyProfile(!vertical, alongStart, centreAcross, length, std::max(breadth / 2, 1)),
        alongStart);
    const double bodyLength = ends.second - ends.first;
    const int eighth = static_cast<int>(bodyLength / 8);
    const int quarterCount = std::max(static_cast<int>(bodyLength / 4), 1);
    const int nearFirst = static_cast<int>(ends.first) + eighth;
    const int nearSecond = static_cast<int>(ends.second) - eighth;
    const auto edgesA = BodyEdges(
        BodyProfile(vertical, acrossStart, nearFirst, breadth, quarterCount), acrossStart);
    const auto edgesB = BodyEdges(
        BodyProfile(vertical, acrossStart, nearSecond, breadth, quarterCount), acrossStart);
    vram = shown;

    // In along/across coordinates both bodies' edges are near-flat lines; a
    // flat one gets a small slope so its perpendicular exists.
    const BodyLine top = LineThrough({static_cast<double>(nearFirst), edgesA.first},
                                     {static_cast<double>(nearSecond), edgesB.first}, 0.0001);
    const BodyLine bottom = LineThrough({static_cast<double>(nearFirst), edgesA.second},
                                        {static_cast<double>(nearSecond), edgesB.second}, 0.0001);
    const BodyPoint firstEnd{ends.first, static_cast<double>(centreAcross)};
    const BodyPoint secondEnd{ends.second, static_cast<double>(centreAcross)};
    const BodyPoint topFirst = CornerAt(top, firstEnd);
    const BodyPoint topSecond = CornerAt(top, secondEnd);
    const BodyPoint bottomFirst = CornerAt(bottom, firstEnd);
    if (side1 != nullptr)
        *side1 = round_half_away(Distance(topFirst, topSecond));
    if (side2 != nullptr)
        *side2 = round_half_away(Distance(topFirst, bottomFirst));
    return vertical ? 1 : 0;
}
