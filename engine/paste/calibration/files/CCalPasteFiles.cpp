// The height calibration's data files: writing, reading and the repair of a
// missing file.

#include "engine/board/legacy/LegacyFiles.h"
#include "engine/board/legacy/model/BoardModel.h"
#include "engine/frame/legacy/TimingUtilities.h"
#include "engine/frame/links/InspectionUnitLink.h"
#include "engine/frame/log/Log.h"
#include "engine/frame/registry/RootPaths.h"
#include "engine/paste/calibration/CCalPaste.h"
#include "engine/paste/calibration/Scales.h"
#include "engine/paste/calibration/files/CalibrationFolders.h"
#include "engine/paste/calibration/files/TextNumbers.h"
#include "engine/paste/links/CalibrationWindowLink.h"
#include "platform/paths/Files.h"
#include "platform/paths/Paths.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <filesystem>
#include <numbers>

namespace
{

constexpr const char* kDataFolder = "data\\";
constexpr const char* kSummaryFile = "res/overall_cmp.csv";
constexpr double kPi = std::numbers::pi;

void LogFile(const char* where, const std::string& text)
{
    LogMessage(where, "inspection", LOG_LEVEL_GENERAL, LOG_NEITHER, "%s", text.c_str());
}

// The sub-pixel factor that G and the angle imply, when it is one the frame
// grabber has: a power of two from 1 to 16. Checked before any conversion,
// so that a steep angle or a tiny G cannot overflow it.
std::optional<double> ImpliedSubPixelFactor(double microns100, double angle, double g)
{
    const double m = std::trunc(microns100 * 0.01 * std::tan(angle) / g + 0.5);
    for (double allowed : {1.0, 2.0, 4.0, 8.0, 16.0})
        if (m == allowed)
            return allowed;
    return std::nullopt;
}

} // namespace

std::string CCalPaste::DataFileName(int mode)
{
    return std::string("Paste_3D_Calibration_Data") + CalPasteModeSuffix(mode) + ".txt";
}

bool CCalPaste::SetDataFolder(const std::string& folder)
{
    bool usable = false;
    const std::string chosen = CalibrationFolderOr(folder, kDataFolder, usable);
    std::lock_guard lock(lock_);
    dataFolder_ = chosen;
    return usable;
}

std::string CCalPaste::GetDataFolder() const
{
    std::lock_guard lock(lock_);
    return dataFolder_.empty() ? MakeRootedPath(kDataFolder) : dataFolder_;
}

void CCalPaste::ResetToNominalLocked()
{
    laserAngle_ = nominalLaserAngle_ * kPi / 180.0;
    greyToHeight_ = GreyToHeightFor(calibratedSubPixelFactor_);
}

CalPasteFileValues CCalPaste::ValuesForSaveLocked()
{
    const CalPasteCheck check = CheckLocked();
    if (check.rangeFailed || check.angleFailed)
    {
        laserAngle_ = nominalLaserAngle_ * kPi / 180.0;
        greyToHeight_ = GreyToHeightFor(currentSubPixelFactor_);
    }
    // The window as the frame store last applied it.
    const CalPasteFileValues values = RecordValuesLocked();
    if (!bottomOffsetSet_)
    {
        bottomOffsetSet_ = true;
        woiSet_ = true;
    }
    return values;
}

bool CCalPaste::Save(const std::string& fileName)
{
    const std::string folder = GetDataFolder();
    CalPasteFileValues values;
    {
        std::lock_guard lock(lock_);
        values = ValuesForSaveLocked();
    }
    const char* board = get_board_name();
    const std::string dateTime = current_date_time();
    if (!WriteCalibrationFile(folder, fileName,
                              FormatCalPasteDataFile(values, dateTime, board ? board : ""),
                              "CCalPaste::Save"))
        return false;
    {
        std::lock_guard lock(lock_);
        calibratedSubPixelFactor_ = currentSubPixelFactor_;
    }
    // The machine's summary of calibrations; skipped when it cannot be opened.
    legacy_files::Append(kSummaryFile, FormatCalPasteSummaryLine(values, dateTime));
    return true;
}

bool CCalPaste::Load(const std::string& fileName)
{
    return LoadFile(fileName, true);
}

bool CCalPaste::LoadFile(const std::string& fileName, bool restoreWhenMissing)
{
    const std::string folder = GetDataFolder();
    const std::optional<std::string> text =
        ReadFileUpTo(kyv::paths::ToNative(folder + fileName), kCalPasteMaxFileBytes);
    if (!text)
    {
        {
            std::lock_guard lock(lock_);
            ResetToNominalLocked();
        }
        LogFile("CCalPaste::Load",
                "Cannot open " + folder + fileName + (restoreWhenMissing ? ": restoring it" : ""));
        if (restoreWhenMissing)
            RestoreMissingFile(fileName);
        return false;
    }
    std::string error;
    const std::optional<CalPasteFileRecords> records = ParseCalPasteDataFile(*text, error);
    if (!records)
    {
        LogFile("CCalPaste::Load", "Height calibration file " + folder + fileName +
                                       " refused, the calibration is kept: " + error);
        return false;
    }
    // The frame store is asked and told outside the lock: telling it the
    // window comes back to the calibration (SetWoi).
    CalibrationWindowLink& frameStore = calibration_window_link();
    bool incomplete = false;
    bool windowTaken = false;
    const std::optional<int> imageHeight = frameStore.ImageHeight();
    int windowStart = 0;
    int windowHeight = 0;
    {
        std::lock_guard lock(lock_);
        incomplete = ApplyLoadedLocked(*records, imageHeight, windowTaken);
        if (windowTaken)
        {
            // End row 64 or more and height 16 to 256: no overflow.
            windowStart = static_cast<int>(woiEndY_) - woiHeight_ + 1;
            windowHeight = woiHeight_;
        }
    }
    if (windowTaken)
        frameStore.SetWindow(windowStart, windowHeight);
    if (incomplete)
        Save(fileName); // completes the file with its window and bottom offset
    std::lock_guard lock(lock_);
    const std::optional<double> factor =
        ImpliedSubPixelFactor(MicronsPer100Pixels(), laserAngle_, greyToHeight_);
    calibratedSubPixelFactor_ = factor.value_or(4.0);
    const double fileAngle = records->laserAngleDegrees.value_or(0.0);
    if (fileAngle > maximumAngle_ || fileAngle < minimumAngle_)
        ResetToNominalLocked();
    return true;
}

bool CCalPaste::ApplyLoadedLocked(const CalPasteFileRecords& records,
                                  std::optional<int> imageHeight, bool& windowTaken)
{
    windowTaken = false;
    ResetToNominalLocked();
    if (records.greyToHeight)
        greyToHeight_ = *records.greyToHeight;
    if (records.laserMinimumWidth)
        laserMinimumWidth_ = *records.laserMinimumWidth;
    if (records.laserAngleDegrees)
        laserAngle_ = *records.laserAngleDegrees * kPi / 180.0;
    if (records.woi)
    {
        int height = records.woi->height;
        if (height > 256 || height < 16)
            height = 32;
        // A window below row 64 or beyond the frame store's image is none
        // the camera has: the frame store's window stays as it is.
        const double lastRow = imageHeight ? *imageHeight - 1.0 : double(INT_MAX);
        if (records.woi->endY >= 64 && records.woi->endY <= lastRow)
        {
            woiEndY_ = std::trunc(records.woi->endY);
            woiHeight_ = height;
            woiSet_ = true;
            windowTaken = true;
        }
    }
    if (records.yCorrectionNegative && records.yCorrectionGlobal)
    {
        yCorrectionNegative_ = *records.yCorrectionNegative;
        yCorrectionGlobal_ = *records.yCorrectionGlobal;
    }
    if (records.bottomOffset)
    {
        // Beyond an int it is outside the height range as well: clamped so.
        const double z = std::trunc(*records.bottomOffset);
        SetLaserBottomOffsetLocked((z > INT_MAX || z < 0) ? -1 : static_cast<int>(z));
    }
    return !woiSet_ || !bottomOffsetSet_;
}

std::optional<int> CCalPaste::ModeOfUnit()
{
    const CameraViewSettings view =
        inspection_unit_link().CameraView().value_or(CameraViewSettings{});
    if (!view.useCameraViewRepresentation)
        return view.applyCamViewToROI ? std::nullopt : std::optional<int>(kCalPasteModeOff);
    return view.applyCamViewToROI ? kCalPasteModeRoi : kCalPasteModeScan;
}

bool CCalPaste::SaveForCurrentMode(bool reload)
{
    const std::optional<int> mode = ModeOfUnit();
    if (!mode)
        return false;
    SetMode(*mode);
    const std::string fileName = DataFileName(*mode);
    const bool saved = Save(fileName);
    // Read back once: a file that cannot be read now is not restored again.
    return reload ? LoadFile(fileName, false) : saved;
}

bool CCalPaste::RestoreMissingFile(const std::string& /*fileName*/)
{
    // The current mode's file is written, whatever name was missing.
    return SaveForCurrentMode(true);
}
