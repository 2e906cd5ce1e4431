// The Hough centre locator of round and square bodies and its refinement.

#include "engine/inspection/legacy/locators/EdgeLocators.h"

#include "engine/inspection/legacy/board/ScanContext.h"
#include "engine/inspection/legacy/board/ScanLog.h"
#include "engine/inspection/legacy/board/ViewScan.h"

#include "engine/frame/legacy/TimingUtilities.h"
#include "engine/image/display/DisplayApi.h"
#include "engine/image/display/ImagePlanes.h"
#include "engine/image/legacy/OlderUtilities.h"
#include "engine/image/legacy/analysis/Histograms.h"
#include "engine/image/legacy/analysis/ImageAccess.h"
#include "engine/lighting/legacy/LightModes.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace
{

// In this application locate_by_hough keeps its first try and skips the second plane.
constexpr int kHoughGeneralApplication = 3;
// A cap on the cells kept per angle step; hough_refine tries only six radii a step, so it stays
// well below this.
constexpr int kHoughRememberedCells = 200;

// The edge points of one pass over one plane. The two points of a pair stay adjacent, since
// HoughFitRound walks them two at a time; dropping a point clears its kind instead of erasing it,
// which would shift the pairs.
struct HoughTry
{
    std::vector<HoughPoint> points; // pairs: left/right of a row, top/bottom of a column
    int maxRowWidth = 0;
    int maxColumnHeight = 0;
    int score = 0;
};

// One edge of a profile half, hundredths of a pixel from its start.
int HoughEdge(int* profile, int n, bool falling)
{
    return find_edge_in_profile(profile, n, falling ? 1 : 0, 0);
}

// Scans rows and columns through the middle third of the box, where they cross a round body close
// to its full width. Each profile is cut in two and one edge is sought in each half, with opposite
// directions.
HoughTry HoughCollect(int cx, int cy, int w, int h, int mul, bool dark)
{
    EdgeStatistics& st = edge_statistics();
    // Cleared so that the score below is the mean strength of this pass alone and two passes can
    // be compared.
    st.strengthSum = 0;
    HoughTry t;
    // A height of 120 gives a step of 10 and five rows from cy - 20 to cy + 20. The floor of 1
    // keeps the loop moving when the height is below 12.
    const int rowStep = std::max(h / 12, 1);
    const int n = std::min(w + 4, kEdgeProfileMax);
    std::vector<int> profile(static_cast<std::size_t>(n), 0);
    for (int y = cy - h / 6; y <= cy + h / 6; y += rowStep)
    {
        const int x0 = cx - w / 2;
        get_h_ruler(x0, y, n, profile.data(), 1, 3, mul);
        const int half = std::min(w / 2 + 2, n);
        std::vector<int> second(profile.begin() + half, profile.end());
        const int left = 100 * x0 + HoughEdge(profile.data(), half, dark);
        // The second half starts at sample `half`, so that offset is added back: with a width of
        // 100 the halves hold 52 samples each and the right edge counts from x0 + 52.
        const int right =
            100 * (x0 + half) + HoughEdge(second.data(), static_cast<int>(second.size()), !dark);
        t.points.push_back({left, 100 * y, 3});
        t.points.push_back({right, 100 * y, 2});
        t.maxRowWidth = std::max(t.maxRowWidth, (right - left) / 100);
    }
    const int columnStep = std::max(w / 12, 1);
    const int m = std::min(h + 4, kEdgeProfileMax);
    profile.assign(static_cast<std::size_t>(m), 0);
    for (int x = cx - w / 6; x <= cx + w / 6; x += columnStep)
    {
        const int y0 = cy - h / 2;
        get_v_ruler(x, y0, m, profile.data(), 1, 3, mul);
        const int half = std::min(h / 2 + 2, m);
        std::vector<int> second(profile.begin() + half, profile.end());
        const int top = 100 * y0 + HoughEdge(profile.data(), half, dark);
        const int bottom =
            100 * (y0 + half) + HoughEdge(second.data(), static_cast<int>(second.size()), !dark);
        t.points.push_back({100 * x, top, 1});
        t.points.push_back({100 * x, bottom, 4});
        t.maxColumnHeight = std::max(t.maxColumnHeight, (bottom - top) / 100);
    }
    t.score = static_cast<int>(st.strengthSum / std::max<std::size_t>(t.points.size(), 1));
    return t;
}

struct HoughFit
{
    int cx100 = 0, cy100 = 0;
    int radius = 0;
    int fit = 0;
};

// The point's distance from the circle, whole pixels.
int HoughDeviation(const HoughPoint& p, const HoughFit& f)
{
    // Reduced to whole pixels before squaring, which keeps the squares small: offsets of 3000 and
    // 4000 become 30 and 40, a distance of 50, and a radius of 48 deviates by 2.
    const int dx = (p.x - f.cx100) / 100;
    const int dy = (p.y - f.cy100) / 100;
    return std::abs(f.radius - int_sqrt(dx * dx + dy * dy));
}

// The centre from the valid pairs, the radius from the widest row and
// column, and the mean deviation of all points from the circle.
HoughFit HoughFitRound(const HoughTry& t)
{
    HoughFit f;
    long long sx = 0, sy = 0;
    int nx = 0, ny = 0;
    for (std::size_t i = 0; i + 1 < t.points.size(); i += 2)
    {
        const HoughPoint& a = t.points[i];
        const HoughPoint& b = t.points[i + 1];
        // A midpoint needs both ends, so a pair with one dropped point no longer moves the centre;
        // its remaining point still counts in the deviation below.
        if (a.kind == 0 || b.kind == 0)
            continue;
        // The midpoint of a row pair lies on the vertical axis whatever the row, so rows give only
        // X and columns only Y.
        if (a.kind == 3)
        {
            sx += a.x + b.x;
            nx += 2;
        }
        else
        {
            sy += a.y + b.y;
            ny += 2;
        }
    }
    f.cx100 = static_cast<int>(sx / std::max(nx, 1));
    f.cy100 = static_cast<int>(sy / std::max(ny, 1));
    // The mean of the two diameters, halved: a width of 60 and a height of 64 give 31. Both come
    // from the scan, so dropping points moves the centre but not the radius.
    f.radius = (t.maxRowWidth + t.maxColumnHeight) / 4;
    long long deviations = 0;
    for (const HoughPoint& p : t.points)
        if (p.kind != 0)
            deviations += HoughDeviation(p, f);
    f.fit = static_cast<int>(deviations / std::max<std::size_t>(t.points.size(), 1));
    return f;
}

} // namespace

// Each edge point votes for the cells where a centre would lie if the point were on the circle,
// stepping back from the point along its angle. Cells where many points agree stand out, so a few
// bad edges weigh less than they do in the averaged fit.
int hough_refine(const std::vector<HoughPoint>& points, const std::vector<double>& angles,
                 int radius, int* centreX, int* centreY, int x1, int y1, int x2, int y2)
{
    const int ww = x2 - x1 + 1;
    const int wh = y2 - y1 + 1;
    // The peak search reads four neighbours of each cell, so it needs at least one cell that is
    // not on the border.
    if (ww < 3 || wh < 3)
        return 0;
    std::vector<int> votes(static_cast<std::size_t>(ww) * static_cast<std::size_t>(wh), 0);
    for (std::size_t i = 0; i < points.size() && i < angles.size(); ++i)
    {
        if (points[i].kind == 0)
            continue;
        std::vector<int> previous, current;
        for (int step = -14; step <= 14; ++step)
        {
            // Sweeps 0.07 radians to either side of the given angle, as the angle came from a
            // centre that is still approximate.
            const double theta = angles[i] + step * 0.005;
            current.clear();
            for (int rho = radius - 2; rho <= radius + 3; ++rho)
            {
                const int x =
                    static_cast<int>(std::lround(points[i].x / 100.0 - rho * std::cos(theta)));
                const int y =
                    static_cast<int>(std::lround(points[i].y / 100.0 - rho * std::sin(theta)));
                if (x < x1 || x > x2 || y < y1 || y > y2)
                    continue;
                const int cell = (y - y1) * ww + (x - x1);
                // Neighbouring angles often round to the same cell: at radius 50 a step moves
                // about a quarter of a pixel. A cell voted for in the step before is skipped, and
                // since a skipped cell is not remembered, one hit in three successive steps gets
                // votes in the first and third.
                if (std::find(previous.begin(), previous.end(), cell) != previous.end())
                    continue;
                // The unshifted angle at the exact radius counts double, favouring the fitted
                // geometry.
                votes[static_cast<std::size_t>(cell)] += step == 0 && rho == radius ? 2 : 1;
                if (static_cast<int>(current.size()) < kHoughRememberedCells)
                    current.push_back(cell);
            }
            previous.swap(current);
        }
    }
    int best = 0, bestX = 0, bestY = 0;
    for (int y = 1; y < wh - 1; ++y)
        for (int x = 1; x < ww - 1; ++x)
        {
            const int c = votes[static_cast<std::size_t>(y * ww + x)];
            if (c < 2)
                continue;
            // The cell counts twice and its neighbours once, so a compact cluster beats a lone
            // peak: 5 with neighbours 3, 2, 4 and 1 gives 20. On equal sums the first cell found
            // stays.
            const int sum = 2 * c + votes[static_cast<std::size_t>(y * ww + x - 1)] +
                            votes[static_cast<std::size_t>(y * ww + x + 1)] +
                            votes[static_cast<std::size_t>((y - 1) * ww + x)] +
                            votes[static_cast<std::size_t>((y + 1) * ww + x)];
            if (sum > best)
            {
                best = sum;
                bestX = x + x1;
                bestY = y + y1;
            }
        }
    SCAN_LOG("hough_refine",
             "Hough, Old X,Y= %3d %3d, New= %3d %3d, j= %d llls=%d, DX= %3d %3d, M=%4d, T=%d",
             *centreX / 100, *centreY / 100, bestX, bestY, static_cast<int>(points.size()), radius,
             bestX - *centreX / 100, bestY - *centreY / 100, best, 2);
    // A cell needs two votes to be considered, so the best sum is either 0 or at least 4; at 0 the
    // caller's centre stays. A new centre is a whole pixel.
    if (best > 2)
    {
        *centreX = bestX * 100;
        *centreY = bestY * 100;
    }
    return best;
}

int locate_by_hough(int cx, int cy, int w, int h, int along, int dark, AlgResults& results)
{
    const CurTypeGeometry& g = scan_context().road.dispatch.geometry;
    EdgeStatistics& st = edge_statistics();
    timestamp_event("Begin_Hough", 0);
    const int mul = std::clamp(g.filter[1], 3, 7);
    st.smoothing = std::clamp(g.filter[2], 1, 7);
    // A camdata[1] below 200 is replaced by 900; a first try scoring at least this much makes the
    // second unnecessary.
    const int stop = g.camdata[1] < 200 ? 900 : g.camdata[1];
    const int m1 = box_mean_clamped(vram, cx - w / 10, cy - h / 10, cx + w / 10, cy + h / 10);
    const int m2 = box_mean_clamped(vram2 != nullptr ? vram2 : vram, cx - w / 10, cy - h / 10,
                                    cx + w / 10, cy + h / 10);
    unsigned char* const saved = vram;
    HoughTry best = HoughCollect(cx, cy, w, h, mul, dark != 0);
    int tries = 1;
    bool secondWon = false;
    if (get_current_application() != kHoughGeneralApplication && best.score < stop &&
        vram2 != nullptr)
    {
        vram = vram2;
        // The second plane is searched with the opposite edge directions, and vram is put back at
        // once so that the rest runs on the caller's image.
        HoughTry second = HoughCollect(cx, cy, w, h, mul, dark == 0);
        vram = saved;
        ++tries;
        if (second.score > best.score)
        {
            best = std::move(second);
            secondWon = true;
        }
    }
    SCAN_LOG("locate_by_hough", "Dx= %3d Dy= %3d Ts= %d l= %d", w, h, best.score, tries);
    HoughFit fit = HoughFitRound(best);
    // Drops the worst point and refits, at most three times, while the mean deviation is above 2
    // pixels. A pass without points has a fit of 0, so the loop never looks for a worst point in
    // an empty list.
    for (int round = 1, dropped = 0; round < 4 && fit.fit > 2 && dropped < 3; ++round, ++dropped)
    {
        auto worst = std::max_element(best.points.begin(), best.points.end(),
                                      [&](const HoughPoint& a, const HoughPoint& b)
                                      {
                                          // Dropped points rank below every live one, so they are
                                          // not picked again.
                                          const int da = a.kind == 0 ? -1 : HoughDeviation(a, fit);
                                          const int db = b.kind == 0 ? -1 : HoughDeviation(b, fit);
                                          return da < db;
                                      });
        worst->kind = 0;
        fit = HoughFitRound(best);
    }
    st.houghFit = fit.fit;
    st.houghRefineVotes = 0;
    // Bit 2 of camdata[2] forces the refinement; bit 1 asks for it only when the fit is still
    // worse than 4 pixels.
    if ((fit.fit > 4 && (g.camdata[2] & 2) != 0) || (g.camdata[2] & 4) != 0)
    {
        std::vector<double> angles;
        // An angle is stored for dropped points too, because hough_refine pairs points and angles
        // by index.
        for (const HoughPoint& p : best.points)
            angles.push_back(std::atan2(static_cast<double>(p.y - fit.cy100),
                                        static_cast<double>(p.x - fit.cx100)));
        const int fx = fit.cx100 / 100;
        const int fy = fit.cy100 / 100;
        st.houghRefineVotes =
            hough_refine(best.points, angles, best.maxRowWidth / 2, &fit.cx100, &fit.cy100,
                         fx - w / 8, fy - h / 8, fx + w / 8, fy + h / 8);
    }
    if (get_fast_flag() == 0)
    {
        display_set_colour(1);
        display_ellipse(fit.cx100 / 100, fit.cy100 / 100, fit.radius, fit.radius);
        display_box(cx - w / 2, cy - h / 2, cx + w / 2, cy + h / 2);
        (void)secondWon;
    }
    vram = saved;
    // Back to no extra passes, since the count would otherwise carry over into the next edge
    // search.
    st.smoothing = 0;
    // The brighter of the two planes over a central box a fifth of the search box wide and high,
    // placed at the given centre rather than the fitted one.
    results[kResultPresence] = std::max(m1, m2);
    const int dx = 100 * cx - fit.cx100;
    const int dy = 100 * cy - fit.cy100;
    // A circle shows no rotation, so both line offsets are equal. The slots follow
    // box_edges_locate: 1 and 2 the axis chosen by `along`, 3 the other, positive when the body
    // lies left of or above the given centre.
    results[1] = results[2] = along != 0 ? dx : dy;
    results[3] = along != 0 ? dy : dx;
    timestamp_event("End_Hough", 0);
    return 1;
}
