/*
 * Gathers grey levels, heights and Y offsets of calibration pins over a run and turns them into
 * the grey-to-height factor, the laser angle and two Y corrections. AddMeasurement adds shares to
 * running sums, CountInspection ends the run after twice the configured number of inspections, and
 * FinishRun computes the results, has the report and data file written and clears the sums. Where
 * both mutexes are needed, runLock_ is taken before lock_. The helpers ending in Locked expect
 * lock_ to be held already.
 */
#include "engine/paste/calibration/CCalPaste.h"

#include "engine/frame/log/Log.h"
#include "engine/paste/calibration/Scales.h"

#include <cmath>
#include <numbers>

namespace
{
constexpr double kPi = std::numbers::pi;
double ToDegrees(double radians)
{
    return radians * 180.0 / kPi;
}
} // namespace

CCalPaste::CCalPaste() : laserAngle_(kPi / 3), pins_(kMaxPins)
{
    // GreyToHeightFor reads laserAngle_, which the initialiser list has set by now. If 100 pixels
    // span 2000 microns, the factor is 2000 / 400 * tan(60 degrees) = 8.66 microns per grey level
    // and the bottom offset 2000 * 1.732 * 64 / 400 = 554 microns. The 64 equals the initial
    // window height.
    greyToHeight_ = GreyToHeightFor(4.0);
    bottomOffset_ =
        MicronsPer100Pixels() * std::tan(laserAngle_) * 64 / (calibratedSubPixelFactor_ * 100);
}

double CCalPaste::MicronsPer100Pixels()
{
    return pixels_to_microns_y(100);
}

// ComputeLocked solves this same relation for the angle, so a change to one formula needs the
// matching change in the other.
double CCalPaste::GreyToHeightFor(double subPixelFactor) const
{
    return MicronsPer100Pixels() / (subPixelFactor * 100) * std::tan(laserAngle_);
}

// Values out of range are replaced one by one rather than refusing the section. Only limits and
// the inspection count change here; the current factor and laser angle stay as they are.
void CCalPaste::Initialise(const std::optional<CalibrationSettings>& settings)
{
    if (!settings)
        return;
    std::lock_guard lock(lock_);
    const CalibrationSettings& s = *settings;
    nominalLaserAngle_ =
        (s.nominalLaserAngle > 90 || s.nominalLaserAngle < 0) ? 60 : s.nominalLaserAngle;
    laserAngleTolerance_ = s.laserAngleTolerance < 0 ? 1 : s.laserAngleTolerance;
    nominalScanSenseYCorrection_ =
        s.nominalScanSenseYCorrection < 0 ? 4 : s.nominalScanSenseYCorrection;
    scanSenseYCorrectionTolerance_ =
        s.scanSenseYCorrectionTolerance < 0 ? 2 : s.scanSenseYCorrectionTolerance;
    hgRangeLimit_ = s.greyToHeightRangeBy100 * 0.01;
    // Tested after scaling: a setting of 50 gives a limit of 0.5, and a negative one falls back to
    // that same 0.5.
    if (hgRangeLimit_ < 0)
        hgRangeLimit_ = 0.5;
    numberOfInspections_ = s.numberOfInspections < 1 ? 1 : s.numberOfInspections;
    // Derived from the two values above, so these must follow them: 60 with a tolerance of 1
    // accepts 59 to 61 degrees.
    minimumAngle_ = nominalLaserAngle_ - laserAngleTolerance_;
    maximumAngle_ = nominalLaserAngle_ + laserAngleTolerance_;
}

void CCalPaste::ResetStatistics()
{
    std::lock_guard run(runLock_);
    std::lock_guard lock(lock_);
    ResetLocked();
}

// Clears the running sums but not the results derived from them. Old entries stay in pins_;
// pinCount_ alone says which are in use.
void CCalPaste::ResetLocked()
{
    hgSum_ = 0.0;
    ySumNegative_ = 0.0;
    ySumGlobal_ = 0.0;
    maximumHG_ = 0.0;
    // Starts high, as the maximum starts at 0, so that the first ratio between them replaces both.
    minimumHG_ = 1000.0;
    pinCount_ = 0;
    inspectionCount_ = 0;
}

bool CCalPaste::AddMeasurement(const std::string& referenceDesignator, const std::string& typeName,
                               double grey, double height, double yOffset, bool positiveScanSense)
{
    std::lock_guard run(runLock_);
    std::lock_guard lock(lock_);
    // Sums take shares of 1/N, so N measurements of a pin add up to its mean. With N = 2, ratios
    // of 8 and 9 add 4 + 4.5 = 8.5 to hgSum_. It is a double to avoid integer division.
    const double n = numberOfInspections_;
    // A measurement of negative scan sense only feeds the Y sum; it neither looks up nor creates a
    // pin. Positive ones are subtracted further down, so ySumNegative_ collects the difference
    // between the two senses: with N = 1, offsets of 3 (negative) and -1 (positive) give 4.
    if (!positiveScanSense)
    {
        ySumNegative_ += yOffset / n;
        return true;
    }
    // A grey level of 0 counts as 1.0 in the pin's grey sum.
    const double greyShare = grey == 0.0 ? 1.0 : grey / n;
    int index = 0;
    while (index < pinCount_ &&
           pins_[static_cast<std::size_t>(index)].referenceDesignator != referenceDesignator)
        ++index;
    CalPastePin* pin = nullptr;
    if (index < pinCount_)
    {
        pin = &pins_[static_cast<std::size_t>(index)];
        pin->greySum += greyShare;
        pin->heightSum += height / n;
    }
    else
    {
        if (pinCount_ >= kMaxPins)
        {
            LogMessage("CCalPaste::AddMeasurement", "inspection", LOG_LEVEL_GENERAL, LOG_NEITHER,
                       "more than %d calibration pins, measurement of %s not taken", kMaxPins,
                       referenceDesignator.c_str());
            return false;
        }
        // The slot may hold a pin of an earlier run, so its fields are assigned, not added to.
        pin = &pins_[static_cast<std::size_t>(pinCount_)];
        pin->referenceDesignator = referenceDesignator;
        pin->typeName = typeName;
        pin->greySum = greyShare;
        pin->heightSum = height / n;
        pin->ratios = 0;
        ++pinCount_;
    }
    // The ratio of a grey-0 measurement has no meaning: it takes no part in
    // the H/G statistics, and a pin without any ratio none in their mean.
    if (grey != 0.0)
    {
        ++pin->ratios;
        const double ratio = height / grey;
        hgSum_ += ratio / n;
        if (ratio < minimumHG_)
            minimumHG_ = ratio;
        if (ratio > maximumHG_)
            maximumHG_ = ratio;
    }
    ySumNegative_ -= yOffset / n;
    ySumGlobal_ -= yOffset / n;
    return true;
}

void CCalPaste::CountInspection()
{
    std::lock_guard run(runLock_);
    bool finished = false;
    {
        std::lock_guard lock(lock_);
        ++inspectionCount_;
        // lock_ is released before FinishRun, which locks it itself; std::mutex is not recursive.
        // runLock_ stays held, so no measurement slips in between.
        finished = inspectionCount_ == 2 * numberOfInspections_;
    }
    if (finished)
        FinishRun();
}

void CCalPaste::ComputeGreyToHeightAndAngle()
{
    std::lock_guard lock(lock_);
    ComputeLocked();
}

// hgSum_ holds one mean ratio per pin, so dividing by the pins that gave ratios yields the mean
// over pins. The angle then follows from that factor and the current sub-pixel factor.
void CCalPaste::ComputeLocked()
{
    int pinsWithRatios = 0;
    for (int i = 0; i < pinCount_; ++i)
        if (pins_[static_cast<std::size_t>(i)].ratios > 0)
            ++pinsWithRatios;
    greyToHeight_ = hgSum_ / pinsWithRatios;
    laserAngle_ =
        std::atan(greyToHeight_ * currentSubPixelFactor_ / (MicronsPer100Pixels() * 0.01));
}

CalPasteCheck CCalPaste::Check() const
{
    std::lock_guard lock(lock_);
    return CheckLocked();
}

CalPasteCheck CCalPaste::CheckLocked() const
{
    CalPasteCheck check;
    check.range = maximumHG_ - minimumHG_;
    check.angleDegrees = ToDegrees(laserAngle_);
    check.rangeFailed = check.range > hgRangeLimit_;
    // A value that is not a number fails.
    check.angleFailed =
        !(check.angleDegrees <= maximumAngle_ && check.angleDegrees >= minimumAngle_);
    return check;
}

void CCalPaste::FinishCalibration()
{
    std::lock_guard run(runLock_);
    FinishRun();
}

// Works in two locked stretches with the file writing between them, outside lock_. The statistics
// are cleared last, after both files have been dealt with.
void CCalPaste::FinishRun()
{
    {
        std::lock_guard lock(lock_);
        ComputeLocked();
        // A run without pins leaves the Y corrections as they were, instead
        // of turning them into undefined values.
        if (pinCount_ > 0)
        {
            yCorrectionNegative_ = ySumNegative_ / pinCount_;
            yCorrectionGlobal_ = ySumGlobal_ / pinCount_;
        }
    }
    // The screen and the report show the values as measured; each file
    // applies the safe values its own way.
    SaveReportForCurrentMode();
    SaveForCurrentMode(false);
    std::lock_guard lock(lock_);
    LogMessage("CCalPaste::FinishCalibration", "inspection", LOG_LEVEL_GENERAL, LOG_NEITHER,
               "height calibration%s: grey to height %f, laser angle %f degrees",
               resultText_.c_str(), greyToHeight_, ToDegrees(laserAngle_));
    ResetLocked();
}

double CCalPaste::GreyToHeight(double grey) const
{
    std::lock_guard lock(lock_);
    return grey * greyToHeight_;
}

double CCalPaste::GetGreyToHeight() const
{
    std::lock_guard lock(lock_);
    return greyToHeight_;
}

double CCalPaste::GetLaserAngle() const
{
    std::lock_guard lock(lock_);
    return laserAngle_;
}

// Height in microns covered by the laser window at the current angle, truncated to whole microns.
// With 2000 microns per 100 pixels, 60 degrees and 64 rows it is 2217.
int CCalPaste::HeightRangeLocked() const
{
    return static_cast<int>(MicronsPer100Pixels() * std::tan(laserAngle_) * woiHeight_ * 0.01);
}

int CCalPaste::GetHeightRange() const
{
    std::lock_guard lock(lock_);
    return HeightRangeLocked();
}

bool CCalPaste::SetLaserBottomOffset(int offsetMicrons)
{
    std::lock_guard lock(lock_);
    SetLaserBottomOffsetLocked(offsetMicrons);
    return true;
}

// An offset outside 0 to the height range is replaced, not refused: a range of 2217 with a
// sub-pixel factor of 4 gives 554.25. The offset counts as set in either case.
void CCalPaste::SetLaserBottomOffsetLocked(int offsetMicrons)
{
    const int range = HeightRangeLocked();
    if (offsetMicrons > range || offsetMicrons < 0)
        bottomOffset_ = range / calibratedSubPixelFactor_;
    else
        bottomOffset_ = offsetMicrons;
    bottomOffsetSet_ = true;
}

int CCalPaste::GetLaserBottomOffset() const
{
    std::lock_guard lock(lock_);
    return static_cast<int>(bottomOffset_);
}

bool CCalPaste::IsLaserBottomOffsetSet() const
{
    std::lock_guard lock(lock_);
    return bottomOffsetSet_;
}

bool CCalPaste::SetLaserMinimumWidth(double width)
{
    std::lock_guard lock(lock_);
    laserMinimumWidth_ = width;
    return true;
}

double CCalPaste::GetLaserMinimumWidth() const
{
    std::lock_guard lock(lock_);
    return laserMinimumWidth_;
}

bool CCalPaste::SetIntegrationTimeChanged(bool changed)
{
    std::lock_guard lock(lock_);
    integrationTimeChanged_ = changed;
    return true;
}

bool CCalPaste::GetIntegrationTimeChanged() const
{
    std::lock_guard lock(lock_);
    return integrationTimeChanged_;
}

bool CCalPaste::SetAutoIntegrationTime(bool on)
{
    std::lock_guard lock(lock_);
    autoIntegrationTime_ = on;
    return true;
}

bool CCalPaste::GetAutoIntegrationTime() const
{
    std::lock_guard lock(lock_);
    return autoIntegrationTime_;
}

void CCalPaste::SetResultText(const std::string& text)
{
    std::lock_guard lock(lock_);
    resultText_ = text;
}

std::string CCalPaste::GetResultText() const
{
    std::lock_guard lock(lock_);
    return resultText_;
}

// Both flags and their texts change under one lock, so GetCheckFailures cannot return a flag with
// the text of another check.
void CCalPaste::SetCheckFailures(bool rangeFailed, const std::string& rangeText, bool angleFailed,
                                 const std::string& angleText)
{
    std::lock_guard lock(lock_);
    rangeFailed_ = rangeFailed;
    rangeFailureText_ = rangeText;
    angleFailed_ = angleFailed;
    angleFailureText_ = angleText;
}

void CCalPaste::GetCheckFailures(bool& rangeFailed, std::string& rangeText, bool& angleFailed,
                                 std::string& angleText) const
{
    std::lock_guard lock(lock_);
    rangeFailed = rangeFailed_;
    rangeText = rangeFailureText_;
    angleFailed = angleFailed_;
    angleText = angleFailureText_;
}

// Generates getters that copy one field under lock_. Two calls in a row may straddle the end of a
// run, so values read separately need not belong together.
#define KYV_LOCKED_GET(type, name, field)                                                          \
    type CCalPaste::name() const                                                                   \
    {                                                                                              \
        std::lock_guard lock(lock_);                                                               \
        return field;                                                                              \
    }
KYV_LOCKED_GET(bool, IsActive, active_)
KYV_LOCKED_GET(int, GetMode, mode_)
KYV_LOCKED_GET(bool, IsPositiveScanSense, positiveScanSense_)
KYV_LOCKED_GET(double, GetCurrentSubPixelFactor, currentSubPixelFactor_)
KYV_LOCKED_GET(double, GetCalibratedSubPixelFactor, calibratedSubPixelFactor_)
KYV_LOCKED_GET(int, GetNumberOfInspections, numberOfInspections_)
KYV_LOCKED_GET(int, GetInspectionCount, inspectionCount_)
KYV_LOCKED_GET(int, GetWoiHeight, woiHeight_)
KYV_LOCKED_GET(double, GetWoiEndY, woiEndY_)
KYV_LOCKED_GET(bool, IsWoiSet, woiSet_)
KYV_LOCKED_GET(double, GetYCorrectionNegative, yCorrectionNegative_)
KYV_LOCKED_GET(double, GetYCorrectionGlobal, yCorrectionGlobal_)
KYV_LOCKED_GET(int, GetPinCount, pinCount_)
KYV_LOCKED_GET(double, GetNominalLaserAngle, nominalLaserAngle_)
KYV_LOCKED_GET(double, GetMinimumAngle, minimumAngle_)
KYV_LOCKED_GET(double, GetMaximumAngle, maximumAngle_)
KYV_LOCKED_GET(double, GetGreyToHeightRangeLimit, hgRangeLimit_)
KYV_LOCKED_GET(double, GetNominalScanSenseYCorrection, nominalScanSenseYCorrection_)
KYV_LOCKED_GET(double, GetScanSenseYCorrectionTolerance, scanSenseYCorrectionTolerance_)
KYV_LOCKED_GET(double, GetMinimumHG, minimumHG_)
KYV_LOCKED_GET(double, GetMaximumHG, maximumHG_)
KYV_LOCKED_GET(double, GetHGSum, hgSum_)
#undef KYV_LOCKED_GET

bool CCalPaste::IsThreeModes() const
{
    std::lock_guard lock(lock_);
    return threeModes_;
}

// The pointer is atomic and needs no lock_. The display is not copied, so it has to outlive its
// use here.
void CCalPaste::SetDisplay(PasteDisplay* display)
{
    display_.store(display);
}

void CCalPaste::SetActive(bool active)
{
    std::lock_guard lock(lock_);
    active_ = active;
}

void CCalPaste::SetMode(int mode)
{
    std::lock_guard lock(lock_);
    mode_ = mode;
}

void CCalPaste::SetPositiveScanSense(bool positive)
{
    std::lock_guard lock(lock_);
    positiveScanSense_ = positive;
}

// Takes effect at the next computation of the angle; the present factor and angle are not
// recalculated.
void CCalPaste::SetCurrentSubPixelFactor(double factor)
{
    std::lock_guard lock(lock_);
    currentSubPixelFactor_ = factor;
}

// The height range follows the new height at once, while woiSet_ and a bottom offset already
// stored stay unchanged.
void CCalPaste::SetWoi(int height, double endY)
{
    std::lock_guard lock(lock_);
    woiHeight_ = height;
    woiEndY_ = endY;
}

// At least 1, because measurements are divided by it. Change it between runs: shares already
// summed were divided by the old number.
void CCalPaste::SetNumberOfInspections(int n)
{
    std::lock_guard lock(lock_);
    numberOfInspections_ = n < 1 ? 1 : n;
}

std::vector<CalPastePin> CCalPaste::GetPins() const
{
    std::lock_guard lock(lock_);
    // pins_ is allocated at its full size of kMaxPins, so only the first pinCount_ entries are
    // copied out.
    return {pins_.begin(), pins_.begin() + pinCount_};
}
