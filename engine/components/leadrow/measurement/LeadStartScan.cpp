// Where the leads begin across the row: a comb of bright leads is
// correlated with every image line of each window, parallel to the row,
// counted from the scan edge; the lead start is the first line whose score
// rises above two thirds of the way from the lowest to the highest mean
// score.

#include "engine/components/leadrow/measurement/LeadRowMeasurement.h"

#include "engine/image/legacy/profiles/ProfileAnalyser.h"

#include <algorithm>
#include <array>

namespace
{

constexpr int kLeadLevel = 255;
// The averaged scores serve only to set the threshold; the lead start itself is looked up in the
// scores before averaging.
constexpr int kRunningLines = 8;
constexpr double kOneThird = 0.3333333333333333;
constexpr double kTwoThirds = 0.6666666666666666;

int WindowCount(int mode)
{
    return mode == 0 ? 1 : mode == 1 ? 2 : 3;
}

} // namespace

// Needs the global pitch, the mode and the windows to be set. It leaves one score profile per
// window in scoreProfiles_, where FindLeadStart picks them up.
void CLeadRowMeasurement::ScanLeadStart()
{
    const double p = globalPitch_;
    const int leads = mode_ == 0 ? leads_ : 3;
    // Bright leads of the lead width, the comb margin before the first.
    CProfile comb;
    // Three leads of width 6 at pitch 12.5 with a margin of 4 make 25 + 8 + 6 = 39 samples. The
    // leads begin at 4, 16 and 29, the fraction of 16.5 being dropped, and 4 dark samples follow
    // the last one.
    comb.Fill(static_cast<int>((leads - 1) * p + 2 * combMargin_ + leadWidth_), 0);
    for (int i = 0; i < leads; ++i)
    {
        const int first = static_cast<int>(i * p + combMargin_);
        for (int k = std::max(0, -first); k < leadWidth_ && first + k < comb.Size(); ++k)
            comb.At(first + k) = kLeadLevel;
    }

    const int windows = WindowCount(mode_);
    std::array<double, kProfileCapacity> scores{};
    CProfile line;
    for (int w = 0; w < windows; ++w)
    {
        const Window& window = windows_[static_cast<std::size_t>(w)];
        CProfileAnalyser analyser(&line);
        // An inverted window yields no lines, and the upper limit keeps the writes inside the
        // scores array.
        const int lines =
            std::clamp(RowAlongX() ? window.yEnd - window.yStart : window.xEnd - window.xStart, 0,
                       kProfileCapacity);
        for (int j = 0; j < lines; ++j)
        {
            switch (orientation_)
            {
            case 0:
            case 1:
            {
                const int y = orientation_ == 0 ? window.yEnd - j : window.yStart + j;
                // The sampled line runs 5 pixels past the window at both ends, so the comb's
                // margin of 4 still fits around a lead that lies at the window's edge.
                line.SampleImageLine(image_.get(), window.xStart - scanOverhang_, y,
                                     window.xEnd + scanOverhang_, y, 1);
                break;
            }
            default:
            {
                const int x = orientation_ == 2 ? window.xStart + j : window.xEnd - j;
                line.SampleImageLine(image_.get(), x, window.yStart - scanOverhang_, x,
                                     window.yEnd + scanOverhang_, 1);
                break;
            }
            }
            analyser.SetProfile(&line);
            scores[static_cast<std::size_t>(j)] = analyser.CorrelateCoarseToFine(comb, 2);
        }
        auto profile = std::make_unique<CProfile>();
        profile->SetFromDoubles(scores.data(), lines).Smooth();
        scoreProfiles_[static_cast<std::size_t>(w)] = std::move(profile);
    }

    // All windows normalised together to 0..255.
    bool any = false;
    double lowest = 0;
    for (int w = 0; w < windows; ++w)
    {
        const CProfile& s = *scoreProfiles_[static_cast<std::size_t>(w)];
        if (s.Size() == 0)
            continue;
        double position = 0;
        const double low = s.Min(position);
        // The first non-empty window sets the minimum outright; otherwise the initial 0 would win
        // over scores that are all positive.
        lowest = any ? std::min(lowest, low) : low;
        any = true;
    }
    // With no scores the profiles stay empty, and FindLeadStart then sets the lead starts to 0.
    if (!any)
        return;
    double highest = 0;
    for (int w = 0; w < windows; ++w)
    {
        CProfile& s = *scoreProfiles_[static_cast<std::size_t>(w)];
        if (s.Size() == 0)
            continue;
        // Subtracting first makes the highest value the full range. Scores from -20 to 80 become 0
        // to 100, and the scaling below then takes 100 to 255.
        s.Subtract(lowest);
        double position = 0;
        highest = std::max(highest, s.Max(position));
    }
    for (int w = 0; w < windows; ++w)
    {
        CProfile& s = *scoreProfiles_[static_cast<std::size_t>(w)];
        s.Multiply(255);
        s.Divide(highest);
    }
}

void CLeadRowMeasurement::FindLeadStart()
{
    for (int w = 0; w < WindowCount(mode_); ++w)
    {
        const auto at = static_cast<std::size_t>(w);
        if (!scoreProfiles_[at])
            continue;
        const CProfile& s = *scoreProfiles_[at];
        const int m = s.Size();
        CProfile running;
        // One mean for each full group of 8 neighbouring lines: 100 lines give 93 means, fewer
        // than 8 lines give none.
        running.Fill(std::max(m - kRunningLines + 1, 0), 0);
        for (int i = 0; i < running.Size(); ++i)
        {
            double sum = 0;
            for (int k = 0; k < kRunningLines; ++k)
                sum += s.At(i + k);
            running.At(i) = sum / kRunningLines;
        }
        double position = 0;
        // Running means from 30 to 210 put the threshold at 10 + 140 = 150. Taking the extremes
        // from means keeps a single outlying line from setting it.
        const double threshold =
            running.Min(position) * kOneThird + running.Max(position) * kTwoThirds;
        // When no score rises above the threshold, the start stays at the number of lines scanned.
        int start = m;
        for (int i = 0; i < m; ++i)
            if (s.At(i) > threshold)
            {
                start = i;
                break;
            }
        leadStart_[at] = start;
    }
}

void CLeadRowMeasurement::StraightenLeadStart()
{
    // Left, middle, right: windows 1, 3 and 2.
    const double values[3] = {leadStart_[0], leadStart_[2], leadStart_[1]};
    CProfile starts;
    starts.SetFromDoubles(values, 3);
    double slope = 0, intercept = 0;
    starts.FitLine(slope, intercept);
    leadStart_[0] = intercept;
    leadStart_[2] = intercept + slope;
    leadStart_[1] = intercept + 2 * slope;
}
