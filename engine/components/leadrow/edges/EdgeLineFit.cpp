/*
 * Fits a least-squares line through a row of measurements and writes the line's values back in
 * their place. The working copy in EdgePoints marks an excluded point by setting its y to
 * FIT_LINE_SKIPPED_Y, while the caller's integers stay untouched and serve every distance test.
 * After a first fit the far points are counted. That count decides whether one point is tried out,
 * the far ones are dropped, or the row is split into two levels. If more than half still count as
 * excluded, the measurements are returned unchanged.
 */
#include "engine/components/leadrow/edges/EdgeLineFit.h"

#include "engine/frame/legacy/OlderLog.h"
#include "engine/image/legacy/analysis/VectorStatistics.h"
#include "engine/inspection/legacy/board/ScanContext.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>

namespace
{

// Each bin is 100 units wide, so the histogram covers values from 0 to 129999.
constexpr int kEdgeBins = 1300;

// n and x must be filled before Fit. The distance tests use the index i as the x coordinate, so
// x[i] has to equal i.
struct EdgePoints
{
    std::array<double, kMaxEdgePoints> x{};
    std::array<double, kMaxEdgePoints> y{};
    int n = 0;
    double slope = 0;
    double intercept = 0;

    void Fit() { fit_line_least_squares(n, x.data(), y.data(), &slope, &intercept); }
    bool Skipped(int i) const { return y[static_cast<std::size_t>(i)] == FIT_LINE_SKIPPED_Y; }
    bool Far(int i, const int* values, int thresh) const
    {
        // A missing edge is not counted as far, so it does not push the row towards the abort
        // limit.
        if (values[i] == kEdgeNotFound)
            return false;
        const double r = slope * i + intercept - values[i];
        // A distance equal to thresh still belongs to the line: at a line value of 100 and thresh
        // 2, 102 is near and 103 is far.
        return r > thresh || r < -thresh;
    }
    // Points (other than skipped ones and except) far from the line.
    int CountFar(const int* values, int thresh, int except = -1) const
    {
        int count = 0;
        for (int i = 0; i < n; ++i)
            if (i != except && Far(i, values, thresh))
                ++count;
        return count;
    }
    // Undoes earlier exclusions from the original values; measurements without an edge stay
    // skipped.
    void Restore(const int* values)
    {
        for (int i = 0; i < n; ++i)
            y[static_cast<std::size_t>(i)] =
                values[i] == kEdgeNotFound ? FIT_LINE_SKIPPED_Y : values[i];
    }
};

bool NoLineFit()
{
    return (scan_context().road.dispatch.geometry.camdata[0] & 0x10) != 0;
}

int TruncatedEdge(double v)
{
    // The comparison fails for NaN alone, which becomes 0. The clamp comes before the cast because
    // converting an out-of-range double to int is undefined.
    if (!(v == v))
        return 0;
    return static_cast<int>(
        std::clamp(v, static_cast<double>(INT_MIN), static_cast<double>(INT_MAX)));
}

// Splits a bridged row at the widest gap of its levels and leaves out the
// smaller side; the number left out.
int RepairBridgedRow(EdgePoints& p, const int* values)
{
    std::array<int, kEdgeBins> bins{};
    int mn = kEdgeBins, mx = -1;
    for (int i = 0; i < p.n; ++i)
    {
        const int b = values[i] / 100;
        // Division truncates towards zero, so -50 would land in bin 0 without the separate sign
        // test.
        if (values[i] == kEdgeNotFound || values[i] < 0 || b >= kEdgeBins)
            continue;
        ++bins[static_cast<std::size_t>(b)];
        mn = std::min(mn, b);
        mx = std::max(mx, b);
    }
    int gap = 0, pivot = mn + 1;
    if (mx > mn)
    {
        int previous = mn;
        for (int b = mn + 1; b <= mx; ++b)
        {
            if (bins[static_cast<std::size_t>(b)] == 0)
                continue;
            if (b - previous > gap)
            {
                gap = b - previous;
                // Levels 10, 10, 11 and 40 give a gap of 29 and pivot 25. Three of the four points
                // lie below, which is more than half, so the point at level 40 is dropped.
                pivot = (b + previous) / 2;
            }
            previous = b;
        }
    }
    int below = 0;
    for (int b = std::max(mn, 0); b < pivot && b < kEdgeBins; ++b)
        below += bins[static_cast<std::size_t>(b)];
    int skp = 0;
    log_printf("bridge repair: N=%d mn= %3d mx= %3d gap= %3d, pivot= %3d below= %d, skp= %d", p.n,
               mn, mx, gap, pivot, below, skp);
    p.Restore(values);
    for (int i = 0; i < p.n; ++i)
    {
        if (values[i] == kEdgeNotFound)
            continue;
        const int level = values[i] / 100;
        const bool drop = below <= p.n / 2 ? level < pivot : level > pivot;
        if (drop)
        {
            p.y[static_cast<std::size_t>(i)] = FIT_LINE_SKIPPED_Y;
            ++skp;
        }
    }
    p.Fit();
    return skp;
}

} // namespace

int straighten_edge_vector(const int* y, int n, int* fitted, int thresh)
{
    n = std::clamp(n, 0, kMaxEdgePoints);
    // Copying first means an early return already leaves the measurements in fitted.
    std::copy(y, y + n, fitted);
    EdgePoints p;
    p.n = n;
    for (int i = 0; i < n; ++i)
        p.x[static_cast<std::size_t>(i)] = i;
    p.Restore(y);
    const bool noLineFit = NoLineFit();
    if (noLineFit && thresh >= 100)
        return 0;
    p.Fit();
    int skp = p.CountFar(y, thresh);
    log_printf("straighten_edge_vector: y_es= %p, new_y_es= %p, n= %3d, thresh= %3d, nlf= %d, "
               "skp1= %d",
               static_cast<const void*>(y), static_cast<void*>(fitted), n, thresh,
               noLineFit ? 1 : 0, skp);
    bool oneExcluded = false;
    // The trial is limited to 8 to 19 points and refits once for every point that has an edge.
    if (skp > n / 2 && n >= 8 && n <= 19)
    {
        int best = -1, bestCount = INT_MAX, bestSlope = 0;
        for (int h = 0; h < n; ++h)
        {
            if (y[h] == kEdgeNotFound)
                continue;
            p.y[static_cast<std::size_t>(h)] = FIT_LINE_SKIPPED_Y;
            p.Fit();
            const int count = p.CountFar(y, thresh, h);
            // The strict comparison keeps the first candidate on a tie. The count omits the
            // candidate itself, so the value returned later does not include it either.
            if (count < bestCount)
            {
                bestCount = count;
                best = h;
                // The slope is saved here because later trials overwrite the one in p.
                bestSlope = TruncatedEdge(p.slope);
            }
            // The point goes back in so that the next trial leaves out a single point again.
            p.y[static_cast<std::size_t>(h)] = y[h];
        }
        log_printf("straighten: Try exclude 1 bad one: Sk= %d MinSk= %d, MI= %d", skp, bestCount,
                   best);
        // If no point could be tried, bestCount is still INT_MAX and this test fails, which keeps
        // best = -1 from being used as an index.
        if (bestCount <= n / 2 && std::abs(bestSlope) < 100)
        {
            p.y[static_cast<std::size_t>(best)] = FIT_LINE_SKIPPED_Y;
            skp = bestCount;
            oneExcluded = true;
        }
    }
    // Once a single point has been excluded, the remaining far points stay in the fit.
    if (!oneExcluded)
        for (int i = 0; i < n; ++i)
            if (p.Far(i, y, thresh))
                p.y[static_cast<std::size_t>(i)] = FIT_LINE_SKIPPED_Y;
    p.Fit();
    if (skp > n / 2 && n > 7)
        skp = RepairBridgedRow(p, y);
    // The half is an integer division: with 9 points, 4 exclusions are accepted and 5 abort.
    if (skp > n / 2)
    {
        log_printf("Fitted line operation aborted: %d skipped out of %d: thresh= %d", skp, n,
                   thresh);
        std::copy(y, y + n, fitted);
        return skp;
    }
    log_printf("Fitted line of %d points, %d skipped at thr= %d, M= %6.4f, C= %8.2f", n, skp,
               thresh, p.slope, p.intercept);
    for (int i = 0; i < n; ++i)
        fitted[i] = TruncatedEdge(p.slope * i + p.intercept);
    return skp;
}
