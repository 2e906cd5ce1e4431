// The height calibration's report and result screen.

#include "engine/board/legacy/model/BoardModel.h"
#include "engine/comobject/EngineVersion.h"
#include "engine/frame/legacy/TimingUtilities.h"
#include "engine/frame/registry/RootPaths.h"
#include "engine/paste/calibration/CCalPaste.h"
#include "engine/paste/calibration/CalPasteScreen.h"
#include "engine/paste/calibration/files/CalibrationFolders.h"
#include "engine/paste/calibration/files/CalibrationTextForm.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <numbers>

namespace
{

constexpr const char* kReportFolder = "rep\\calibration_qm72\\height\\";

// Both limits count as inside. The test is negated because every comparison with NaN is false, so
// the plain opposite form would let NaN through.
bool AngleOutside(double degrees, double minimum, double maximum)
{
    // A value that is not a number is outside.
    return !(degrees <= maximum && degrees >= minimum);
}

} // namespace

// The folder is chosen before the lock is taken, so the lock covers just the assignment. The
// chosen folder is stored whatever the returned flag says.
bool CCalPaste::SetReportFolder(const std::string& folder)
{
    bool usable = false;
    const std::string chosen = CalibrationFolderOr(folder, kReportFolder, usable);
    std::lock_guard lock(lock_);
    reportFolder_ = chosen;
    return usable;
}

std::string CCalPaste::GetReportFolder() const
{
    std::lock_guard lock(lock_);
    return reportFolder_.empty() ? MakeRootedPath(kReportFolder) : reportFolder_;
}

std::string CCalPaste::ReportFileName(int mode)
{
    return std::string("Paste_3D_Calibration_Report") + CalPasteModeSuffix(mode) + ".txt";
}

// The caller holds lock_. Saving the data file and building the report both take their values from
// here, so the two agree on units: the angle is kept in radians and handed out in degrees.
CalPasteFileValues CCalPaste::RecordValuesLocked() const
{
    CalPasteFileValues values;
    values.greyToHeight = greyToHeight_;
    values.laserAngleDegrees = laserAngle_ * 180.0 / std::numbers::pi;
    values.yCorrectionNegative = yCorrectionNegative_;
    values.yCorrectionGlobal = yCorrectionGlobal_;
    values.bottomOffset = bottomOffset_;
    // Clamped first, because converting a double beyond the range of int is undefined behaviour.
    values.woiEndY = static_cast<int>(std::clamp(woiEndY_, double(INT_MIN), double(INT_MAX)));
    values.woiHeight = woiHeight_;
    values.laserMinimumWidth = laserMinimumWidth_;
    return values;
}

// The caller holds lock_. Board name, date and data folder are left for SaveReport to fill in,
// since the screen is drawn without them.
CalPasteReportValues CCalPaste::ReportValuesLocked() const
{
    CalPasteReportValues v;
    for (int i = 0; i < pinCount_; ++i)
    {
        const CalPastePin& pin = pins_[static_cast<std::size_t>(i)];
        v.pins.push_back({pin.referenceDesignator, pin.typeName, pin.heightSum, pin.greySum});
    }
    v.range = maximumHG_ - minimumHG_;
    v.records = RecordValuesLocked();
    v.bottomOffsetSet = bottomOffsetSet_;
    v.minimumAngle = minimumAngle_;
    v.maximumAngle = maximumAngle_;
    // Compared in degrees, the unit of both limits, using the value converted just above.
    v.angleFailed = AngleOutside(v.records.laserAngleDegrees, minimumAngle_, maximumAngle_);
    v.rangeLimit = hgRangeLimit_;
    v.rangeFailed = v.range > hgRangeLimit_;
    v.codeRevision = kEngineVersionText;
    return v;
}

// Everything needed is copied under one lock, so the drawing and the result texts describe the
// same state, and the lock is released before the display is used.
void CCalPaste::ShowResults()
{
    CalPasteScreenValues screen;
    {
        std::lock_guard lock(lock_);
        screen.report = ReportValuesLocked();
        screen.mode = mode_;
        screen.nominalAngle = nominalLaserAngle_;
    }
    if (PasteDisplay* display = display_.load())
        DrawCalPasteScreen(*display, screen);
    const CalPasteReportValues& r = screen.report;
    if (!r.rangeFailed && !r.angleFailed)
    {
        SetResultText(" GOOD");
        // Also clears the failures that an earlier bad run may have left.
        SetCheckFailures(false, "           --", false, "");
        return;
    }
    SetResultText(" BAD");
    SetCheckFailures(
        r.rangeFailed,
        r.rangeFailed ? "H/G Range (um/grey)   = " + CalibrationTwoDecimals(r.range) + "\n" : "",
        r.angleFailed,
        r.angleFailed
            ? "Laser Angle (degrees) = " + CalibrationTwoDecimals(r.records.laserAngleDegrees)
            : "");
}

// ShowResults takes lock_ itself, so it runs before this method locks. The values are then
// collected afresh for the file. If writing fails, the angle, the factor and the inspection count
// stay as they were.
bool CCalPaste::SaveReport(const std::string& fileName)
{
    ShowResults();
    const std::string folder = GetReportFolder();
    CalPasteReportValues values;
    {
        std::lock_guard lock(lock_);
        values = ReportValuesLocked();
    }
    const char* board = get_board_name();
    values.boardName = board ? board : "";
    values.dateTime = current_date_time();
    values.dataFolder = MakeRootedPath("data\\");
    if (!WriteCalibrationFile(folder, fileName, FormatCalPasteReport(values),
                              "CCalPaste::SaveReport"))
        return false;
    std::lock_guard lock(lock_);
    // Reset only after the file is written, so the report still shows the angle that failed. A
    // range failure alone does not reset anything here.
    if (values.angleFailed)
    {
        laserAngle_ = nominalLaserAngle_ * std::numbers::pi * (1.0 / 180.0);
        greyToHeight_ = GreyToHeightFor(calibratedSubPixelFactor_);
    }
    inspectionCount_ = 0;
    return true;
}

// Without a mode for the unit's camera view settings it returns before SetMode, so neither the
// mode nor a file is touched.
bool CCalPaste::SaveReportForCurrentMode()
{
    const std::optional<int> mode = ModeOfUnit();
    if (!mode)
        return false;
    SetMode(*mode);
    return SaveReport(ReportFileName(*mode));
}
