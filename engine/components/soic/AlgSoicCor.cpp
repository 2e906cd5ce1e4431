// The SOIC correlation search's object: construction, the run, the channel
// choice, the geometry check and the search areas.

#include "engine/components/soic/AlgSoicCor.h"

#include "engine/components/leadrow/measurement/LeadRowMeasurement.h"
#include "engine/components/soic/SoicLog.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace
{

// trunc(value) held to the range of int.
int Trunc(double value)
{
    // Only NaN differs from itself. It would pass through the clamp unchanged, and converting it
    // to int is undefined.
    if (!(value == value))
        return 0;
    // Clamped before the cast, since converting a double outside int is undefined. The cast drops
    // the fraction towards zero, so -2.7 gives -2.
    return static_cast<int>(
        std::clamp(value, static_cast<double>(INT_MIN), static_cast<double>(INT_MAX)));
}

int Hundredths(long long value)
{
    // The product is formed in 64 bits: 30000000 would give 3000000000 and is held at INT_MAX.
    return static_cast<int>(std::clamp<long long>(value * 100, INT_MIN, INT_MAX));
}

// In pitches: how far a half area reaches inwards from the outermost lead of a row with more than
// 6 leads.
constexpr double kEightThirds = 8.0 / 3.0;

} // namespace

AlgSoicCor::AlgSoicCor(int x1, int y1, int x2, int y2, int fastFlag, int orientation,
                       int imageWidth, int imageHeight, unsigned char* plane1,
                       unsigned char* plane2, int leads1, int leads2, int skip1, int skip2,
                       int pitchTenths, int leadLenX, int leadLenY, int bodyLenX, int bodyLenY,
                       int channelSetting, SoicCorrelationProfiles& profiles)
    : x1_(x1), y1_(y1), x2_(x2), y2_(y2),
      display_(fastFlag != 0 ? 0 : 1), leads_{leads1, leads2}, skips_{skip1, skip2},
      pitch_(pitchTenths * 0.1), image1_(std::make_unique<CImage>()),
      image2_(std::make_unique<CImage>()), imageWidth_(imageWidth), imageHeight_(imageHeight),
      verticalRows_((orientation & 1) == 0), profiles_(profiles)
{
    // An even orientation means vertical rows, whose leads point along x. Their length then comes
    // from the X size and their width from the Y size: sizes 20 by 6 give length 20 and width 6.
    // Odd orientations swap the two.
    leadWidth_ = verticalRows_ ? leadLenY : leadLenX;
    leadLength_ = verticalRows_ ? leadLenX : leadLenY;
    body_ = verticalRows_ ? bodyLenX : bodyLenY;
    outRow2_ = Hundredths(body_);
    // The planes' rows are imageWidth bytes apart; a missing plane leaves an
    // empty image, from which every line is empty.
    image1_->AttachRows(imageWidth, imageHeight, plane1, imageWidth, IMAGE_GRAY_8U);
    image2_->AttachRows(imageWidth, imageHeight, plane2, imageWidth, IMAGE_GRAY_8U);
    switch (channelSetting)
    {
    case 1:
    case 2:
        channel_ = channelSetting;
        break;
    case 10:
    case 11:
    case 12:
        // The verbose display with its channel; quiet searches keep red.
        if (display_ == 1)
        {
            // Setting 12 on a displaying search gives the verbose display with channel 2.
            display_ = 2;
            channel_ = channelSetting - 10;
        }
        break;
    default:
        break;
    }
}

AlgSoicCor::~AlgSoicCor() = default;

// Clears what a run reports, so that a run refused for its geometry shows defaults instead of the
// previous part's positions. The robustness, spread and margin are not cleared and carry over from
// run to run.
void AlgSoicCor::ResetRun()
{
    edges_ = {};
    combs_ = {};
    angle_ = 0;
    outRow1_ = 0;
    outRow2_ = Hundredths(body_);
    outAlong1_ = 0;
    outAlong2_ = 0;
    rowsLocated_ = false;
    leadsLocated_ = false;
    bandRun_ = false;
}

// Rows are located before leads, and the flexible search is tried before the band search. The
// return value reports only whether the skew was measured; whether the rows were found is kept
// separately in rowsLocated_.
int AlgSoicCor::Inspect()
{
    kSoicLog.Entering("AlgSoicCor_Inspect");
    ResetRun();
    if (!IsGeometryValid())
    {
        kSoicLog.Exiting("AlgSoicCor_Inspect", "invalid geometry: no search");
        return -1;
    }
    // Must precede the scan, which works on the areas, and the drawing of them.
    SetSearchAreas();
    if (display_ >= 1)
        DrawSearchAreas();
    if (display_ == 2)
        ShowChannelChoice();
    // Channel 1 takes the second plane; channels 0 and 2 both hand over the first.
    const CImage* image = channel_ == 1 ? image2_.get() : image1_.get();
    ScanAreas(image);
    // The flexible search runs only when the profiles could be built. If either step fails, the
    // band search is the fallback.
    const bool flexible = BuildMaxProfiles() && LocateRowsFlexible();
    if (flexible)
        rowsLocated_ = true;
    else if (LocateRowsByBand())
    {
        RowsFromBand();
        rowsLocated_ = true;
    }
    ShowLocationResult(flexible);
    ComputeRobustness();
    if (display_ == 2)
    {
        // Run for the verbose display only. RowsFromBand is not called after it, so the rows
        // already chosen are not replaced by the band result.
        LocateRowsByBand();
        ShowRobustness();
    }
    LocateLeadsAlong(image);
    if (display_ >= 1)
        DrawResults();
    if (display_ == 2)
        DrawRowEdges();
    const bool skewMeasured = ComputeSkewAngle();
    // Comes after the last step that may need the profiles. They belong to the caller's object,
    // which this class only refers to.
    FreeProfiles();
    kSoicLog.Exiting("AlgSoicCor_Inspect");
    return skewMeasured ? 0 : -1;
}

// Silences the display for the three trial runs and restores it after; the chosen channel stays
// set for later runs.
void AlgSoicCor::LearnChannel()
{
    const int saved = display_;
    if (display_ == 1 || display_ == 2)
        display_ = 0;
    ChooseChannel();
    display_ = saved;
    FreeProfiles();
}

// Rates each channel by a full Inspect. The last trial is channel 2, so the positions left in the
// object are from that run whichever channel wins; call Inspect again for the winner's.
void AlgSoicCor::ChooseChannel()
{
    std::array<double, 3> r{};
    for (int channel = 0; channel < 3; ++channel)
    {
        channel_ = channel;
        Inspect();
        // A run that cannot rate its rows keeps the previous coefficient.
        r[static_cast<std::size_t>(channel)] = robustness_;
    }
    // Ties go to the lower channel: 0.5, 0.8, 0.8 picks channel 1, and three equal values pick 0.
    // Channel 2 wins only when it is above both others.
    if (r[0] < r[1] && r[2] <= r[1])
        channel_ = 1;
    else if (r[0] >= r[1] && r[2] <= r[0])
        channel_ = 0;
    else
        channel_ = 2;
}

void AlgSoicCor::FreeProfiles()
{
    profiles_.Free();
}

int AlgSoicCor::GetSlope100() const
{
    // A hundred times the sine, so 0.02 radians gives 2, or -2 for horizontal rows, where the sign
    // is turned.
    const int slope = round_half_down(100 * std::sin(angle_));
    return verticalRows_ ? slope : -slope;
}

bool AlgSoicCor::IsGeometryValid() const
{
    // Counts and sizes below 1 describe no part (bad type data).
    if (leads_[0] < 1 || leads_[1] < 1 || leadWidth_ < 1 || leadLength_ < 1 || body_ < 1)
        return false;
    // Neighbouring leads need a gap between them, so the lead width must stay below the pitch.
    if (leadWidth_ >= pitch_)
        return false;
    // Across the rows the box must hold the body plus one lead length: 100 and 20 need at least
    // 120. The sum is made in 64 bits to avoid overflow.
    if (static_cast<long long>(AcrossEnd()) - AcrossStart() <
        static_cast<long long>(body_) + leadLength_)
        return false;
    // Along the rows the box must be longer than the first row from edge to edge. With 8 leads,
    // pitch 12.7 and width 6 that is 6 + 88.9 = 94.9, so 95 passes.
    return static_cast<double>(AlongEnd()) - AlongStart() > leadWidth_ + pitch_ * (leads_[0] - 1);
}

// Keeps (1 - spread) x (body - lead length) within 4..26 by moving the spread. For a difference of
// 100, a spread of 0.5 gives 50 and is raised to 0.74; for 10, a spread of 0.8 gives 2 and is
// lowered to 0.6. A difference of 0 or less is left alone, as it is the divisor.
void AlgSoicCor::AdjustSpread()
{
    const double r = static_cast<double>(body_) - leadLength_;
    if (r <= 0)
        return;
    if ((1 - spread_) * r > 26)
        spread_ = 1 - 26 / r;
    else if ((1 - spread_) * r < 4)
        spread_ = 1 - 4 / r;
}

void AlgSoicCor::AdjustMargin()
{
    // The smallest margin from the current one up with
    // lead length + margin >= (body - lead length) x (1 - spread) + 8.
    const double needed =
        (static_cast<double>(body_) - leadLength_) * (1 - spread_) + 8 - leadLength_;
    // The margin only ever grows, and it depends on the spread, so AdjustSpread must run first.
    // Body 120, lead length 20 and spread 0.75 need 25 + 8 - 20 = 13; a smaller margin is raised
    // to that.
    if (margin_ < needed)
        margin_ = Trunc(std::ceil(needed));
}

int AlgSoicCor::ValleyWidth() const
{
    // The same product that AdjustSpread bounds, cut to a whole number.
    return Trunc((1 - spread_) * (static_cast<double>(body_) - leadLength_));
}

int AlgSoicCor::BandProfileWidth() const
{
    // Long narrow leads use their width or a third of their length, whichever is larger; other
    // leads use their length. Width 6 and length 30 give 10; width 2 and length 5 give 2, which is
    // raised to 4.
    const int w = leadWidth_ < leadLength_ ? std::max(leadWidth_, leadLength_ / 3) : leadLength_;
    return std::max(4, w);
}

int AlgSoicCor::AreaCount() const
{
    // Indexed by area mode: one shared area, one per row, two halves per row, two shared halves.
    static constexpr std::array<int, 4> kCounts{1, 2, 4, 2};
    return kCounts[static_cast<std::size_t>(areaMode_ & 3)];
}

// In modes 0 and 3 both rows share area 0. In mode 2, vertical rows own areas 0, 1 and 2, 3, while
// horizontal rows own 0, 2 and 1, 3; SecondHalfArea must keep to the same numbering.
int AlgSoicCor::FirstHalfArea(int row) const
{
    if (row == 0)
        return 0;
    switch (areaMode_)
    {
    case 1:
        return 1;
    case 2:
        return verticalRows_ ? 2 : 1;
    default:
        return 0;
    }
}

int AlgSoicCor::SecondHalfArea(int row) const
{
    if (areaMode_ == 2)
    {
        if (row == 0)
            return verticalRows_ ? 1 : 2;
        return 3;
    }
    // Mode 3 shares its second half between the rows. Modes 0 and 1 have no halves, so the full
    // area answers for both.
    return areaMode_ == 3 ? 1 : FirstHalfArea(row);
}

void AlgSoicCor::SetSearchAreas()
{
    AdjustSpread();
    AdjustMargin();
    // The space left between the rows' across ranges, each k wide. Body 120, lead length 20 and
    // margin 13 leave 67; below 0 the ranges would overlap.
    const long long c = static_cast<long long>(body_) - 2LL * leadLength_ - margin_;
    const bool fewLeads = leads_[0] < 4 || leads_[1] < 4;
    const bool shortEqual = c < 0 && leads_[0] == leads_[1];
    // Halves are used only when both rows have at least 4 leads. Areas are shared only when the
    // ranges would overlap and the rows have equal lead counts, because shared areas are sized
    // from the first row alone.
    areaMode_ = fewLeads ? (shortEqual ? 0 : 1) : (shortEqual ? 3 : 2);

    const double a0 = AlongStart(), a1 = AlongEnd();
    const double c0 = AcrossStart(), c1 = AcrossEnd();
    // Areas are centred on the box and reach 1.5 pitches past the outer lead centres, clamped to
    // the box. With centre 100, pitch 10 and 8 leads, h is 35 and the full area runs 50..150.
    const double o = (a0 + a1) / 2;
    const double t = 1.5 * pitch_;
    const double e = kEightThirds * pitch_;
    const double k = (2.0 * leadLength_ + (c1 - c0) + margin_ - static_cast<double>(body_)) / 2;
    const auto h = [&](int row)
    { return (leads_[static_cast<std::size_t>(row)] - 1) * pitch_ / 2; };
    const auto fullStart = [&](int row) { return std::max(a0, o - h(row) - t); };
    const auto fullEnd = [&](int row) { return std::min(a1, o + h(row) + t); };
    const double centre = a0 + (a1 - a0) / 2;
    // In that example the first half ends at 100 - 35 + 26.67, cut to 91, and so takes in the
    // three outer leads at 65, 75 and 85. With 6 leads or fewer the halves meet at the centre.
    const auto firstHalfEnd = [&](int row)
    { return leads_[static_cast<std::size_t>(row)] > 6 ? o - h(row) + e : centre; };
    const auto secondHalfStart = [&](int row)
    { return leads_[static_cast<std::size_t>(row)] > 6 ? o + h(row) - e : centre; };
    const auto area = [](double along0, double along1, double across0, double across1) {
        return Area{Trunc(along0), Trunc(along1), Trunc(across0), Trunc(across1)};
    };

    // Across ranges of the rows' own areas (modes 1 and 2).
    double row1Across0 = c0, row1Across1 = c0 + k, row2Across0 = c1 - k, row2Across1 = c1;
    if (c < 0)
    {
        // Overlapping ranges are replaced by a split at the middle, the second starting one past
        // the first: 0..100 becomes 0..50 and 51..100, which makes the gap below 0.
        const double half = (c1 - c0) / 2;
        row1Across1 = c0 + half;
        row2Across0 = c1 - half + 1;
    }
    areas_ = {};
    switch (areaMode_)
    {
    case 0:
        areas_[0] = area(fullStart(0), fullEnd(0), c0, c1);
        break;
    case 1:
        areas_[0] = area(fullStart(0), fullEnd(0), row1Across0, row1Across1);
        areas_[1] = area(fullStart(1), fullEnd(1), row2Across0, row2Across1);
        break;
    case 2:
        for (int row = 0; row < 2; ++row)
        {
            const double across0 = row == 0 ? row1Across0 : row2Across0;
            const double across1 = row == 0 ? row1Across1 : row2Across1;
            areas_[static_cast<std::size_t>(FirstHalfArea(row))] =
                area(fullStart(row), firstHalfEnd(row), across0, across1);
            areas_[static_cast<std::size_t>(SecondHalfArea(row))] =
                area(secondHalfStart(row), fullEnd(row), across0, across1);
        }
        break;
    default:
        areas_[0] = area(fullStart(0), firstHalfEnd(0), c0, c1);
        areas_[1] = area(secondHalfStart(0), fullEnd(0), c0, c1);
        break;
    }
    // The pixels strictly between the two rows' areas, taken from the truncated limits. Across
    // 0..150 with the sizes above, the ranges are 0..41 and 108..150 and the gap is 66. Shared
    // areas have none.
    gap_ = areaMode_ == 1 || areaMode_ == 2
               ? areas_[static_cast<std::size_t>(FirstHalfArea(1))].acrossStart -
                     areas_[0].acrossEnd - 1
               : 0;
    // Depends on the gap just set: 120 - 66 - 20 = 34 in the same example.
    band_ = static_cast<double>(body_) - gap_ - leadLength_;
}

void AlgSoicCor::CheckLineExtension()
{
    // Every area in use is tested: a line clamped at the image's start would
    // shift the positions measured along it.
    for (int k = 0; k < AreaCount(); ++k)
    {
        const Area& a = areas_[static_cast<std::size_t>(k)];
        // The end may equal the image size but not pass it. A start of 5 with an extension of 8
        // would reach -3 and fails.
        if (static_cast<long long>(a.alongStart) - extension_ < 0 ||
            static_cast<long long>(a.alongEnd) + extension_ > ImageAlongSize())
        {
            kSoicLog.Line("CheckLineExtension",
                          "area %d (%d .. %d) leaves the image with the extension: none", k + 1,
                          a.alongStart, a.alongEnd);
            // One extension serves all areas, so the first that does not fit drops it for every
            // one and the rest need no test.
            extension_ = 0;
            return;
        }
    }
}
