// Lead pitch and row position: the dominant period of a profile along the
// row from its FFT magnitude spectrum, refined by small lead combs placed
// symmetrically about the row's middle; the row placed by a pair of
// three-lead combs on its first and last three leads. Every measured pitch
// passes the plausibility rule against the nominal pitch.

#include "engine/components/leadrow/measurement/LeadRowMeasurement.h"

#include "engine/image/legacy/profiles/FftMisc.h"
#include "engine/image/legacy/profiles/ProfileAnalyser.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace
{

constexpr std::array<int, 5> kFftLengths = {1024, 512, 256, 128, 64};
constexpr int kCombMargin = 4;
constexpr int kBrightLeads = false; // the combs' leads are bright
// A bin near half the peak's frequency carrying this share of the peak means
// the peak was the second harmonic.
constexpr double kHarmonicShare = 0.25;
constexpr double kSecondPeakShare = 0.8;

int Trunc(double value)
{
    if (!(value == value))
        return 0;
    return static_cast<int>(std::clamp(value, -1e9, 1e9));
}

} // namespace

double CLeadRowMeasurement::FftPitch(CProfile& profile) const
{
    const int c = profile.Size();
    int n = 0;
    for (const int length : kFftLengths)
        if (length <= c)
        {
            n = length;
            break;
        }
    if (n == 0)
        return 0;
    profile.Smooth();
    const double* input = profile.Samples() + (c - n) / 2;
    std::array<double, 1024> re{};
    std::array<double, 1024> im{};
    fft_complex(static_cast<unsigned>(n), false, input, nullptr, re.data(), im.data());

    CProfile magnitude;
    magnitude.Fill(n / 2, 0);
    for (int i = 2; i < n / 2; ++i)
        magnitude.At(i) =
            std::sqrt(re[static_cast<std::size_t>(i)] * re[static_cast<std::size_t>(i)] +
                      im[static_cast<std::size_t>(i)] * im[static_cast<std::size_t>(i)]);
    magnitude.Smooth();
    double k = 0;
    const double peak = magnitude.Max(k);
    if (k > 5)
        for (int j = -2; j <= 2; ++j)
        {
            const int bin = j + static_cast<int>(k / 2);
            if ((peak - magnitude.At(bin)) / peak < kHarmonicShare)
            {
                k /= 2;
                break;
            }
        }
    // A flat spectrum has its peak at bin 0: no period (which the
    // plausibility rule replaces by the nominal pitch).
    return k > 0 ? n / k : 0;
}

double CLeadRowMeasurement::GlobalPitch()
{
    CProfile profile;
    if (RowAlongX())
    {
        const int y = (y0_ + y1_) / 2;
        profile.ReadImageLine(image_.get(), x0_, y, x1_, y, y1_ - y0_ - 1);
    }
    else
    {
        const int x = (x0_ + x1_) / 2;
        profile.ReadImageLine(image_.get(), x, y0_, x, y1_, x1_ - x0_ - 1);
    }
    globalPitch_ = PlausiblePitch(FftPitch(profile));
    return globalPitch_;
}

double CLeadRowMeasurement::RefinePitch(const CProfile& profile, double a) const
{
    if (mode_ == 0)
        return a;
    const int c = profile.Size();
    const int w = leadWidth_;
    CProfileAnalyser analyser(&profile);
    const int k = leads_ % 2 != 0 ? 3 : 4;
    const int r = Trunc(((k - 1) * a + 2 * kCombMargin + w + w + a) / 2);
    analyser.MatchLeadCombInRange(w, kCombMargin, a, k, CProfileAnalyser::SmoothBand, kBrightLeads,
                                  c / 2 - r, c / 2 + r);
    const double centre = analyser.FirstPeak();
    const double d = leads_ % 2 == 0 ? 0.5 : 0;
    const int stepSize = mode_ == 1 ? 1 : 4;
    // Each step moves the side combs outward by at least one pitch: the
    // profile's length bounds the steps.
    for (int b = stepSize, steps = 0; steps < kProfileCapacity; b += stepSize, ++steps)
    {
        const double u = b + d;
        const double v = a * u;
        const int half = Trunc(2 * kCombMargin + 3 * a + 2 * w) / 2;
        const int leftStart = Trunc(centre - v - half);
        const int leftEnd = Trunc(centre - v + half);
        if (leftStart < 1 || leftEnd >= c - 1)
            break;
        analyser.MatchLeadCombInRange(w, kCombMargin, a, 3, CProfileAnalyser::SmoothBand,
                                      kBrightLeads, leftStart, leftEnd);
        const double left = analyser.FirstPeak();
        const int rightStart = Trunc(v + centre - half);
        const int rightEnd = Trunc(centre + v + half);
        if (rightStart < 1 || rightEnd >= c - 1)
            break;
        analyser.MatchLeadCombInRange(w, kCombMargin, a, 3, CProfileAnalyser::SmoothBand,
                                      kBrightLeads, rightStart, rightEnd);
        const double right = analyser.FirstPeak();
        a = PlausiblePitch((right - left) / (2 * u));
    }
    return a;
}

void CLeadRowMeasurement::BandProfile(bool top, CProfile& profile) const
{
    const int h = std::max(top ? topBandWidth_ : bottomBandWidth_, 3);
    const int m = h / 2;
    const auto offset = [&](double t) { return top ? t + m : leadLength_ + t - m; };
    const Window& first = windows_[0];
    const Window& second = mode_ == 0 ? windows_[0] : windows_[1];
    const double u1 = offset(leadStart_[0]);
    const double u2 = mode_ == 0 ? u1 : offset(leadStart_[1]);
    const int across1 = Trunc(AcrossAt(first, u1));
    const int across2 = Trunc(AcrossAt(second, u2));
    if (RowAlongX())
        profile.ReadImageLine(image_.get(), first.xStart, across1,
                              mode_ == 0 ? first.xEnd : second.xEnd, across2, h);
    else
        profile.ReadImageLine(image_.get(), across1, first.yStart, across2,
                              mode_ == 0 ? first.yEnd : second.yEnd, h);
}

int CLeadRowMeasurement::MeasureTopBand()
{
    return MeasureBand(true, BandResult{&topPitch_, &topRowCentre_});
}

int CLeadRowMeasurement::MeasureBottomBand()
{
    return MeasureBand(false, BandResult{&bottomPitch_, &bottomRowCentre_});
}

int CLeadRowMeasurement::MeasureBand(bool top, BandResult result)
{
    CProfile profile;
    BandProfile(top, profile);
    double pitch = PlausiblePitch(FftPitch(profile));
    pitch = PlausiblePitch(RefinePitch(profile, pitch));
    *result.pitch = pitch;

    // Two three-lead combs, one on the first three leads and one on the last
    // three, span samples apart.
    const int span = Trunc((leads_ - 3) * pitch);
    CProfileAnalyser analyser(&profile);
    if (analyser.MatchLeadComb(leadWidth_, kCombMargin, pitch, 3, span,
                               CProfileAnalyser::SmoothBand, kBrightLeads) < 0)
        return 0;
    const double chosen = ChooseRowPeak(analyser.ScoreProfile());
    // The pair's middle lies half the span behind the first comb's centre.
    const int combLength = Trunc(2 * kCombMargin + 2 * pitch + leadWidth_);
    *result.centre = chosen + (combLength - 1) / 2.0 + span / 2.0;
    return 1;
}

double CLeadRowMeasurement::ChooseRowPeak(const CProfile& scores)
{
    double p = 0;
    const double best = scores.Max(p);
    // The main lobe: from the peak down both sides while the scores fall.
    CProfile rest;
    rest.Assign(scores);
    int left = static_cast<int>(std::floor(p));
    while (left > 1 && rest.At(left - 1) < rest.At(left))
        --left;
    int right = static_cast<int>(std::ceil(p));
    while (right < rest.Size() - 1 && rest.At(right + 1) < rest.At(right))
        ++right;
    for (int i = std::max(left, 0); i <= right && i < rest.Size(); ++i)
        rest.At(i) = 0;
    double q = 0;
    const double second = rest.Max(q);
    const double middle = rest.Size() / 2.0;
    return std::fabs(q - middle) < std::fabs(p - middle) && second > kSecondPeakShare * best ? q
                                                                                             : p;
}
