// Lead location and skew of the SOIC correlation search: the rows' across
// outputs from their edges, a comb matched along a band beside each row's
// inner edge for the along outputs, and the skew angle from the two rows'
// along positions (and in the half-row modes the tilt of each row).

#include "engine/components/soic/AlgSoicCor.h"
#include "engine/components/soic/SoicLog.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <memory>

namespace
{

// Turns pixels into whole hundredths, cut towards zero: 12.349 gives 1234. Converting NaN or a
// value beyond int is undefined in C++, so NaN becomes 0 and large values stop at the int limits.
int ToHundredths(double pixels)
{
    const double v = pixels * 100;
    if (!(v == v))
        return 0;
    return static_cast<int>(
        std::clamp(v, static_cast<double>(INT_MIN), static_cast<double>(INT_MAX)));
}

// 180 / 3.14159; used just for the 10 degree comparison, where the rounding hardly counts.
constexpr double kDegreesPerRadian = 57.29582790879778;

// asin(argument); false for an argument outside -1 .. 1 (no angle).
bool ArcSine(double argument, double& angle)
{
    // Written as a negated range so that NaN, which fails both comparisons, is refused too.
    if (!(argument >= -1 && argument <= 1))
        return false;
    angle = std::asin(argument);
    return true;
}

} // namespace

// Reads a line beside the row's inner edge and returns the comb's position counted from the start
// of the row's first area. span receives the distance between the two combs, or 0 when a template
// is used.
double AlgSoicCor::MatchRow(const CImage* image, int row, int& span) const
{
    const bool halves = areaMode_ >= 2;
    const std::size_t r = static_cast<std::size_t>(row);
    // Each row's own lead count (also in the half-row modes, where a comb
    // pair spaced for row 1 would not fit a row 2 of another count).
    const int n = leads_[r];
    const int w = BandProfileWidth();
    // Row 1's band ends at its inner edge, row 2's starts at it.
    const int shift = row == 0 ? -(w / 2) : w / 2;
    // edges_ holds rows 1 and 2 of the first half at 0 and 1, of the second half at 2 and 3. With
    // two different edges the line runs at a slant and follows a tilted row.
    const double firstEdge = edges_[row == 0 ? 0 : 1];
    const double secondEdge = halves ? edges_[row == 0 ? 2 : 3] : firstEdge;
    const int origin = areas_[0].acrossStart;
    const int across0 = static_cast<int>(origin + firstEdge + shift);
    const int across1 = static_cast<int>(origin + secondEdge + shift);
    const int a0 = areas_[static_cast<std::size_t>(FirstHalfArea(row))].alongStart - extension_;
    int a1 = areas_[static_cast<std::size_t>(SecondHalfArea(row))].alongEnd + extension_;
    // Computed in long long so the difference cannot overflow. The cut is made at the far end, so
    // positions still count from a0.
    if (static_cast<long long>(a1) - a0 + 1 > kMaxLineSamples)
    {
        kSoicLog.Line("LocateLeadsAlong", "row %d: line of %lld samples cut to %d", row + 1,
                      static_cast<long long>(a1) - a0 + 1, kMaxLineSamples);
        a1 = a0 + kMaxLineSamples - 1;
    }
    const auto line = std::make_unique<CProfile>();
    ReadLine(image, across0, a0, across1, a1, w, *line);
    const auto analyser = std::make_unique<CProfileAnalyser>(line.get());
    if (halves ? n > 5 : n - skips_[r] > 5)
    {
        // The distance from the middle of the first three leads to that of the last three: 8 leads
        // at 12.5 give 62.5, cut to 62.
        span = static_cast<int>(std::clamp((n - 3) * pitch_, 0.0, double{kMaxLineSamples}));
        analyser->MatchLeadComb(leadWidth_, toothMargin_, pitch_, 3, span, CProfileAnalyser::Band,
                                false);
    }
    else if (halves)
    {
        // (n + 1) / 2 is an integer division: 4 leads give 2 pitches and 5 leads give 3.
        span = static_cast<int>(
            std::lround(std::clamp((n + 1) / 2 * pitch_, 0.0, double{kMaxLineSamples})));
        analyser->MatchLeadComb(leadWidth_, toothMargin_, pitch_, 2, span, CProfileAnalyser::Band,
                                false);
    }
    else
    {
        span = 0;
        const auto templ = std::make_unique<CProfile>();
        MakeRowTemplate(row, *templ);
        analyser->CorrelateTemplate(*templ);
    }
    // The line began extension_ samples before the area, so that lead-in is taken off.
    return analyser->FirstPeak() - extension_;
}

void AlgSoicCor::LocateLeadsAlong(const CImage* image)
{
    const double half = leadLength_ / 2.0;
    if (areaMode_ <= 1)
    {
        // The edges are the inner ones, so half a lead outwards gives the lead centres: edge 40
        // with length 10 gives 3500.
        outRow1_ = ToHundredths(edges_[0] - half);
        outRow2_ = ToHundredths(edges_[1] + half);
    }
    else
    {
        outRow1_ = ToHundredths(((edges_[0] - half) + (edges_[2] - half)) / 2);
        outRow2_ = ToHundredths((leadLength_ + edges_[1] + edges_[3]) / 2);
    }
    // The same half length is taken off both rows, so it cancels in the difference that
    // ComputeSkewAngle uses.
    const double halfRow = (leads_[0] - 1) * pitch_ / 2;
    std::array<double, 2> t{};
    std::array<int, 2> span{};
    for (int row = 0; row < 2; ++row)
        t[static_cast<std::size_t>(row)] =
            MatchRow(image, row, span[static_cast<std::size_t>(row)]);
    const auto along = [&](int row)
    {
        const int start = areas_[static_cast<std::size_t>(FirstHalfArea(row))].alongStart;
        return ToHundredths(start - AlongStart() + t[static_cast<std::size_t>(row)] - halfRow);
    };
    outAlong1_ = along(0);
    outAlong2_ = along(1);
    if (areaMode_ <= 1)
        combs_ = {t[0], t[1], 0, 0};
    else
        combs_ = {t[0] - span[0] / 2.0, t[0] + span[0] / 2.0, t[1] - span[1] / 2.0,
                  t[1] + span[1] / 2.0};
    leadsLocated_ = true;
}

bool AlgSoicCor::ComputeSkewAngle()
{
    angle_ = 0;
    // The distance between the two sampled bands. Edges 40 and 100, length 10 and band 6 give rows
    // 3500 and 10500, so d = -400 + 7000 = 6600, or 60 + 6 pixels.
    const double d = (BandProfileWidth() - leadLength_) * 100.0 + outRow2_ - outRow1_;
    double main = 0;
    if (d != 0)
    {
        const double along = verticalRows_ ? static_cast<double>(outAlong1_) - outAlong2_
                                           : static_cast<double>(outAlong2_) - outAlong1_;
        // The absolute value leaves the sign to the along difference: 330 over 6600 is 0.05, about
        // 2.9 degrees.
        if (!ArcSine(along / std::fabs(d), main))
        {
            kSoicLog.Line("ComputeSkewAngle",
                          "rows %d and %d (x100) apart along, %.0f across: skew not measured",
                          outAlong1_, outAlong2_, d);
            return false;
        }
    }
    angle_ = main;
    if (areaMode_ <= 1)
        return true;
    // Each row's tilt between its halves, from its edges and comb distance.
    const auto tilt =
        [&](double firstEdge, double secondEdge, double comb1, double comb2, double& a)
    {
        a = 0;
        const double distance = std::fabs(comb2 - comb1);
        // Coinciding combs count as no tilt, which also avoids dividing by zero.
        if (distance == 0)
            return true;
        const double across = verticalRows_ ? secondEdge - firstEdge : firstEdge - secondEdge;
        return ArcSine(across / distance, a);
    };
    double a1 = 0, a2 = 0;
    if (!tilt(edges_[0], edges_[2], combs_[0], combs_[1], a1) ||
        !tilt(edges_[1], edges_[3], combs_[2], combs_[3], a2))
    {
        // angle_ already holds the main angle and must be cleared before failure is reported.
        angle_ = 0;
        kSoicLog.Line("ComputeSkewAngle",
                      "row edges %.2f / %.2f and %.2f / %.2f too far apart for their combs: "
                      "skew not measured",
                      edges_[0], edges_[2], edges_[1], edges_[3]);
        return false;
    }
    // The main angle counts twice, the row tilts once each: 0.02, 0.04 and main 0.05 give 0.16 / 4
    // = 0.04. If a tilt is 10 degrees or more away, the main angle stands alone.
    if (std::fabs(a1 - main) * kDegreesPerRadian < 10 &&
        std::fabs(a2 - main) * kDegreesPerRadian < 10)
        angle_ = (a1 + a2 + 2 * main) / 4;
    return true;
}
