#pragma once
// Figures the image code reads but does not own: the 3-D height calibration,
// the scales, the frame store's image width and one configuration switch.
// They belong to higher subsystems, so the engine start-up installs a source
// that reads them when asked; until then they are absent.

#include <functional>
#include <optional>

struct ImageCalibration
{
    double greyToHeight = 0; // microns per grey level of a height image
    double greyPerLine = 0;  // grey levels per scan line
    double rowRatio = 0;     // Y pixel size / scan-line length (both microns)
    int frameWidth = 0;      // pixels per row of the frame store image
    bool transformX = false; // "TransformX" of /Config/InspectionUnit/Inspection
};

using ImageCalibrationSource = std::function<std::optional<ImageCalibration>()>;

void SetImageCalibrationSource(ImageCalibrationSource source);
// The figures now, or none when no source is installed or it has none.
std::optional<ImageCalibration> CurrentImageCalibration();
