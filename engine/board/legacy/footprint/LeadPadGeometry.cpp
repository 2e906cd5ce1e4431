/*
 * Measures how well the leads of a package cover their pads, as the smallest overlap area among
 * the compared pairs. Each of the three overlap functions builds nominal pad rectangles and
 * shifted lead rectangles, turns the leads about the origin and passes each pair to Overlap. There
 * the edge crossings and enclosed corners are collected and sorted by angle, and the area is
 * summed in that order. Scratch data lives on the stack, but the orientation and the best outline
 * index are plain globals, so concurrent displaced computations would overwrite each other's
 * index.
 */
#include "engine/board/legacy/footprint/LeadPadGeometry.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace
{

int coverageOrientation = 0;
int bestOutlineIndex = 0;

// An odd size loses one unit when rebuilt from its half: 101 gives 50, so the rectangle is 100
// wide.
std::int64_t Half(std::int64_t v)
{
    return v / 2;
}

// Takes 64 bits so that callers can add centres, offsets and half sizes before the value is
// narrowed.
std::int32_t Clamp(std::int64_t v)
{
    return static_cast<std::int32_t>(
        std::clamp<std::int64_t>(v, -kOutlineCoordinateLimit, kOutlineCoordinateLimit));
}

std::int32_t ClampTruncated(double v)
{
    // Clamping does not remove a NaN, and converting one to an integer is undefined, so it is
    // caught first.
    if (std::isnan(v))
        return 0;
    return static_cast<std::int32_t>(std::clamp<double>(
        v, -static_cast<double>(kOutlineCoordinateLimit), kOutlineCoordinateLimit));
}

// Expects x0 <= x1 and y0 <= y1; the corners then run clockwise from the top left, with y up.
OutlineRect Rect(std::int64_t x0, std::int64_t x1, std::int64_t y0, std::int64_t y1)
{
    return {OutlinePoint{Clamp(x0), Clamp(y1)}, OutlinePoint{Clamp(x1), Clamp(y1)},
            OutlinePoint{Clamp(x1), Clamp(y0)}, OutlinePoint{Clamp(x0), Clamp(y0)}};
}

// A rectangle given by its centre and half sizes.
OutlineRect Centred(std::int64_t cx, std::int64_t cy, std::int64_t halfW, std::int64_t halfH)
{
    return Rect(cx - halfW, cx + halfW, cy - halfH, cy + halfH);
}

std::int32_t Overlap(const OutlineRect& pad, const OutlineRect& lead)
{
    OutlineWorkspace work;
    IntersectRectangles(work, pad, lead);
    return PolygonArea(work);
}

int Sign(std::int64_t v)
{
    return (v > 0) - (v < 0);
}

// A corner touching the other rectangle's edge is found more than once, by several crossings or as
// an enclosed corner too; one copy is kept.
void Add(OutlineWorkspace& work, OutlinePoint p)
{
    for (int i = 0; i < work.count; ++i)
        if (work.points[static_cast<std::size_t>(i)].x == p.x &&
            work.points[static_cast<std::size_t>(i)].y == p.y)
            return;
    if (work.count < OutlineWorkspace::kMostPoints)
        work.points[static_cast<std::size_t>(work.count++)] = p;
}

std::array<OutlineDoublePoint, 4> Doubles(const OutlineRect& r)
{
    std::array<OutlineDoublePoint, 4> out;
    for (std::size_t i = 0; i < 4; ++i)
        out[i] = {static_cast<double>(r[i].x), static_cast<double>(r[i].y)};
    return out;
}

// Corners exactly on an edge may be missed by the inside test, but the edge crossings supply
// those.
void AddCornersInside(OutlineWorkspace& work, const OutlineRect& corners, const OutlineRect& of)
{
    const std::array<OutlineDoublePoint, 4> polygon = Doubles(of);
    for (const OutlinePoint& c : corners)
        if (PointInPolygon(polygon.data(), 4, {static_cast<double>(c.x), static_cast<double>(c.y)}))
            Add(work, c);
}

// Orders the points by their angle about the centre of them all.
void SortByAngle(OutlineWorkspace& work)
{
    const int n = work.count;
    if (n == 0)
        return;
    std::int64_t sx = 0, sy = 0;
    for (int i = 0; i < n; ++i)
    {
        sx += work.points[static_cast<std::size_t>(i)].x;
        sy += work.points[static_cast<std::size_t>(i)].y;
    }
    // The integer mean is close enough, as it only serves as the pivot for ordering the points.
    const std::int64_t cx = sx / n, cy = sy / n;
    for (int i = 0; i < n; ++i)
    {
        const double dx = static_cast<double>(work.points[static_cast<std::size_t>(i)].x - cx);
        const double dy = static_cast<double>(work.points[static_cast<std::size_t>(i)].y - cy);
        // The arcsine covers only -90 to 90 degrees, so the sign of dx picks the half plane. For
        // dx = -3, dy = -4 it gives about -53.1, which becomes 233.1; for dx = 3, dy = -4 it
        // becomes 306.9. The clamp keeps rounding from pushing the ratio outside the arcsine's
        // domain.
        const double r = std::sqrt(dx * dx + dy * dy);
        // A point on the centre itself has no direction: it takes angle 0.
        const double a =
            r > 0 ? std::asin(std::clamp(dy / r, -1.0, 1.0)) * 180.0 / std::numbers::pi : 0.0;
        work.angles[static_cast<std::size_t>(i)] = dx < 0 ? 180.0 - a : (dy < 0 ? a + 360.0 : a);
    }
    std::array<double, OutlineWorkspace::kMostPoints> sorted = work.angles;
    std::sort(sorted.begin(), sorted.begin() + n);
    std::array<OutlinePoint, OutlineWorkspace::kMostPoints> placed{};
    // Moves each point to the slot its angle took in the sorted copy. Comparing doubles with ==
    // works because both arrays hold the very same values.
    for (int i = 0; i < n; ++i)
        for (int p = 0; p < n; ++p)
            if (sorted[static_cast<std::size_t>(p)] == work.angles[static_cast<std::size_t>(i)])
                placed[static_cast<std::size_t>(p)] = work.points[static_cast<std::size_t>(i)];
    work.points = placed;
    work.angles = sorted;
}

// The first and the last pad of one side, or nothing without pins.
struct SidePair
{
    // Tells a side without pins from one whose rectangles merely sit at zero.
    bool built = false;
    OutlineRect first{}, last{};
};

// A row along x (north/south: centre y) or a column along y (east/west:
// centre x); along is the row's own offset along its line.
SidePair Side(bool alongX, std::int64_t across, std::int64_t along, std::int64_t width,
              std::int64_t depth, std::int64_t pitch, std::int64_t count)
{
    SidePair side;
    if (count <= 0)
        return side;
    // Distance from the first pad to the last. Width 30, pitch 50 and 4 pins give span 150, low
    // -90 and high -60 about 0, so the last pad runs from 60 to 90. With one pin the span is 0 and
    // both rectangles coincide.
    const std::int64_t span = pitch * (count - 1);
    const std::int64_t low = along - Half(width + span);
    // Doubles the half instead of adding the width, so an odd width rounds down as it does in
    // Centred.
    const std::int64_t high = low + 2 * Half(width);
    const std::int64_t hd = Half(depth);
    side.built = true;
    if (alongX)
    {
        side.first = Rect(low, high, across - hd, across + hd);
        side.last = Rect(low + span, high + span, across - hd, across + hd);
    }
    else
    {
        side.first = Rect(across - hd, across + hd, low, high);
        side.last = Rect(across - hd, across + hd, low + span, high + span);
    }
    return side;
}

// The four sides N, S, E, W; counts beyond any real package are held so the
// spans stay far inside 64 bits.
std::array<SidePair, 4> Sides(const MultiLeadSides& s, std::int64_t dx, std::int64_t dy)
{
    const auto pins = [](std::int32_t n)
    { return std::min<std::int64_t>(n, std::int64_t{1} << 20); };
    // The X distance separates the north and south rows and so runs along y; the Y distance
    // separates the columns along x.
    const std::int64_t rowY = Half(s.rowXDistance), colX = Half(s.rowYDistance);
    return {Side(true, dy + rowY, dx, s.width, s.depth, s.nPitch, pins(s.nPins)),
            Side(true, dy - rowY, dx, s.width, s.depth, s.sPitch, pins(s.sPins)),
            Side(false, dx + colX, dy, s.width, s.depth, s.ePitch, pins(s.ePins)),
            Side(false, dx - colX, dy, s.width, s.depth, s.wPitch, pins(s.wPins))};
}

} // namespace

// A positive angle turns counterclockwise with y up. Angle 0 returns the corners unchanged,
// because the cosine and sine are then exactly 1 and 0.
void RotateRectangle(OutlineRect& corners, double angle)
{
    const double c = std::cos(angle), s = std::sin(angle);
    for (OutlinePoint& p : corners)
    {
        // Both old coordinates are saved first, since each new one needs the pair.
        const double x = p.x, y = p.y;
        p = {ClampTruncated(x * c - y * s), ClampTruncated(x * s + y * c)};
    }
}

// Puts each segment's ends into the other's line equation; two nonzero results of equal sign mean
// both ends lie on one side, so there is no meeting. An end on the line gives 0 and counts as
// touching. For (0,0)-(10,0) and (3,-5)-(3,5), r3 and r4 are 50 and -50, r1 and r2 are -30 and 70,
// and the crossing is (3,0).
int SegmentIntersection(OutlinePoint p1, OutlinePoint p2, OutlinePoint p3, OutlinePoint p4,
                        OutlinePoint* crossing)
{
    const std::int64_t x1 = p1.x, y1 = p1.y, x2 = p2.x, y2 = p2.y;
    const std::int64_t x3 = p3.x, y3 = p3.y, x4 = p4.x, y4 = p4.y;
    const std::int64_t a1 = y2 - y1, b1 = x1 - x2, c1 = x2 * y1 - x1 * y2;
    const std::int64_t r3 = a1 * x3 + b1 * y3 + c1, r4 = a1 * x4 + b1 * y4 + c1;
    if (r3 != 0 && r4 != 0 && Sign(r3) == Sign(r4))
        return 0;
    const std::int64_t a2 = y4 - y3, b2 = x3 - x4, c2 = x4 * y3 - x3 * y4;
    const std::int64_t r1 = a2 * x1 + b2 * y1 + c2, r2 = a2 * x2 + b2 * y2 + c2;
    if (r1 != 0 && r2 != 0 && Sign(r1) == Sign(r2))
        return 0;
    // Parallel segments that pass both side tests lie on one line, so 2 is returned even when they
    // are apart on it.
    const std::int64_t denom = a1 * b2 - a2 * b1;
    if (denom == 0)
        return 2;
    // Adding half the divisor to the magnitude rounds to the nearest integer: -7 over 4 becomes -9
    // / 4 = -2, where plain division would give -1.
    const std::int64_t offset = (denom < 0 ? -denom : denom) / 2;
    std::int64_t num = b1 * c2 - b2 * c1;
    const std::int64_t x = (num < 0 ? num - offset : num + offset) / denom;
    num = a2 * c1 - a1 * c2;
    const std::int64_t y = (num < 0 ? num - offset : num + offset) / denom;
    if (crossing != nullptr)
        *crossing = {Clamp(x), Clamp(y)};
    return 1;
}

// An edge counts only when its ends fall on different sides of the point's height, with equal
// height taken as above, so a vertex at that height is not counted twice. Points on the boundary
// can go either way: for the square (0,0) to (10,10), (0,5) is outside and (5,10) inside.
int PointInPolygon(const OutlineDoublePoint* polygon, int count, OutlineDoublePoint point)
{
    if (count <= 0)
        return 0;
    bool inside = false;
    // Starting from the last vertex closes the polygon without a special case.
    OutlineDoublePoint p = polygon[count - 1];
    bool flagP = p.y >= point.y;
    for (int i = 0; i < count; ++i)
    {
        const OutlineDoublePoint c = polygon[i];
        const bool flagC = c.y >= point.y;
        if (flagP != flagC &&
            (((c.y - point.y) * (p.x - c.x) >= (c.x - point.x) * (p.y - c.y)) == flagC))
            inside = !inside;
        p = c;
        flagP = flagC;
    }
    return inside ? 1 : 0;
}

void IntersectRectangles(OutlineWorkspace& work, const OutlineRect& a, const OutlineRect& b)
{
    work.count = 0;
    for (std::size_t i = 0; i < 4; ++i)
        for (std::size_t j = 0; j < 4; ++j)
        {
            OutlinePoint crossing;
            // Collinear edges (result 2) add nothing; the edges that meet them at their ends
            // supply the corner points. Identical rectangles thus still yield their four corners.
            if (SegmentIntersection(a[i], a[(i + 1) % 4], b[j], b[(j + 1) % 4], &crossing) == 1)
                Add(work, crossing);
        }
    // Both directions are needed: when one rectangle lies wholly inside the other there are no
    // crossings, and only the inner one's corners describe the overlap.
    AddCornersInside(work, a, b);
    AddCornersInside(work, b, a);
    SortByAngle(work);
}

// Sums cross products around the polygon, so the points must already be in perimeter order;
// ascending angle makes the result positive. A 10 by 10 square at the origin gives s1 = 200, s2 =
// 0 and area 100. One or two points cancel to 0. The clamp matters for large shapes: 50000 by
// 50000 exceeds int32.
std::int32_t PolygonArea(const OutlineWorkspace& work)
{
    const int n = work.count;
    std::int64_t s1 = 0, s2 = 0;
    for (int i = 0; i < n; ++i)
    {
        const OutlinePoint& p = work.points[static_cast<std::size_t>(i)];
        const OutlinePoint& q = work.points[static_cast<std::size_t>((i + 1) % n)];
        s1 += static_cast<std::int64_t>(p.x) * q.y;
        s2 += static_cast<std::int64_t>(p.y) * q.x;
    }
    return static_cast<std::int32_t>(
        std::clamp<std::int64_t>((s1 - s2) / 2, std::numeric_limits<std::int32_t>::min(),
                                 std::numeric_limits<std::int32_t>::max()));
}

std::int32_t TwoLeadOverlap(std::int32_t padSizeX, std::int32_t padSizeY, std::int32_t padPitch,
                            std::int32_t leadSizeX, std::int32_t leadSizeY, std::int32_t leadPitch,
                            std::int32_t dx, std::int32_t dy, double angle)
{
    // SizeY is the width along x here and SizeX the height along y, with the two pads one above
    // the other.
    const std::int64_t padHalfW = Half(padSizeY), padHalfH = Half(padSizeX);
    const OutlineRect pad1 = Centred(0, Half(padPitch), padHalfW, padHalfH);
    const OutlineRect pad2 = Centred(0, -Half(padPitch), padHalfW, padHalfH);
    const std::int64_t leadHalfW = Half(leadSizeY), leadHalfH = Half(leadSizeX);
    OutlineRect lead1 =
        Centred(dx, static_cast<std::int64_t>(dy) + Half(leadPitch), leadHalfW, leadHalfH);
    OutlineRect lead2 =
        Centred(dx, static_cast<std::int64_t>(dy) - Half(leadPitch), leadHalfW, leadHalfH);
    // Turning comes after the shift, so the offset turns too: dx = 10 at a quarter turn ends up as
    // 10 along y.
    RotateRectangle(lead1, angle);
    RotateRectangle(lead2, angle);
    const std::int32_t o1 = Overlap(pad1, lead1), o2 = Overlap(pad2, lead2);
    // An undisplaced call leaves the index of the last displaced one in place.
    if (dx != 0 || dy != 0 || angle != 0.0)
        bestOutlineIndex = o1 >= o2 ? 2 : 1;
    return std::min(o1, o2);
}

std::int32_t ThreeLeadOverlap(std::int32_t padSizeX, std::int32_t padSizeY, std::int32_t padPitchX,
                              std::int32_t padPitchY, std::int32_t leadSizeX,
                              std::int32_t leadSizeY, std::int32_t leadPitchX,
                              std::int32_t leadPitchY, std::int32_t dx, std::int32_t dy,
                              double angle)
{
    const auto layout = [](std::int64_t sizeX, std::int64_t sizeY, std::int64_t pitchX,
                           std::int64_t pitchY, std::int64_t ox, std::int64_t oy)
    {
        // Here SizeX runs along x, unlike in the two-lead layout. The order is upper left, lower
        // left, then right at mid height.
        const std::int64_t hw = Half(sizeX), hh = Half(sizeY);
        return std::array<OutlineRect, 3>{Centred(ox - Half(pitchX), oy + Half(pitchY), hw, hh),
                                          Centred(ox - Half(pitchX), oy - Half(pitchY), hw, hh),
                                          Centred(ox + Half(pitchX), oy, hw, hh)};
    };
    const std::array<OutlineRect, 3> pads = layout(padSizeX, padSizeY, padPitchX, padPitchY, 0, 0);
    std::array<OutlineRect, 3> leads = layout(leadSizeX, leadSizeY, leadPitchX, leadPitchY, dx, dy);
    std::array<std::int32_t, 3> o{};
    for (std::size_t k = 0; k < 3; ++k)
    {
        RotateRectangle(leads[k], angle);
        o[k] = Overlap(pads[k], leads[k]);
    }
    const std::int32_t m = std::min({o[0], o[1], o[2]});
    if (dx != 0 || dy != 0 || angle != 0.0)
        for (int k = 3; k >= 1; --k)
            if (o[static_cast<std::size_t>(k - 1)] == m)
            {
                bestOutlineIndex = k;
                break;
            }
    return m;
}

std::int32_t MultiLeadOverlap(const MultiLeadSides& pads, const MultiLeadSides& leads,
                              std::int32_t dx, std::int32_t dy, double angle)
{
    const std::array<SidePair, 4> padSides = Sides(pads, 0, 0);
    std::array<SidePair, 4> leadSides = Sides(leads, dx, dy);
    std::array<std::int32_t, 8> overlaps{};
    std::int32_t largest = 0;
    for (std::size_t side = 0; side < 4; ++side)
    {
        SidePair& lead = leadSides[side];
        // A side without leads is left out, even if it has pads.
        if (!lead.built)
            continue;
        RotateRectangle(lead.first, angle);
        RotateRectangle(lead.last, angle);
        // Leads facing no pads keep overlap 0, which pulls the minimum down to 0.
        if (padSides[side].built)
        {
            // Pairs are numbered from 1 in the order N, S, E, W, first before last, so the south
            // row has pairs 3 and 4.
            overlaps[2 * side] = Overlap(padSides[side].first, lead.first);
            overlaps[2 * side + 1] = Overlap(padSides[side].last, lead.last);
        }
        largest = std::max({largest, overlaps[2 * side], overlaps[2 * side + 1]});
    }
    std::array<std::int32_t, 8> ranked = overlaps;
    // One more than the largest overlap keeps sides without leads from being the minimum. With N
    // at 500 and 480, S at 450 and 470 and no E or W leads, those two rank as 501 and the result
    // is 450, pair 3. At the int32 maximum the increment is skipped to avoid overflow.
    const std::int32_t above =
        largest < std::numeric_limits<std::int32_t>::max() ? largest + 1 : largest;
    for (std::size_t side = 0; side < 4; ++side)
        if (!leadSides[side].built)
            ranked[2 * side] = ranked[2 * side + 1] = above;
    const std::int32_t result = *std::min_element(ranked.begin(), ranked.end());
    if (dx == 0 && dy == 0 && angle == 0.0)
        return result;
    for (int k = 8; k >= 1; --k)
        if (overlaps[static_cast<std::size_t>(k - 1)] == result)
        {
            bestOutlineIndex = k;
            break;
        }
    return result;
}

// Stored as given, with no range check; the overlap functions take their own angle in radians and
// do not read it.
void set_coverage_orientation(int degrees)
{
    coverageOrientation = degrees;
}

int get_coverage_orientation()
{
    return coverageOrientation;
}

// Lets a caller preset the index; a later displaced overlap computation can replace it.
void set_best_outline_index(int index)
{
    bestOutlineIndex = index;
}

int get_best_outline_index()
{
    return bestOutlineIndex;
}
