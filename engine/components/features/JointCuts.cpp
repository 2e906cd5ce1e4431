// The feature finder's cuts of a joint blob that reaches the middle of the
// box: its side slope, and a straight or a slanted cut at its narrowing.

#include "engine/components/features/Feature.h"
#include "engine/components/features/LineView.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

using kyv::components::LineView;

namespace
{

// Least-squares slope of v = k u + e; 0 when the points do not fix one.
double FitSlope(const std::vector<std::array<int, 2>>& points)
{
    double su = 0, sv = 0, suu = 0, suv = 0;
    for (const auto& p : points)
    {
        su += p[0];
        sv += p[1];
        suu += static_cast<double>(p[0]) * p[0];
        suv += static_cast<double>(p[0]) * p[1];
    }
    const double n = static_cast<double>(points.size());
    // 0 for no points, for a single one, or when all share the same u.
    const double denominator = n * suu - su * su;
    return denominator == 0 ? 0 : (n * suv - su * sv) / denominator;
}

} // namespace

namespace kyv::components
{

// sT and sB are the slopes of the blob's two sides in v per u, t and u how often each side touches
// the border. The negated result is the slope of a line across the joint in u per v: a side rising
// 0.2 is met at right angles by u = i - 0.2 v.
double ChooseSideSlope(double sT, double sB, int t, int u, bool turned)
{
    // A side lying along the region's border gives no slope of its own.
    if (turned && (t != 0 || u != 0))
        return t > u ? -sB : -sT;
    if (!turned && t != 0)
        return -sB;
    constexpr double kSteep = 0.577;
    // A side steeper than the limit gives way to the other one. When both are too steep, this
    // first test decides and sB is used.
    if (std::abs(sT) > kSteep)
        return -sB;
    if (std::abs(sB) > kSteep)
        return -sT;
    const bool topPositive = sT >= 0;
    const bool bottomPositive = sB >= 0;
    // With like signs the smaller value is taken: 0.1 and 0.3 give -0.1, -0.3 and -0.1 give 0.3. A
    // slope of 0 counts as positive.
    if (topPositive == bottomPositive)
        return sT <= sB ? -sT : -sB;
    // With opposite signs the steeper side wins, so 0.1 and -0.3 give 0.3. Equal steepness falls
    // through to the positive result.
    if (std::abs(sT) != std::abs(sB))
        return std::abs(sT) > std::abs(sB) ? -sT : -sB;
    return sT < 0 ? -sT : -sB;
}

} // namespace kyv::components

// Fits a line to each side of the blob over the part of the region next to the middle. first and
// last return the blob's end cells as (x, y), which CutSlanted turns back into (u, v). Without a
// blob they stay 0 and so does the slope.
double CFeature::EstimateSideSlope(int pass, std::array<int, 2>& first, std::array<int, 2>& last)
{
    LineView view(labels_, Turned(), w_, h_);
    const int label = selected_.label;
    const int U = view.U();
    const int V = view.V();
    std::array<int, 2> f{}, l{}; // (u, v)
    bool found = false;
    for (int u = 1; u <= U - 1 && !found; ++u)
        for (int v = 1; v <= V - 1 && !found; ++v)
            if (label > 0 && view.At(u, v) == label)
            {
                f = {u, v};
                found = true;
            }
    found = false;
    for (int u = U - 1; u >= 1 && !found; --u)
        for (int v = 1; v <= V - 1 && !found; ++v)
            if (label > 0 && view.At(u, v) == label)
            {
                l = {u, v};
                found = true;
            }
    const auto toXY = [&](const std::array<int, 2>& uv) {
        return Turned() ? uv : std::array<int, 2>{uv[1], uv[0]};
    };
    first = toXY(f);
    last = toXY(l);

    const int n = std::max((l[0] - f[0]) * 3 / 4, 0);
    const int u0 = pass == 1 ? U - n : 0;
    const int u1 = pass == 1 ? U - 1 : n - 1;
    std::vector<std::array<int, 2>> tops, bottoms;
    int t = 0, b = 0;
    for (int u = u0; u <= u1 && label > 0; ++u)
    {
        const int top = view.FindInLine(false, u, label);
        const int bottom = view.FindInLine(true, u, label);
        if (top == 0)
            continue;
        tops.push_back({u, top});
        bottoms.push_back({u, bottom});
        t += top == 1 ? 1 : 0;
        b += bottom == V - 1 ? 1 : 0;
    }
    if (!Turned())
        b = 0; // the second side's border touches are not counted here
    const double sT = FitSlope(tops);
    const double sB = FitSlope(bottoms);
    return kyv::components::ChooseSideSlope(sT, sB, t, b, Turned());
}

// Looks for a neck between the blob's inner end and its outer end. If one is found, the part
// beyond the neck and about a third next to the middle are wiped; otherwise the inner half goes. A
// blob with hi - lo below 2 is left alone.
void CFeature::CutStraight(int pass, int lo, int hi)
{
    LineView view(labels_, Turned(), w_, h_);
    const int label = selected_.label;
    const int g = 2 * (hi - lo) / 3;
    if (g == 0 || label <= 0)
        return;
    const int lastLine = view.U();
    const int lastPosition = view.V();
    int firsts = 0, lasts = 0;
    for (int k = 0; k < 3; ++k)
    {
        // The width at the inner end is averaged over three lines, so one ragged line does not set
        // it.
        const int line = pass == 1 ? hi - k : lo + k;
        firsts += view.FindInLine(false, line, label);
        lasts += view.FindInLine(true, line, label);
    }
    const int nearLo = firsts / 3;
    const int nearHi = lasts / 3;
    const int w0 = nearHi - nearLo;
    const int farLine = pass == 1 ? lo + 1 : hi - 1;
    const int w1 = view.FindInLine(true, farLine, label) - view.FindInLine(false, farLine, label);

    bool neck = false;
    int F = 0;
    // Ends of similar width mean no neck search: with w0 = 20, w1 has to be below 14 or above 26.
    if (w1 < 0.7 * w0 || w1 > 1.3 * w0)
    {
        const int step = pass == 1 ? -1 : 1;
        for (int k = pass == 1 ? hi - g : lo + g; pass == 1 ? k >= lo + 1 : k <= hi - 1; k += step)
        {
            int n = 0;
            for (int v = nearLo; v <= nearHi; ++v)
                n += view.At(k, v) == label ? 1 : 0;
            // A neck is clearly narrower than the inner end but not a mere thread: w0 = 20 and w1
            // = 10 accept counts from 4 to 11.
            if (!(n < 0.6 * w0 && n > (w1 + w0) / 10))
                continue;
            neck = true;
            const int from = pass == 1 ? lo : k;
            const int to = pass == 1 ? k : hi;
            for (int u = from; u <= to; ++u)
                for (int v = 1; v <= lastPosition - 1; ++v)
                    if (view.At(u, v) == label)
                        view(u, v) = 0;
            int r0 = 0, r1 = 0;
            if (pass == 1)
            {
                F = (2 * (hi - k) - 2) / 3;
                r0 = k + 1;
                r1 = k + F + 1;
            }
            else if (Turned())
            {
                F = (2 * (k - lo) + 2) / 3;
                r0 = k - F - 1;
                r1 = hi;
            }
            else
            {
                F = (2 * (k - lo) - 2) / 3;
                r0 = k - F - 1;
                r1 = k - 1;
            }
            r0 = std::max(r0, 0);
            r1 = std::min(r1, lastLine);
            // The limits across the axis are read before the next clearing, because the range r0
            // to r1 reaches into the lines it wipes.
            const int pLo = view.FindExtremeInRange(false, r0, r1, label);
            const int pHi = view.FindExtremeInRange(true, r0, r1, label);
            if (pass == 1)
                view.ClearLines(k + F, lastLine, 0, lastPosition);
            else
                view.ClearLines(0, k - F, 0, lastPosition);
            view.ClearLines(0, lastLine, 0, pLo);
            view.ClearLines(0, lastLine, pHi, lastPosition);
            break;
        }
    }
    if (neck && F != 0)
        return;
    if (pass == 1)
        view.ClearLines(lo + (hi - lo) / 2, lastLine, 0, lastPosition);
    else
        view.ClearLines(0, hi - (hi - lo) / 2, 0, lastPosition);
}

int CFeature::CountOnSlantedLine(double i, double s)
{
    LineView view(labels_, Turned(), w_, h_);
    int count = 0;
    for (int v = 1; v <= view.V() - 1; ++v)
    {
        // Takes one cell for each v, so the count measures the blob's width across the axis even
        // on a tilted line.
        const int u = static_cast<int>(i + s * v);
        if (u > 0 && u < view.U() && view.At(u, v) == selected_.label)
            ++count;
    }
    return count;
}

void CFeature::ClearBetweenLines(double s, double p, double q)
{
    LineView view(labels_, Turned(), w_, h_);
    // The callers may give the two intercepts in either order.
    if (p > q)
        std::swap(p, q);
    for (int v = 0; v <= view.V() - 1; ++v)
    {
        const int from = std::max(1, static_cast<int>(p + s * v));
        // The extra 1 makes up for truncation at the upper line. With s = 0.5, p = 4 and q = 8,
        // line v = 2 is wiped from u = 5 to 10, whatever label it holds.
        const int to = std::min(view.U() - 1, static_cast<int>(q + s * v + 1));
        for (int u = from; u <= to; ++u)
            view(u, v) = 0;
    }
}

// Follows the same plan as CutStraight, with lines u = i + s v in place of straight ones; the
// intercept i takes the role of the line number.
void CFeature::CutSlanted(int pass, double s, std::array<int, 2> first, std::array<int, 2> last)
{
    LineView view(labels_, Turned(), w_, h_);
    const int label = selected_.label;
    if (label <= 0)
        return;
    // To (u, v): u along the axis, v across.
    const auto uv = [&](const std::array<int, 2>& xy) {
        return Turned() ? xy : std::array<int, 2>{xy[1], xy[0]};
    };
    first = uv(first);
    last = uv(last);
    const double iF = first[0] - s * first[1];
    const double iL = last[0] - s * last[1];
    const int x = pass == 2 ? first[0] : last[0];
    const int yTop = view.FindInLine(false, x, label);
    const int yLow = view.FindInLine(true, x, label);

    double base = 0, clearStart = 0;
    int u = 0;
    if (pass == 2)
    {
        // Of the two corners of the blob's inner line, base takes the intercept further into the
        // blob and clearStart the other, so clearing begins at the outer corner. In pass 2 with s
        // = 0.2, u = 10 and corners at v = 5 and 25, base is 9 and clearStart 5.
        base = s >= 0 ? iF : x - s * yLow;
        clearStart = std::min(iF, s >= 0 ? x - s * yLow : x - s * yTop);
        u = static_cast<int>((iL - base) * 2 / 3);
    }
    else
    {
        base = s >= 0 ? x - s * yLow : iL;
        clearStart = std::max(iL, s >= 0 ? x - s * yTop : x - s * yLow);
        u = static_cast<int>((base - iF) * 2 / 3);
    }
    if (u == 0)
        return;
    const int sign = pass == 2 ? 1 : -1;
    const double farBase = pass == 2 ? iL : iF;
    int nearSum = 0, farSum = 0;
    for (int k = 0; k < 3; ++k)
    {
        // Both sets of lines step into the blob, from the inner end and from the outer end.
        nearSum += CountOnSlantedLine(base + sign * k, s);
        farSum += CountOnSlantedLine(farBase - sign * k, s);
    }
    const int nearCount = nearSum / 3;
    const int farCount = farSum / 3;
    bool cutDone = false;
    if (farCount < 0.7 * nearCount || farCount > 1.3 * nearCount)
    {
        // The search starts two thirds of the way from base and moves to the outer end, so a
        // narrowing near the middle is passed over.
        for (int i = static_cast<int>(base + sign * u); pass == 2 ? i < iL : i > iF; i += sign)
        {
            const int n = CountOnSlantedLine(i, s);
            if (!(n < 0.6 * nearCount && n > (nearCount + farCount) / 10))
                continue;
            int t = 0;
            if (pass == 2)
            {
                // With iF = 0, iL = 30 and a neck at 24, t is 15: the blob is wiped from the neck
                // outwards and from its inner end to about 15, leaving the stretch between.
                t = static_cast<int>((i - 1 - iF) * 2 / 3);
                ClearBetweenLines(s, i + 1, iL);
                ClearBetweenLines(s, clearStart, iF + t);
            }
            else
            {
                t = static_cast<int>((iL - i - 1) * 2 / 3);
                ClearBetweenLines(s, iF, i + 1);
                ClearBetweenLines(s, iL - t, clearStart);
            }
            // A t of 0 does not count as a cut, so the halving below still runs.
            cutDone = t != 0;
            break;
        }
    }
    if (cutDone)
        return;
    // With iF = 4 and iL = 34 both passes cut at intercept 19 and keep the outer half.
    const int half = static_cast<int>((iL - iF) / 2);
    if (pass == 2)
        ClearBetweenLines(s, clearStart, iL - half);
    else
        ClearBetweenLines(s, iF + half, clearStart);
}
