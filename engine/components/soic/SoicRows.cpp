// Row location of the SOIC correlation search: the valley of the score
// profile between the two rows, found on running maxima (flexible) or by band
// contrast, and the robustness coefficient that rates how clearly the rows
// stand out.

#include "engine/components/soic/AlgSoicCor.h"

#include <algorithm>
#include <cmath>

namespace
{

// m[i] = max(0, s[i] .. s[i + w - 1]) for i = 0 .. size - w.
void RunningMaximum(const CProfile& s, int w, CProfile& m)
{
    const int n = s.Size() - w + 1;
    m.Fill(n, 0);
    for (int i = 0; i < n; ++i)
    {
        double best = 0;
        for (int k = 0; k < w; ++k)
            best = std::max(best, s.At(i + k));
        m.At(i) = best;
    }
}

struct Edges
{
    int left = -1;
    int right = -1;
};

// Walking out from o on both sides, the first index on each side holding at
// least `level`; -1 for a side without one before the walk reaches an end.
Edges EdgesAtLevel(const CProfile& m, int o, double level)
{
    const int last = m.Size() - 1;
    Edges e;
    for (int k = 1;; ++k)
    {
        const int l = o - k;
        const int r = o + k;
        if (e.left < 0 && l >= 0 && m.At(l) >= level)
            e.left = l;
        if (e.right < 0 && r <= last && m.At(r) >= level)
            e.right = r;
        if ((e.left >= 0 && e.right >= 0) || l <= 0 || r >= last)
            return e;
    }
}

// Weighted mean of the positions and their weighted spread (mean squared or
// mean absolute deviation) over the given indices; false with no weight.
bool WeightedSpread(const CProfile& weights, const CProfile& positions, int from, int to,
                    bool absolute, double& spread)
{
    double w = 0, wp = 0;
    for (int i = from; i <= to; ++i)
    {
        w += weights.At(i);
        wp += weights.At(i) * positions.At(i);
    }
    if (!(w > 0))
        return false;
    const double mean = wp / w;
    double d = 0;
    for (int i = from; i <= to; ++i)
    {
        const double deviation = positions.At(i) - mean;
        d += weights.At(i) * (absolute ? std::fabs(deviation) : deviation * deviation);
    }
    spread = d / w;
    return true;
}

} // namespace

bool AlgSoicCor::BuildMaxProfiles()
{
    const int w = static_cast<int>(band_) - ValleyWidth();
    if (w <= 1)
        return false;
    RunningMaximum(profiles_.score1, w, profiles_.max1);
    if (areaMode_ >= 2)
        RunningMaximum(profiles_.score2, w, profiles_.max2);
    return true;
}

bool AlgSoicCor::LocateValley(const CProfile& m, double& r1, double& r2) const
{
    const int a = ValleyWidth();
    const int c = (body_ - leadLength_ - a - gap_) / 2;
    const int n = m.Size();
    if (n / 2 < c || n - 1 < n / 2 + c)
        return false;
    int o = n / 2 - c;
    for (int i = o + 1; i <= n / 2 + c - 1; ++i)
        if (m.At(i) < m.At(o))
            o = i;
    const double bottom = m.At(o);
    // Raise the level until the valley is wider than 2a (or runs out of
    // the profile).
    const auto edgesAt = [&](int level)
    {
        Edges e = EdgesAtLevel(m, o, bottom + level);
        if (e.left < 0 || e.right < 0)
            e = Edges{0, n - 1};
        return e;
    };
    int level = 1;
    for (; level <= 260; ++level)
    {
        const Edges e = edgesAt(level);
        if (e.right - e.left > 2 * a)
            break;
    }
    level = std::min(level, 260);
    if (level == 1)
        return false;
    const int j = 2 * level / 3;
    const double target = bottom + j;
    const Edges e = edgesAt(j);
    double left = e.left;
    double right = e.right;
    const double stepLeft = std::fabs(m.At(e.left) - m.At(e.left + 1));
    if (stepLeft != 0)
        left += std::fabs(m.At(e.left) - target) / stepLeft;
    const double stepRight = std::fabs(m.At(e.right) - m.At(e.right - 1));
    if (stepRight != 0)
        right -= std::fabs(m.At(e.right) - target) / stepRight;
    r1 = left;
    r2 = gap_ + (static_cast<int>(band_) - a) + right - 1;
    return true;
}

bool AlgSoicCor::LocateRowsFlexible()
{
    double r1 = 0, r2 = 0, r3 = 0, r4 = 0;
    if (!LocateValley(profiles_.max1, r1, r2))
        return false;
    if (areaMode_ >= 2 && !LocateValley(profiles_.max2, r3, r4))
        return false;
    edges_ = {r1, r2, r3, r4};
    return true;
}

bool AlgSoicCor::BandOn(const CProfile& scores, CProfileAnalyser& analyser) const
{
    analyser.SetProfile(&scores);
    analyser.ClearResults();
    const int n = scores.Size();
    const int width = static_cast<int>(band_);
    const int start = std::max(0, n / 2 - width - sideWidth_ + 2);
    const int end = std::min(n - 1, n / 2 + width + sideWidth_ - 2);
    // No placement of the band and its sides between start and end.
    if (width < 0 || static_cast<long long>(end) - start - width - 2LL * sideWidth_ + 2 < 1)
        return false;
    return analyser.BandContrast(width, sideWidth_, start, end, true) != -1 &&
           !analyser.MatchPositions().empty();
}

bool AlgSoicCor::LocateRowsByBand()
{
    bandRun_ = true;
    bool found = BandOn(profiles_.score1, profiles_.band1);
    if (areaMode_ >= 2)
        found = BandOn(profiles_.score2, profiles_.band2) && found;
    return found;
}

void AlgSoicCor::RowsFromBand()
{
    const double r1 = profiles_.band1.FirstPeak() - band_ / 2;
    edges_[0] = r1;
    edges_[1] = gap_ + r1 + band_;
    if (areaMode_ >= 2)
    {
        const double r3 = profiles_.band2.FirstPeak() - band_ / 2;
        edges_[2] = r3;
        edges_[3] = gap_ + r3 + band_;
    }
}

int AlgSoicCor::ComputeRobustness()
{
    const bool halves = areaMode_ >= 2;
    // Peaks beside the valley against its mean, in its deviations.
    const auto contrast = [&](const CProfile& s, double rowStart, double rowEnd, double& out)
    {
        const int i1 = static_cast<int>(rowStart);
        const int i2 = static_cast<int>(rowEnd - gap_);
        if (!(rowStart >= 6) || !(s.Size() > rowEnd - gap_ + 7))
            return false;
        double p1 = 0, p2 = 0;
        for (int k = 0; k <= 5; ++k)
        {
            p1 = std::max(p1, s.At(i1 - k));
            p2 = std::max(p2, s.At(i2 + 1 + k));
        }
        int count = 0;
        double sum = 0, squares = 0;
        for (int i = i1 + 3; i < i2 - 3; ++i)
        {
            sum += s.At(i);
            squares += s.At(i) * s.At(i);
            ++count;
        }
        if (count == 0)
            return false;
        const double mean = sum / count;
        const double variance = squares / count - mean * mean;
        if (!(variance > 0))
            return false;
        out = ((p1 + p2) / 2 - mean) / std::sqrt(variance);
        return true;
    };
    double r = 0;
    if (!contrast(profiles_.score1, edges_[0], edges_[1], r))
        return -1;
    if (halves)
    {
        double r2 = 0;
        if (!contrast(profiles_.score2, edges_[2], edges_[3], r2))
            return -1;
        r = (r + r2) / 2;
    }
    // The along positions of the lines at each row edge should agree: their
    // spread against the pitch lowers the coefficient.
    const int w = BandProfileWidth();
    const auto spreads = [&](const CProfile& s, const CProfile& p, double rowStart, double rowEnd,
                             double& d1, double& d2)
    {
        const int i1 = static_cast<int>(rowStart);
        const int i2 = static_cast<int>(rowEnd - gap_);
        const int from1 = std::max(1, i1 - w + 1);
        const int to2 = std::min(s.Size() - 1, i2 + w - 1);
        return WeightedSpread(s, p, from1, i1, halves, d1) &&
               WeightedSpread(s, p, i2, to2, halves, d2);
    };
    if (!(pitch_ > 0))
        return -1;
    double d1 = 0, d2 = 0, d3 = 0, d4 = 0;
    if (!spreads(profiles_.score1, profiles_.position1, edges_[0], edges_[1], d1, d2))
        return -1;
    if (halves)
    {
        if (!spreads(profiles_.score2, profiles_.position2, edges_[2], edges_[3], d3, d4))
            return -1;
        r *= 1 - (d1 + d2 + d3 + d4) / (4 * pitch_);
    }
    else
        r *= 1 - (d1 + d2) / (2 * pitch_);
    robustness_ = r;
    return 0;
}
