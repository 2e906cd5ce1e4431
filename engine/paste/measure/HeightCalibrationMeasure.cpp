/*
 * Measures a height-calibration pin: it finds the pin in the location image, takes its grey step
 * above the surrounding board, and hands that with the known height and the Y offset to the height
 * calibration. Measure drives the work and needs location_ and image_ to be set. MeasureLevels
 * leaves its two levels in members, which Measure reads right after the call. The image is saved
 * last, so a failed save does not hold back the measurement.
 */
#include "engine/paste/measure/HeightCalibrationMeasure.h"

#include "engine/frame/log/Log.h"
#include "engine/image/CHistogram.h"
#include "engine/image/CImage.h"
#include "engine/image/ImageOperations.h"
#include "engine/image/PnmFile.h"
#include "engine/paste/CImageView.h"
#include "engine/paste/PasteInspectionUnit.h"
#include "engine/paste/calibration/CCalPaste.h"
#include "engine/paste/calibration/PasteScales.h"
#include "engine/paste/calibration/files/CalPasteDataFile.h"
#include "engine/paste/calibration/files/TextNumbers.h"
#include "engine/paste/measure/DepositArithmetic.h"
#include "engine/paste/measure/InspectionLocation.h"
#include "engine/paste/measure/PasteBlob.h"
#include "platform/paths/Paths.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

using deposit_arithmetic::TruncToInt;

namespace
{

void LogCalibrationMeasure(const char* text, const std::string& name)
{
    LogMessage("HeightCalibrationMeasure", "inspection", LOG_LEVEL_GENERAL, LOG_NEITHER, "%s%s",
               text, name.c_str());
}

// The mean grey of the window's band first..last; a band without width
// (a threshold at its end of the range) holds nothing: 0.
double WindowMean(const CImage* image, int x, int y, int width, int height, int first, int last,
                  bool robust)
{
    if (first >= last)
        return 0.0;
    CHistogram histogram(image, x, y, width, height);
    histogram.SetRange(first, last);
    // Used for the window on the pin; the board corners take the mean of their whole band.
    if (robust)
        histogram.SetRobustRange(0.1, 0.9);
    return histogram.GetMean();
}

} // namespace

// Only a reference is kept, so the services must outlive this object.
HeightCalibrationMeasure::HeightCalibrationMeasure(const PasteServices& services)
    : services_(services)
{
}

int HeightCalibrationMeasure::KnownHeight(const std::string& typeName)
{
    // Needed because remove_prefix must not go past the end of the text. A name of 17 characters
    // followed by "150" gives 150; with nothing readable after the prefix the result is 0.
    if (typeName.size() < kHeightIndex)
        return 0;
    std::string_view rest(typeName);
    rest.remove_prefix(kHeightIndex);
    return ReadTextNumber<int>(rest).value_or(0);
}

void HeightCalibrationMeasure::MeasureLevels(int cx, int cy, int threshold)
{
    // Cleared first, so that an early return leaves zeros and not the levels of the previous pin.
    depositLevel_ = 0.0;
    boardLevel_ = 0.0;
    const GreyImageView view = ViewOfImage(image_);
    if (view.pixels == nullptr || location_ == nullptr)
        return;
    const PasteRect roi = view.Roi();
    const InspectionLocation& loc = *location_;
    // The window is centred on the blob, with sides of 1 / sqrt(2.5), about 0.63, of the nominal
    // ones, which covers 40 percent of the pad. For a width of 100 and cx = 200, x1 is 168 and x2
    // is 231.
    int x1 = TruncToInt(cx - loc.nominalWidth / std::sqrt(10.0) + 0.5);
    int y1 = TruncToInt(cy - loc.nominalHeight / std::sqrt(10.0) + 0.5);
    int x2 = TruncToInt(x1 + loc.nominalWidth / std::sqrt(2.5) + 0.5);
    int y2 = TruncToInt(y1 + loc.nominalHeight / std::sqrt(2.5) + 0.5);
    x1 = std::max(x1, roi.x);
    y1 = std::max(y1, roi.y);
    x2 = std::min(x2, roi.x + roi.width - 1);
    y2 = std::min(y2, roi.y + roi.height - 1);
    // Clipping to the region can bring these to zero or below. The deposit level then stays 0, and
    // the corner check below returns before any board level is taken.
    const int width = x2 - x1;
    const int height = y2 - y1;
    if (width > 0 && height > 0)
        depositLevel_ = WindowMean(image_, x1, y1, width, height, threshold, 255, true);
    // Each corner patch has half the window's sides and lies flush with a corner of the region,
    // away from a pin near the middle.
    const int cornerWidth = width / 2;
    const int cornerHeight = height / 2;
    if (cornerWidth <= 0 || cornerHeight <= 0)
        return;
    const int right = roi.x + roi.width - cornerWidth;
    const int bottom = roi.y + roi.height - cornerHeight;
    double sum = 0.0;
    int corners = 0;
    for (const auto& [x, y] : {std::pair{roi.x, roi.y}, std::pair{right, roi.y},
                               std::pair{roi.x, bottom}, std::pair{right, bottom}})
    {
        const double mean =
            WindowMean(image_, x, y, cornerWidth, cornerHeight, 10, threshold, false);
        // A corner with nothing in the band from 10 to the threshold returns 0 and is left out of
        // the average: means of 40, 42, 0 and 44 give 42.
        if (mean > 0)
        {
            sum += mean;
            ++corners;
        }
    }
    boardLevel_ = corners > 0 ? sum / corners : 0.0;
}

void HeightCalibrationMeasure::Measure()
{
    if (location_ == nullptr || image_ == nullptr || ViewOfImage(image_).pixels == nullptr)
    {
        LogCalibrationMeasure("no image or location to measure: ",
                              location_ != nullptr ? location_->name : std::string());
        return;
    }
    InspectionLocation& loc = *location_;
    const int knownHeight = KnownHeight(loc.type);
    // The threshold is a whole grey level here, so MeasureAllBlobs gets a scale of 1, and
    // MeasureLevels can use the value directly as a histogram bound.
    const int threshold = isodata_threshold(*image_, 5, 250, 0);
    PasteBlob blob;
    blob.MeasureAllBlobs(ViewOfImage(image_), threshold, 255, 1);
    MeasureLevels(TruncToInt(blob.centroidX), TruncToInt(blob.centroidY), threshold);

    CCalPaste& calibration = services_.heightCalibration;
    const bool cameraView = services_.inspectionUnit.GetUseCameraViewRepresentation();
    const double greyStep = depositLevel_ - boardLevel_;
    double shift = 0.0;
    if (!cameraView)
    {
        // A calibration target loads no paste values: its paste threshold is
        // 0, whatever the last paste location left in the record.
        constexpr double kTargetPasteThreshold = 0.0;
        // Half the displacement caused by the pin's height, in scan lines: a step of 50 at 2
        // microns per grey level, with a tangent of 1 and 10 microns per line, gives -5.
        shift =
            -(kTargetPasteThreshold + greyStep * calibration.GetGreyToHeight()) /
            (2 * std::tan(calibration.GetLaserAngle()) * services_.scales.ScanLinesToMicrons(1));
    }
    const double hs = loc.heightScale;
    // The step is divided by the height scale unless that is 0. Subtracting the shift takes the
    // parallax off the Y offset: a centre at 100, a centroid at 103 and a shift of -5 give 2.
    calibration.AddMeasurement(loc.name, loc.type, hs != 0 ? greyStep / hs : greyStep, knownHeight,
                               loc.centreY - blob.centroidY - shift, loc.positiveScanSense);
    SaveCalibrationImage();
}

bool HeightCalibrationMeasure::SaveCalibrationImage()
{
    if (location_ == nullptr || image_ == nullptr)
        return false;
    const std::string& name = location_->name;
    // The name comes from the board: it may not lead the file elsewhere.
    if (!kyv::paths::IsSafeName(name))
    {
        LogCalibrationMeasure("calibration image not saved, the location name is no file name: ",
                              name);
        return false;
    }
    const CameraViewSettings view =
        services_.inspectionUnit.CameraView().value_or(CameraViewSettings{});
    // The suffix records the camera-view mode, so images of one location taken in different modes
    // can be told apart by name.
    const int mode = !view.useCameraViewRepresentation ? kCalPasteModeOff
                     : view.applyCamViewToROI          ? kCalPasteModeRoi
                                                       : kCalPasteModeScan;
    // The folder and the file name are joined without a separator, so the report folder has to end
    // with one.
    const std::string path = services_.heightCalibration.GetReportFolder() + "Height_Cal_" + name +
                             CalPasteModeSuffix(mode) + ".pgm";
    // With an error code, create_directories does not throw. Its result is not checked, because a
    // folder that could not be made shows up as a failed save below, which is logged.
    std::error_code error;
    std::filesystem::create_directories(
        kyv::paths::ToNative(services_.heightCalibration.GetReportFolder()), error);
    if (save_image_file(*image_, path, "Height_Cal_" + name) != 0)
    {
        LogCalibrationMeasure("calibration image not saved: ", path);
        return false;
    }
    return true;
}
