/*
 * Clips convex polygons against half-planes to find the overlap of two shapes, and measures or
 * draws the result. A clipping step walks the edges of one polygon and keeps the part on the inner
 * side of a line. Intersect repeats that step for each edge of its own polygon, feeding the output
 * of one step into the next.
 */
#include "engine/board/legacy/footprint/PadPolygon.h"

#include "engine/board/legacy/TruncateToInt.h"
#include "engine/image/display/DisplayApi.h"

#include <cmath>
#include <utility>

namespace
{

using Corner = PadPolygon::Corner;

// Where the edge (x1, y1)-(x2, y2) crosses the line a x + b y + c = 0.
Corner Crossing(const Corner& p1, const Corner& p2, double a, double b, double c)
{
    // The edge is written as a line with coefficients (y2 - y1), (x1 - x2) and k, then solved
    // together with the clipping line. For (0, 0)-(4, 0) and x - 1 = 0, k is 0 and e is 4, which
    // gives (1, 0). Clip calls this only when the ends lie on different sides, so the lines are
    // not parallel.
    const double k = p2.x * p1.y - p2.y * p1.x;
    const double e = b * (p2.y - p1.y) - a * (p1.x - p2.x);
    return {(c * (p1.x - p2.x) - b * k) / e, (a * k - c * (p2.y - p1.y)) / e};
}

// One clipping step from `in` into `out` (which is emptied first).
void Clip(const std::vector<Corner>& in, std::vector<Corner>& out, double a, double b, double c)
{
    out.clear();
    const std::size_t n = in.size();
    if (n == 0)
        return;
    const auto inside = [&](const Corner& p) { return a * p.x + b * p.y + c >= 0.0; };
    // Starting from the last corner makes the first round handle the closing edge, from the last
    // corner to the first.
    bool currentInside = inside(in[n - 1]);
    for (std::size_t i = 0; i < n; ++i)
    {
        const Corner& current = in[i == 0 ? n - 1 : i - 1];
        const Corner& next = in[i];
        const bool nextInside = inside(next);
        if (currentInside && nextInside)
            out.push_back(next);
        else if (currentInside)
            out.push_back(Crossing(current, next, a, b, c));
        else if (nextInside)
        {
            // An edge coming back inside adds two corners, the crossing first, so that the outline
            // keeps its order.
            out.push_back(Crossing(current, next, a, b, c));
            out.push_back(next);
        }
        currentInside = nextInside;
    }
}

} // namespace

PadPolygon::PadPolygon(int count) : corners_(static_cast<std::size_t>(count > 0 ? count : 0)) {}

int PadPolygon::SetPoint(int index, double x, double y)
{
    if (index < 0 || index >= Count())
        return 0;
    corners_[static_cast<std::size_t>(index)] = {x, y};
    return 1;
}

void PadPolygon::ClipHalfPlane(double a, double b, double c)
{
    std::vector<Corner> out;
    // A line that cuts a convex polygon removes at least one corner and adds two, so one extra
    // place is enough.
    out.reserve(corners_.size() + 1);
    Clip(corners_, out, a, b, c);
    corners_ = std::move(out);
}

PadPolygon PadPolygon::Intersect(const PadPolygon& other) const
{
    PadPolygon result(0);
    // Each step adds at most one corner; two buffers take turns.
    const std::size_t most = other.corners_.size() + corners_.size();
    std::vector<Corner> work = other.corners_;
    std::vector<Corner> next;
    work.reserve(most);
    next.reserve(most);
    const std::size_t n = corners_.size();
    for (std::size_t j = 1; j <= n && !work.empty(); ++j)
    {
        const Corner& pi = corners_[j - 1];
        const Corner& pj = corners_[j % n];
        // The coefficients make the right-hand side of the edge positive: from (0, 0) to (0, 10)
        // they are 10, 0 and 0, which keeps x >= 0.
        Clip(work, next, pj.y - pi.y, pi.x - pj.x, pj.x * pi.y - pj.y * pi.x);
        std::swap(work, next);
    }
    result.corners_ = std::move(work);
    return result;
}

double PadPolygon::Area() const
{
    const std::size_t n = corners_.size();
    double sum = 0.0;
    for (std::size_t i = 0; i < n; ++i)
    {
        const Corner& p = corners_[i];
        const Corner& q = corners_[(i + 1) % n];
        // Cross products of neighbouring corners add up to twice the signed area. The rectangle
        // (0, 0), (4, 0), (4, 3), (0, 3) sums to -24 and gives 12; the absolute value makes the
        // corner order irrelevant.
        sum += q.x * p.y - p.x * q.y;
    }
    return std::fabs(sum) / 2.0;
}

void PadPolygon::Draw(int colour, int scale) const
{
    if (theCurrentDisplay == nullptr || scale < 1 || corners_.empty())
        return;
    const auto px = [&](const Corner& p) { return TruncateToInt(p.x) / scale; };
    const auto py = [&](const Corner& p) { return TruncateToInt(p.y) / scale; };
    display_set_colour(colour);
    const Corner& last = corners_.back();
    display_line(px(last), py(last), px(corners_.front()), py(corners_.front()));
    for (std::size_t i = 0; i + 1 < corners_.size(); ++i)
        display_line(px(corners_[i]), py(corners_[i]), px(corners_[i + 1]), py(corners_[i + 1]));
}
