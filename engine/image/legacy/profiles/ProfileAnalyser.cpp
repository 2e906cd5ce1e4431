// Edges, band contrast and template correlation of CProfileAnalyser.

#include "engine/image/legacy/profiles/ProfileAnalyser.h"

#include "engine/image/display/BaseDisplay.h"
#include "engine/image/display/DisplayApi.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace
{

// Measures edges, band contrast and template matches on the grey-level signal that input_ points
// to, with a null input handled as an empty one. The edge search works on first and second
// differences and stores the position and strength of the one edge it finds. Band contrast and the
// full correlations write one score per placement into score_, take its maximum and record the
// centre of the winning window. Since score_ outlives the call, an adding correlation builds on
// the scores left there before. The coarse-to-fine search keeps its scores local and leaves score_
// as it was.
const CProfile& EmptyProfile()
{
    static const CProfile empty;
    return empty;
}

// trunc(value) held to the range of int (not a number gives 0).
int TruncToInt(double value)
{
    // Not a number is the one value unequal to itself. It must be sorted out before the clamp,
    // which would hand it on to the cast, where the result is undefined.
    if (!(value == value))
        return 0;
    return static_cast<int>(
        std::clamp(value, static_cast<double>(INT_MIN), static_cast<double>(INT_MAX)));
}

int ClampToInt(long long value)
{
    return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

struct TemplateSums
{
    double sum = 0;
    double squares = 0;
};

// step must be at least 1 and the same as the one given to CorrelationAtStep, because the
// correlation formula needs both sums over exactly the samples it multiplies.
TemplateSums SumsOf(const CProfile& templ, int step)
{
    TemplateSums sums;
    for (int i = 0; i < templ.Size(); i += step)
    {
        const double t = templ.At(i);
        sums.sum += t;
        sums.squares += t * t;
    }
    return sums;
}

} // namespace

void CProfileAnalyser::ClearResults()
{
    edgePositions_.clear();
    edgeStrengths_.clear();
    matchPositions_.clear();
    matchScores_.clear();
}

void CProfileAnalyser::RecordMatch(double position, double score)
{
    matchPositions_.push_back(position);
    matchScores_.push_back(score);
}

double CProfileAnalyser::FirstPeak() const
{
    return matchPositions_.empty() ? 0 : matchPositions_.front();
}

double CProfileAnalyser::FindNextEdge(int polarity, int start, int threshold)
{
    ClearResults();
    const CProfile& in = input_ != nullptr ? *input_ : EmptyProfile();
    const int n = in.Size();
    if (n == 0 || polarity < Rising || polarity > Either)
        return -1;
    if (threshold < 1)
    {
        double position = 0;
        // Truncated to int: levels from 0 to 100 give 25, and a range below 4 gives 0.
        threshold = TruncToInt((in.Max(position) - in.Min(position)) / 4);
    }
    CProfile d1;
    CProfile d2;
    in.Derivative(&d1);
    d1.Derivative(&d2);
    // The loop stops at n - 2 because each step looks at the pair i and i + 1. To walk on to a
    // further edge, call again with a start above this i, as the same start finds the same
    // crossing.
    for (int i = std::max(start, 0); i < n - 1; ++i)
    {
        const double a = d1.At(i), b = d1.At(i + 1);
        const double c = d2.At(i), d = d2.At(i + 1);
        const bool risingCrossing = c > 0 && d <= 0 && std::max(a, b) >= threshold;
        const bool fallingCrossing = c < 0 && d >= 0 && std::min(a, b) <= -threshold;
        double strength = 0;
        if (polarity == Rising && risingCrossing)
            strength = std::max(a, b);
        else if (polarity == Falling && fallingCrossing)
            strength = std::fabs(std::min(a, b));
        else if (polarity == Either && (risingCrossing || fallingCrossing))
            strength = std::max(std::fabs(a), std::fabs(b));
        else
            continue;
        // Linear interpolation of the zero between c and d; c is never 0 here, so the divisor
        // isn't either. Samples 0, 0, 0, 100, 100, 100 give first differences 0, 0, 100, 100, 0, 0
        // and second differences 0, 100, 100, -100, -100, 0, hence i = 2 and position 2 + 100 /
        // 200 = 2.5.
        const double position = i + std::fabs(c) / (std::fabs(c) + std::fabs(d));
        edgePositions_.push_back(position);
        edgeStrengths_.push_back(strength);
        return position;
    }
    return -1;
}

double CProfileAnalyser::BandContrast(int centreWidth, int sideWidth, int start, int end, bool dark)
{
    const CProfile& in = input_ != nullptr ? *input_ : EmptyProfile();
    const int n = in.Size();
    start = std::max(start, 0);
    end = std::min(end, n - 1);
    // Negative side bands count as none before the placements are counted,
    // so that no window reaches beyond `end`.
    sideWidth = std::max(sideWidth, 0);
    const long long window = static_cast<long long>(centreWidth) + 2LL * sideWidth;
    if (centreWidth < 0 || window < 1 || window >= n)
        return -1;
    const int w = static_cast<int>(window);
    // Both ends are inclusive: start 0, end 9 and w 4 allow the window starts 0 to 6, which is 9 -
    // 0 - 4 + 2 = 7.
    const int placements = end - start - w + 2;

    ClearResults();
    score_.Fill(placements, 0);
    if (placements >= 1)
    {
        const double* x = in.Samples();
        const int s = sideWidth;
        const int c = centreWidth;
        double left = 0, centre = 0, right = 0;
        for (int i = 0; i < s; ++i)
        {
            left += x[start + i];
            right += x[start + s + c + i];
        }
        for (int i = 0; i < c; ++i)
            centre += x[start + s + i];
        for (int j = 0;; ++j)
        {
            const double sides = left + right;
            // Sums are compared, not means, so a flat non-zero profile scores 0 only when
            // centreWidth is twice sideWidth.
            score_.At(j) = dark ? sides - centre : centre - sides;
            // Leaving before the update matters: after the last placement, right would take in the
            // sample at end + 1.
            if (j + 1 == placements)
                break;
            const int first = start + j;
            // Each band drops its first sample and gains the one behind its last, so the cost of a
            // placement does not depend on the widths.
            left += x[first + s] - x[first];
            centre += x[first + s + c] - x[first + s];
            right += x[first + w] - x[first + s + c];
        }
    }
    double position = 0;
    const double best = score_.Max(position);
    // Turns the window's first sample into its centre: start 10, best placement 3 and w 4 cover
    // samples 13 to 16 and give 14.5.
    RecordMatch(start + position + (w - 1) / 2.0, best);
    return best;
}

double CProfileAnalyser::CorrelationAt(const CProfile& templ, int offset, double sumT,
                                       double sumTT) const
{
    return CorrelationAtStep(templ, offset, sumT, sumTT, 1);
}

double CProfileAnalyser::CorrelationAtStep(const CProfile& templ, int offset, double sumT,
                                           double sumTT, int step) const
{
    const CProfile& in = input_ != nullptr ? *input_ : EmptyProfile();
    const int n = templ.Size();
    // A template reaching even partly outside the input scores 0. The sum is widened because
    // offset may lie close to the largest int.
    if (offset < 0 || static_cast<long long>(offset) + n > in.Size())
        return 0;
    step = std::max(step, 1);
    const double* x = in.Samples() + offset;
    const double* t = templ.Samples();
    double sx = 0, sxx = 0, sxt = 0;
    int used = 0;
    for (int i = 0; i < n; i += step)
    {
        sx += x[i];
        sxx += x[i] * x[i];
        sxt += x[i] * t[i];
        ++used;
    }
    // Squared correlation from raw sums: x = 1, 2, 3 against t = 2, 4, 6 gives 3 * 28 - 6 * 12 =
    // 12 and a denominator of 6 * 24 = 144, so 100. Squaring drops the sign, so the reversed
    // template 6, 4, 2 scores 100 as well.
    const double numerator = used * sxt - sx * sumT;
    double denominator = (used * sxx - sx * sx) * (used * sumTT - sumT * sumT);
    // A constant stretch or template has no variance and a numerator of 0 too; dividing by 1 makes
    // that a score of 0.
    if (denominator == 0)
        denominator = 1;
    return std::fabs(100 * numerator * numerator / denominator);
}

double CProfileAnalyser::ScorePlacements(const CProfile& templ, int start, int placements, bool add)
{
    const TemplateSums sums = SumsOf(templ, 1);
    if (!add)
        score_.Fill(placements, 0);
    // When adding, score_ keeps its earlier size. At() maps an index outside it to sample 0, so
    // without this bound the surplus scores would pile up there.
    const int scored = std::min(placements, score_.Size());
    for (int j = 0; j < scored; ++j)
        score_.At(j) += CorrelationAt(templ, start + j, sums.sum, sums.squares);
    // The maximum runs over the whole of score_, older entries behind the added ones included.
    // Entry j stands for placement start + j, so added runs need the same start to line up.
    double position = 0;
    const double best = score_.Max(position);
    RecordMatch(start + position + (templ.Size() - 1) / 2.0, best);
    return best;
}

double CProfileAnalyser::CorrelateTemplate(const CProfile& templ)
{
    ClearResults();
    const int count = input_ != nullptr ? input_->Size() : 0;
    const int placements = count - templ.Size() + 1;
    if (placements < 2)
        return -1;
    return ScorePlacements(templ, 0, placements, false);
}

double CProfileAnalyser::CorrelateInRange(const CProfile& templ, int start, int end)
{
    return CorrelateRange(templ, start, end, false);
}

double CProfileAnalyser::CorrelateInRangeAdd(const CProfile& templ, int start, int end)
{
    return CorrelateRange(templ, start, end, true);
}

double CProfileAnalyser::CorrelateRange(const CProfile& templ, int start, int end, bool add)
{
    ClearResults();
    const int count = input_ != nullptr ? input_->Size() : 0;
    start = std::max(start, 0);
    end = std::min(end, count - 1);
    // Counted in long long, since a far-off start or end could overflow int before the test below.
    const long long placements = static_cast<long long>(end) - start - templ.Size() + 2;
    if (placements < 2)
        return -1;
    return ScorePlacements(templ, start, static_cast<int>(placements), add);
}

double CProfileAnalyser::CorrelateCoarseToFine(const CProfile& templ, int step)
{
    ClearResults();
    const int count = input_ != nullptr ? input_->Size() : 0;
    const int n = templ.Size();
    const long long last = static_cast<long long>(count) - n + 1; // exclusive
    long long c = std::max(step, 1);
    long long lo = 0;
    long long hi = last;
    int bestPos = 0;
    while (c >= 1)
    {
        lo = std::max(lo, 0LL);
        hi = std::min(hi, last);
        // Every round samples the template at a different spacing, so its sums are taken anew and
        // the best score starts afresh.
        const TemplateSums sums = SumsOf(templ, static_cast<int>(c));
        double best = -100000;
        for (long long m = lo; m < hi; m += c)
        {
            const double s = CorrelationAtStep(templ, static_cast<int>(m), sums.sum, sums.squares,
                                               static_cast<int>(c));
            if (s > best)
            {
                best = s;
                bestPos = static_cast<int>(m);
            }
        }
        // The next round covers one old step to either side, with hi exclusive: a best of 40 at c
        // = 8 leads to 32, 36, 40, 44 and 48 at c = 4. After c = 1 the halving gives 0 and ends
        // the loop.
        lo = bestPos - c;
        hi = bestPos + c + 1;
        c /= 2;
    }
    const TemplateSums sums = SumsOf(templ, 1);
    const double g0 = CorrelationAt(templ, ClampToInt(bestPos - 1LL), sums.sum, sums.squares);
    const double g1 = CorrelationAt(templ, bestPos, sums.sum, sums.squares);
    const double g2 = CorrelationAt(templ, ClampToInt(bestPos + 1LL), sums.sum, sums.squares);
    // A neighbour may lie just outside the last round's range and score higher than bestPos, so
    // all three count.
    const double best = std::max({g0, g1, g2});
    RecordMatch(bestPos + subsample_peak_offset(g0, g1, g2) + (n - 1) / 2.0, best);
    return best;
}

void CProfileAnalyser::DrawEdges(int x, int y, int scale) const
{
    CBaseDisplay* display = get_frame_display();
    if (display == nullptr || scale < 1 || scale > 20)
        return;
    const auto lines = [&](const std::vector<double>& positions, int colour)
    {
        if (positions.empty())
            return;
        display->SetColour(colour);
        for (const double e : positions)
        {
            // x is added before truncation. The marks span y to y + 128, which puts the graph's
            // axis at y + 64 in their middle.
            const int column = TruncToInt(e * scale + x);
            display->DrawLine(column, y, column, y + 128);
        }
    };
    lines(edgePositions_, 5);
    lines(matchPositions_, 4);
    if (input_ != nullptr)
        input_->Draw(x, y, scale);
}
