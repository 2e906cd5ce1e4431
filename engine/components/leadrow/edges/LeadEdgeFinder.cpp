/*
 * Finds lead edges as extremes of a smoothed profile's slope. gme smooths the caller's buffer,
 * builds the slope q and, in mode 0, returns the strongest extreme directly. Otherwise
 * FindLeadEdges collects extremes beyond a threshold that is lowered until two are found or it
 * gets small. EndsOf turns them into absolute coordinates, the joint window is placed from that
 * result, and EndsOf runs again on the edges that remain.
 */
#include "engine/components/leadrow/edges/LeadEdgeFinder.h"

#include "engine/components/leadrow/edges/EdgeLineFit.h"
#include "engine/frame/legacy/OlderLog.h"
#include "engine/image/display/DisplayApi.h"
#include "engine/image/legacy/profiles/ProfileFilters.h"
#include "engine/image/legacy/profiles/ProfilePeaks.h"
#include "engine/inspection/legacy/board/ViewScan.h"

#include <algorithm>
#include <array>
#include <vector>

namespace
{

constexpr int kMaxLeadEdges = 16;
constexpr int kCloseEdgeSamples = 8;

struct FoundEdge
{
    int position = 0; // x100
    int index = 0;    // sample of the derivative's extreme
};

// The rising (local maxima above t) or falling (local minima below -t)
// edges of q, the first of each run of close ones kept.
std::vector<FoundEdge> FindLeadEdges(const std::vector<int>& q, int len, bool rising, int t)
{
    std::vector<FoundEdge> edges;
    for (int i = 1; i < len - 1 && static_cast<int>(edges.size()) < kMaxLeadEdges; ++i)
    {
        const int v = q[static_cast<std::size_t>(i)];
        const int before = q[static_cast<std::size_t>(i - 1)];
        const int after = q[static_cast<std::size_t>(i + 1)];
        // On a flat top the last equal sample wins, because a tie is allowed with the sample
        // before but not with the one after.
        const bool extreme =
            rising ? v > t && v >= before && v > after : v < -t && v <= before && v < after;
        if (!extreme)
            continue;
        // The distance is taken from the last edge kept, not the last extreme seen: of extremes at
        // 20, 27 and 30, the one at 27 is dropped and 30 is kept.
        if (!edges.empty() && i - edges.back().index <= kCloseEdgeSamples)
            continue;
        edges.push_back({100 * i + peak_offset_3pt(before, v, after), i});
    }
    return edges;
}

void EndsOf(const std::vector<FoundEdge>& edges, const LeadEdgeSearch& s, int base,
            LeadEdgeResult& r)
{
    const int n = static_cast<int>(edges.size());
    if (n == 0)
    {
        r.e1 = r.e2 = base;
        return;
    }
    // Positions are in hundredths of a sample, so the division cuts them to whole pixels.
    const auto at = [&](int i) { return base + edges[static_cast<std::size_t>(i)].position / 100; };
    // Up rows count from the last edge and down rows from the first. Up edges at 10, 30 and 50
    // with base 0 give e1 = 50 and e2 = 30; with bit 0 set both are 30.
    r.e1 = s.up ? at(n - 1) : at(0);
    r.e2 = n > 1 ? (s.up ? at(n - 2) : at(1)) : r.e1;
    if ((s.edgeFlags & 1) != 0 && n > 1)
        r.e1 = s.up ? at(n - 2) : at(1);
}

} // namespace

int gme(int* profile, int len, const LeadEdgeSearch& s, LeadEdgeResult& r)
{
    // The buffer must hold at least 5 samples even when len is smaller, since the clamp raises
    // len.
    len = std::clamp(len, 5, 500);
    smooth3_twice(profile, len);
    if (len > 50)
        smooth3_twice(profile, len);
    smooth3_twice(profile, len);
    const auto [lo, hi] = std::minmax_element(profile + 1, profile + len - 1);
    r.contrast = *hi - *lo;
    std::vector<int> q(static_cast<std::size_t>(len), 0);
    // The slope is the difference of samples four apart; two entries at either end have no such
    // pair and stay 0.
    for (int i = 2; i < len - 2; ++i)
        q[static_cast<std::size_t>(i)] = profile[i + 2] - profile[i - 2];
    // This path fills in contrast alone; e1, e2 and count keep what the caller had in them.
    if (s.mode == 0)
    {
        const int at = s.up ? find_max_subpixel(q.data(), len) : find_min_subpixel(q.data(), len);
        log_printf("gme: Hor=%d, Up= %d, res= %5d", s.horizontal ? 1 : 0, s.up ? 1 : 0, at);
        return at;
    }
    const bool rising = s.up;
    int t = 2 * s.edgeThreshold;
    std::vector<FoundEdge> edges = FindLeadEdges(q, len, rising, t);
    // An edgeThreshold of 30 starts at 60 and may fall to 30 and then 15, where the search ends
    // even with one edge or none.
    while (edges.size() <= 1 && t > 24)
    {
        const int before = static_cast<int>(edges.size());
        const int was = t;
        t /= 2;
        edges = FindLeadEdges(q, len, rising, t);
        log_printf("gme: retry: ET was %3d, now %3d, NE was %d, now %d", was, t, before,
                   static_cast<int>(edges.size()));
    }
    const int n = static_cast<int>(edges.size());
    // With five edges an up row takes index 3 and a down row index 1; with bit 0 set they take 4
    // and 0.
    int chosen = n <= 1 ? 0 : (s.up ? n - 2 : 1);
    if ((s.edgeFlags & 1) != 0 && n > 1)
        chosen = s.up ? n - 1 : 0;
    const auto pos = [&](int i) { return i < n ? edges[static_cast<std::size_t>(i)].position : 0; };
    log_printf("gme: Hor=%d, N=%d, %5d %5d %5d   %3d %3d %3d, TH= %3d len=%d, de%d",
               s.horizontal ? 1 : 0, n, pos(0), pos(1), pos(2), pos(0) / 100, pos(1) / 100,
               pos(2) / 100, s.edgeThreshold, len, chosen);
    const int base = s.horizontal ? s.x : s.y;
    EndsOf(edges, s, base, r);
    // The joint window beyond the lead end holds no lead edge.
    std::vector<FoundEdge> kept;
    for (const FoundEdge& e : edges)
    {
        // Both limits are exclusive. For an up row with e1 = 200, offset 5 and depth 20, edges
        // from 176 to 194 are removed, while 175 and 195 stay.
        const int at = base + e.position / 100;
        const bool inWindow =
            s.up ? r.e1 - s.jointOffset - s.jointDepth < at && at < r.e1 - s.jointOffset
                 : r.e1 + s.jointOffset < at && at < r.e1 + s.jointOffset + s.jointDepth;
        if (!inWindow)
            kept.push_back(e);
    }
    EndsOf(kept, s, base, r);
    r.count = static_cast<int>(kept.size());
    std::vector<FoundEdge> strong;
    for (const FoundEdge& e : kept)
    {
        const int v = q[static_cast<std::size_t>(e.index)];
        if (rising ? v > t : v < -t)
            strong.push_back(e);
    }
    if (get_fast_flag() == 0)
        for (std::size_t i = 0; i < strong.size(); ++i)
        {
            const int at = base + strong[i].position / 100;
            display_set_colour(static_cast<int>(i) == chosen ? 2 : 1);
            if (s.horizontal)
                display_line(at, s.y - 5, at, s.y + 5);
            else
                display_line(s.x - 5, at, s.x + 5, at);
        }
    // No edge at the chosen index: no position (the old code returned the
    // threshold as one).
    if (chosen >= static_cast<int>(strong.size()))
        return kEdgeNotFound;
    // This position is relative to the profile's start and in hundredths, unlike e1 and e2, which
    // are absolute whole pixels.
    return strong[static_cast<std::size_t>(chosen)].position;
}
