// The lead-row measurement's object, its run, validation, windows and
// results.

#include "engine/components/leadrow/measurement/LeadRowMeasurement.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace
{

// Pitches from the centre of an end lead to the inner edge of its window. The third lead lies 2
// pitches in and the fourth 3, so the window ends between them.
constexpr double kEightThirds = 2.6666666666666665;
// A pitch-only measurement accepts every measured pitch.
constexpr double kAcceptEveryPitch = 99999999999999.0;
constexpr double kDefaultPitchForLearning = 20.0;

// Casting NaN or an out-of-range double to int is undefined, so NaN becomes 0 and other values are
// clamped to the range of int first.
int TruncToInt(double value)
{
    if (!(value == value))
        return 0;
    return static_cast<int>(
        std::clamp(value, static_cast<double>(INT_MIN), static_cast<double>(INT_MAX)));
}

} // namespace

int round_half_down(double value)
{
    const double below = std::floor(value);
    return TruncToInt(value - below > 0.5 ? std::ceil(value) : below);
}

// A pitchTenths of 125 becomes a nominal pitch of 12.5 pixels. Any sideFlag other than 1 selects
// orientation 1 for a horizontal row and 2 for a vertical one.
CLeadRowMeasurement::CLeadRowMeasurement(int x0, int y0, int x1, int y1, int /*ignored*/, int quiet,
                                         int sideFlag, int verticalRow, int imageWidth,
                                         int imageHeight, unsigned char* buffer1,
                                         unsigned char* buffer2, int leadWidth, int leadLength,
                                         int pitchTenths, int leads, int userBandSize,
                                         int userBandOffset, int userBandEnabled)
    : x0_(x0), y0_(y0), x1_(x1), y1_(y1), image_(std::make_unique<CImage>()),
      secondImage_(std::make_unique<CImage>()), imageWidth_(imageWidth), imageHeight_(imageHeight),
      leads_(leads), nominalPitch_(pitchTenths * 0.1), leadWidth_(leadWidth),
      leadLength_(leadLength), userBandSize_(userBandSize), userBandOffset_(userBandOffset),
      orientation_(verticalRow != 0 ? (sideFlag == 1 ? 3 : 2) : (sideFlag == 1 ? 0 : 1)),
      drawWindows_(quiet == 0), userBandEnabled_(userBandEnabled != 0)
{
    // The planes' rows are imageWidth bytes apart, whatever the header's
    // own alignment would be. A plane that is missing leaves an empty image,
    // from which every profile is empty.
    image_->AttachRows(imageWidth, imageHeight, buffer1, imageWidth, IMAGE_GRAY_8U);
    secondImage_->AttachRows(imageWidth, imageHeight, buffer2, imageWidth, IMAGE_GRAY_8U);
}

CLeadRowMeasurement::~CLeadRowMeasurement() = default;

int CLeadRowMeasurement::Measure()
{
    if (!Validate())
    {
        // The fallback replaces the measuring steps with defaults and still computes the lead
        // points, so the getters have positions to report. SetDefaults also puts mode_ to 0, which
        // makes both row offsets 0.
        SetBandWidths();
        SetDefaults();
        ComputeLeadPoints();
        MarkLeads(image_.get(), false);
        return 0;
    }
    MeasureRow();
    ComputeLeadPoints();
    MarkLeads(image_.get(), true);
    DeleteScoreProfiles();
    return 1;
}

// The order matters: SetWindows reads mode_ and globalPitch_, ScanLeadStart samples the windows,
// and FindLeadStart reads the score profiles left by the scan. Straightening needs three lead
// starts, which only mode 2 has.
void CLeadRowMeasurement::MeasureRow()
{
    SetMode();
    SetBandWidths();
    topPitch_ = bottomPitch_ = GlobalPitch();
    SetWindows();
    if (drawWindows_)
        DrawWindows();
    ScanLeadStart();
    FindLeadStart();
    if (mode_ == 2)
        StraightenLeadStart();
    MeasureTopBand();
    MeasureBottomBand();
}

int CLeadRowMeasurement::MeasurePitch()
{
    const double savedTolerance = toleranceFactor_;
    const bool savedDrawing = drawWindows_;
    toleranceFactor_ = kAcceptEveryPitch;
    drawWindows_ = false;
    // Both exits call this, so that a later Measure on the same object gets back its normal
    // tolerance and its window drawing.
    const auto restore = [&]
    {
        toleranceFactor_ = savedTolerance;
        drawWindows_ = savedDrawing;
    };
    if (!ValidateForPitch())
    {
        SetDefaults();
        MarkLeads(image_.get(), false);
        restore();
        return 0;
    }
    MeasureRow(); // draws no windows: drawing is off here
    restore();
    // Band pitches of 12.4 and 12.6 give a nominal pitch of 12.5, which a following Measure
    // validates and measures against.
    nominalPitch_ = (topPitch_ + bottomPitch_) / 2;
    DeleteScoreProfiles();
    return 1;
}

int CLeadRowMeasurement::GetPitch100() const
{
    // A pitch of 12.5 pixels gives 1250. Before a successful MeasurePitch this reports the pitch
    // the object was constructed with.
    return round_half_down(nominalPitch_ * 100);
}

int CLeadRowMeasurement::GetBandContrast() const
{
    return round_half_down(bandContrast_);
}

int CLeadRowMeasurement::GetRowOffsetX() const
{
    return RowOffset(true);
}

int CLeadRowMeasurement::GetRowOffsetY() const
{
    return RowOffset(false);
}

int CLeadRowMeasurement::RowOffset(bool xAxis) const
{
    if (mode_ == 0)
        return 0;
    // The row centre counts from the start of the box, so half the box is taken off. With a box
    // from 100 to 300 and a centre of 103.25, the offset along the row is 3.25 pixels, returned as
    // 325.
    const double half = xAxis ? (x1_ - x0_) / 2.0 : (y1_ - y0_) / 2.0;
    if (RowAlongX() == xAxis)
        return round_half_down((bottomRowCentre_ - half) * 100);
    // Across the row: the leads' far end, s lines from the scan edge; the
    // offsets grow with the coordinate in orientations 1 and 2.
    const double s = (leadStart_[0] + leadStart_[1]) / 2 + leadLength_;
    const bool growsWithCoordinate = orientation_ == 1 || orientation_ == 2;
    return round_half_down((growsWithCoordinate ? s - half : half - s) * 100);
}

int CLeadRowMeasurement::GetLeadX(int i) const
{
    if (i < 1 || i > kMaxRowLeads)
        return 0;
    // The points are image coordinates, and the centre is a whole pixel: a box from 101 to 300 has
    // its centre at 200, so a point at 203.5 gives 350. The sum is widened because two int
    // coordinates could overflow.
    const int centre = static_cast<int>((static_cast<long long>(x0_) + x1_) / 2);
    return round_half_down((bottomPoints_[static_cast<std::size_t>(i - 1)].x - centre) * 100);
}

int CLeadRowMeasurement::GetLeadY(int i) const
{
    if (i < 1 || i > kMaxRowLeads)
        return 0;
    const int centre = static_cast<int>((static_cast<long long>(y0_) + y1_) / 2);
    return round_half_down((bottomPoints_[static_cast<std::size_t>(i - 1)].y - centre) * 100);
}

// The coordinates are widened before subtracting, so extreme values cannot overflow, and the
// difference is clamped back to int. Swapped corners give a negative extent.
int CLeadRowMeasurement::Along() const
{
    return static_cast<int>(std::clamp<long long>(RowAlongX() ? static_cast<long long>(x1_) - x0_
                                                              : static_cast<long long>(y1_) - y0_,
                                                  INT_MIN, INT_MAX));
}

int CLeadRowMeasurement::Across() const
{
    return static_cast<int>(std::clamp<long long>(RowAlongX() ? static_cast<long long>(y1_) - y0_
                                                              : static_cast<long long>(x1_) - x0_,
                                                  INT_MIN, INT_MAX));
}

bool CLeadRowMeasurement::Validate()
{
    const double along = Along();
    if (!(nominalPitch_ > 1 && nominalPitch_ > leadWidth_))
        return false;
    // Ten leads of width 6 at pitch 12.5 span 9 * 12.5 + 6 = 118.5 pixels, which must be less than
    // the box length. The second test wants the lead widths plus 4 pixels to fit as well, here 64.
    if (!((leads_ - 1.0) * nominalPitch_ + leadWidth_ < along &&
          static_cast<double>(leads_) * leadWidth_ + 4 < along))
        return false;
    if (!(leadLength_ < Across()))
        return false;
    // The upper limit keeps the loop below, which indexes the point arrays by lead, inside their
    // bounds.
    if (leads_ < 3 || leads_ > kMaxRowLeads)
        return false;
    for (int i = 0; i < leads_; ++i)
    {
        const auto at = static_cast<std::size_t>(i);
        topPoints_[at] = bottomPoints_[at] = userPoints_[at] = Point{};
    }
    // A length of 0 or below passes the test against the box and is replaced by 3 lines here.
    if (leadLength_ <= 0)
        leadLength_ = 3;
    return true;
}

// Unlike Validate, this does not test the row's span at the nominal pitch, which is only a
// starting value here. It takes 4 to 127 leads where Validate takes 3 to 128, so a row of 3 can be
// measured but cannot have its pitch learned.
bool CLeadRowMeasurement::ValidateForPitch()
{
    // The replacement stays in the object even when a later check returns false.
    if (nominalPitch_ <= 1)
        nominalPitch_ = kDefaultPitchForLearning;
    if (!(static_cast<double>(leads_) * leadWidth_ + 4 < Along()))
        return false;
    if (!(leadLength_ < Across()))
        return false;
    if (leads_ < 4 || leads_ > kMaxRowLeads - 1)
        return false;
    if (leadLength_ <= 0)
        leadLength_ = 3;
    return true;
}

void CLeadRowMeasurement::SetMode()
{
    // Up to 5 leads are measured in one window over the whole row, 6 to 17 in a window at each
    // end, and 18 or more in a third, middle window as well.
    mode_ = leads_ <= 5 ? 0 : leads_ <= 17 ? 1 : 2;
}

void CLeadRowMeasurement::SetBandWidths()
{
    // The sum test leaves at least 2 lines for the bottom band. With a lead length of 30, a size
    // of 10 and an offset of 8, the top band is 8 and the bottom band 12 lines. A user band that
    // fails is switched off for the rest of the object's life.
    userBandEnabled_ = userBandEnabled_ && userBandSize_ >= 1 && userBandOffset_ >= 2 &&
                       static_cast<long long>(userBandSize_) + userBandOffset_ < leadLength_ - 1LL;
    if (userBandEnabled_)
    {
        topBandWidth_ = userBandOffset_;
        bottomBandWidth_ = leadLength_ - userBandSize_ - userBandOffset_;
    }
    else
        topBandWidth_ = bottomBandWidth_ = std::max(leadLength_ / 3, 3);
}

void CLeadRowMeasurement::SetWindows()
{
    const double p = globalPitch_;
    const int n = leads_;
    // The across range of every window, by orientation.
    Window across{};
    // Each window covers the half of the box that begins at the scan edge, the side from which
    // AcrossAt and ScanLeadStart count their offsets.
    switch (orientation_)
    {
    case 0:
        across = {0, 0, (y0_ + y1_) / 2, y1_ - 1};
        break;
    case 1:
        across = {0, 0, y0_, (y0_ + y1_) / 2};
        break;
    case 2:
        across = {x0_, (x0_ + x1_) / 2, 0, 0};
        break;
    default:
        across = {(x0_ + x1_) / 2, x1_ - 1, 0, 0};
        break;
    }
    const auto make = [&](int alongStart, int alongEnd)
    {
        Window w = across;
        if (RowAlongX())
        {
            w.xStart = alongStart;
            w.xEnd = alongEnd;
        }
        else
        {
            w.yStart = alongStart;
            w.yEnd = alongEnd;
        }
        return w;
    };
    const int boxStart = RowAlongX() ? x0_ : y0_;
    const int boxEnd = (RowAlongX() ? x1_ : y1_) - 1;
    if (mode_ == 0)
    {
        windows_[0] = make(boxStart, boxEnd);
        return;
    }
    const double mid = RowAlongX() ? (x0_ + x1_) / 2.0 : static_cast<double>((y0_ + y1_) / 2);
    int firstEnd = TruncToInt(mid);
    int secondStart = firstEnd;
    // Six leads split at the middle, three to a window. For more, take 10 leads at pitch 12 around
    // 200: the first centre is at 146, so the first window ends at 146 + 32 = 178, between the
    // third lead at 170 and the fourth at 182. The second window starts at 222 by symmetry.
    if (n > 6)
    {
        firstEnd = TruncToInt(mid - (n - 1) * p / 2 + kEightThirds * p);
        secondStart = TruncToInt(mid + (n - 1) * p / 2 - kEightThirds * p);
    }
    windows_[0] = make(boxStart, firstEnd);
    windows_[1] = make(secondStart, boxEnd);
    if (mode_ == 2)
    {
        const int c = RowAlongX() ? (x0_ + x1_) / 2 : (y0_ + y1_) / 2;
        // Four pitches around the centre leave room for the comb of three leads, which spans two
        // pitches from first to last lead.
        windows_[2] = make(TruncToInt(c - 2 * p), TruncToInt(c + 2 * p));
    }
}

void CLeadRowMeasurement::SetDefaults()
{
    // Mode 0 goes with a single window, here the whole box, and all pitches fall back to the
    // nominal one with the row centred in the box.
    mode_ = 0;
    globalPitch_ = topPitch_ = bottomPitch_ = nominalPitch_;
    windows_[0] = Window{x0_, x1_, y0_, y1_};
    topRowCentre_ = bottomRowCentre_ = Along() / 2.0;
}

double CLeadRowMeasurement::PlausiblePitch(double measured) const
{
    // No measurement (0) or a meaningless one is never taken, not even by a
    // pitch-only measurement that accepts every measured pitch.
    if (!(measured > 0) || !std::isfinite(measured))
        return nominalPitch_;
    // With the factor 0.97 the limit is 3 % of the nominal pitch: for 20 it is 0.6, so 20.5 is
    // taken and 20.7 gives back 20. The huge factor of a pitch-only measurement makes the limit
    // too large to matter.
    return std::fabs(nominalPitch_ - nominalPitch_ * toleranceFactor_) >
                   std::fabs(measured - nominalPitch_)
               ? measured
               : nominalPitch_;
}

double CLeadRowMeasurement::AcrossAt(const Window& w, double offset) const
{
    switch (orientation_)
    {
    case 0:
        return w.yEnd - offset;
    case 1:
        return w.yStart + offset;
    case 2:
        return w.xStart + offset;
    default:
        return w.xEnd - offset;
    }
}

void CLeadRowMeasurement::DeleteScoreProfiles()
{
    for (auto& profile : scoreProfiles_)
        profile.reset();
}

void CLeadRowMeasurement::SetLeadStarts(double first, double second, double third)
{
    leadStart_ = {first, second, third};
}

void CLeadRowMeasurement::SetRowCentres(double top, double bottom)
{
    topRowCentre_ = top;
    bottomRowCentre_ = bottom;
}

void CLeadRowMeasurement::SetBandPitches(double top, double bottom)
{
    topPitch_ = top;
    bottomPitch_ = bottom;
}
