// The synthetic templates of CProfileAnalyser (steps, ramps, bands, tents)
// and the lead combs matched against a profile.

#include "engine/image/legacy/profiles/ProfileAnalyser.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace
{

// Lengths and widths beyond this cannot be held by a profile anyway; holding
// them here keeps the size corrections from overflowing.
constexpr int kLargestSize = 2 * kProfileCapacity;

struct Levels
{
    double background;
    double feature;
};

Levels LevelsFor(bool dark)
{
    return dark ? Levels{255, 0} : Levels{0, 255};
}

// Writes a sample only where the profile has one.
void Put(CProfile& profile, long long i, double value)
{
    if (i >= 0 && i < profile.Size())
        profile.At(static_cast<int>(i)) = value;
}

void SmoothThreeTimes(CProfile& profile)
{
    profile.Smooth().Smooth().Smooth();
}

} // namespace

// Builds the template in the member template_ and returns a pointer to it, so each call replaces
// the result of the one before. The step kinds use length alone; the others centre width samples
// between equal margins.
CProfile* CProfileAnalyser::MakeTemplate(int length, int width, int kind, bool dark)
{
    const Levels level = LevelsFor(dark);
    const double a = level.background;
    const double b = level.feature;
    length = std::clamp(length, -kLargestSize, kLargestSize);
    width = std::clamp(width, -kLargestSize, kLargestSize);
    if (kind == Step || kind == SmoothStep)
    {
        if (length <= 3)
            length = 6;
        // An even length gives both halves of the step the same number of samples: 7 becomes 8.
        if (length % 2 != 0)
            ++length;
    }
    else
    {
        if (kind == Tent ? width <= 2 : width < 1)
            width = 3;
        if (width >= length)
            length = width + 6;
        // Only an even difference can be split into equal margins: width 5 in length 10 becomes
        // length 11, with three samples on either side.
        if ((length - width) % 2 != 0)
            ++length;
    }
    const int s = (length - width) / 2;
    template_.Fill(length, a);
    switch (kind)
    {
    case Step:
    case SmoothStep:
        for (int i = length / 2; i < length; ++i)
            Put(template_, i, b);
        if (kind == SmoothStep)
            SmoothThreeTimes(template_);
        break;
    case Ramp:
        // Dividing by width + 1 keeps the ramp's own samples strictly between the levels: width 3
        // from 0 to 255 gives 63.75, 127.5 and 191.25.
        for (int k = 1; k <= width; ++k)
            Put(template_, s + k - 1, a + k * (b - a) / (width + 1));
        for (int i = s + width; i < length; ++i)
            Put(template_, i, b);
        break;
    case Tent:
    {
        // Both flanks are written together, mirrored about the middle. Width 5 in length 11,
        // rising from 0 to 255, gives 85 170 255 170 85 at samples 3 .. 7; an even width gets two
        // samples at full level.
        const int h = (width - 1) / 2;
        const double d = (b - a) / (h + 1);
        for (int k = 1; k <= h; ++k)
        {
            Put(template_, s + k - 1, a + k * d);
            Put(template_, length - s - k, a + k * d);
        }
        Put(template_, s + h, b);
        if (width % 2 == 0)
            Put(template_, s + h + 1, b);
        break;
    }
    default: // Band, SmoothBand and any other kind
        for (int i = s; i < s + width; ++i)
            Put(template_, i, b);
        if (kind == SmoothBand)
            SmoothThreeTimes(template_);
        break;
    }
    return &template_;
}

// Writes a row of equal leads, pitch apart, into comb. It fails for fewer than two leads, for a
// kind other than Band, SmoothBand or Tent, and for a comb that is not shorter than the input
// profile. With Tent it overwrites template_ through MakeTemplate.
bool CProfileAnalyser::MakeLeadComb(int leadWidth, int margin, double pitch, int leads, int kind,
                                    bool dark, CProfile& comb)
{
    if (leads <= 1 || leads > kProfileCapacity ||
        (kind != Band && kind != SmoothBand && kind != Tent))
        return false;
    const double length = (leads - 1) * pitch + 2.0 * margin + leadWidth;
    const int count = input_ != nullptr ? input_->Size() : 0;
    // The negated form also rejects a pitch that is not a number. Without an input, count is 0 and
    // no length passes.
    if (!(length >= 1 && length < count))
        return false;
    const int n = static_cast<int>(length);
    const Levels level = LevelsFor(dark);
    comb.Fill(n, level.background);
    if (kind == Tent)
    {
        const long long single = 2LL * margin + leadWidth;
        const CProfile& lead =
            *MakeTemplate(static_cast<int>(std::clamp<long long>(single, INT_MIN, INT_MAX)),
                          leadWidth, Tent, dark);
        for (int i = 0; i < std::min(lead.Size(), n); ++i)
            comb.At(i) = lead.At(i);
        const int h =
            static_cast<int>(std::clamp(leadWidth - pitch - 1, 0.0, double{kLargestSize}));
        // Each further lead: the single lead's samples margin + h ..
        // margin + leadWidth - 1, from i pitches on.
        const long long last =
            std::min<long long>(static_cast<long long>(margin) + leadWidth - 1, lead.Size() - 1);
        // At a pitch of leadWidth - 1 or more, h is 0 and the whole lead is copied: width 9,
        // margin 5 and pitch 12 bring samples 5 .. 13 to 17 .. 25 for i = 1.
        for (int i = 1; i < leads; ++i)
        {
            long long from = static_cast<long long>(margin) + h;
            long long to = static_cast<long long>(i * pitch + margin - h);
            if (from < 0)
            {
                to -= from;
                from = 0;
            }
            for (; from <= last; ++from, ++to)
                Put(comb, to, lead.At(static_cast<int>(from)));
        }
        return true;
    }
    for (int i = 0; i < leads; ++i)
    {
        // Each start is computed from the margin and cut to a whole sample on its own, so rounding
        // does not add up: margin 5 and pitch 10.5 give 5, 15 and 26.
        const long long first = static_cast<long long>(margin + i * pitch);
        for (long long k = std::max(0LL, -first); k < leadWidth && first + k < n; ++k)
            Put(comb, first + k, level.feature);
    }
    if (kind == SmoothBand)
        SmoothThreeTimes(comb);
    return true;
}

double CProfileAnalyser::MatchLeadCombInRange(int leadWidth, int margin, double pitch, int leads,
                                              int kind, bool dark, int start, int end)
{
    CProfile comb;
    if (!MakeLeadComb(leadWidth, margin, pitch, leads, kind, dark, comb))
        return -1;
    return CorrelateInRange(comb, start, end);
}

// Looks for two equal combs, span samples apart, by adding their scores and taking the best sum.
double CProfileAnalyser::MatchLeadComb(int leadWidth, int margin, double pitch, int leads, int span,
                                       int kind, bool dark)
{
    CProfile comb;
    if (!MakeLeadComb(leadWidth, margin, pitch, leads, kind, dark, comb))
        return -1;
    // input_ is not null here, as MakeLeadComb fails without one. The wide type keeps the span
    // arithmetic below from overflowing before toInt limits it.
    const long long count = input_->Size();
    const auto toInt = [](long long v)
    { return static_cast<int>(std::clamp<long long>(v, INT_MIN, INT_MAX)); };
    // Scores of the first comb at offset j, then those of the second at
    // j + span added to the same sample.
    if (CorrelateInRange(comb, 0, toInt(count - span - 1)) < 0 ||
        CorrelateInRangeAdd(comb, toInt(span), toInt(count - 1)) < 0)
        return -1;
    double position = 0;
    const double best = score_.Max(position);
    ClearResults();
    // The pair covers offsets position .. position + span + L - 1: its middle
    // is half the span behind the first comb's centre.
    const double centre = position + (comb.Size() - 1) / 2.0 + span / 2.0;
    // Position 20, a comb of 44 samples and span 60 give the centre 20 + 21.5 + 30 = 71.5 and
    // edges at 41.5 and 101.5, the centres of the two combs.
    RecordMatch(centre, best);
    AddEdge(centre - span / 2.0);
    AddEdge(centre + span / 2.0);
    return best;
}
