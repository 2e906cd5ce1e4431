#pragma once
// Figures the image code reads but does not own: the 3-D height calibration,
// the scales, the frame store's image width and one configuration switch.
// They belong to higher subsystems, so the engine start-up installs a link
// that reads them when asked; until then they are not available.

#include "engine/frame/links/LinkSlot.h"

#include <optional>

namespace kyv::image
{

struct ImageCalibration
{
    double greyToHeight = 0; // microns per grey level of a height image
    double greyPerLine = 0;  // grey levels per scan line
    double rowRatio = 0;     // Y pixel size / scan-line length (both microns)
    int frameWidth = 0;      // pixels per row of the frame store image
    bool transformX = false; // "TransformX" of /Config/InspectionUnit/Inspection
};

struct ImageCalibrationLink
{
    virtual ~ImageCalibrationLink() = default;
    // The figures now; none while they are not known.
    virtual std::optional<ImageCalibration> Current() { return std::nullopt; }
};

} // namespace kyv::image

kyv::image::ImageCalibrationLink& image_calibration_link();
LinkInstallation<kyv::image::ImageCalibrationLink>
install_image_calibration_link(kyv::image::ImageCalibrationLink& link);
