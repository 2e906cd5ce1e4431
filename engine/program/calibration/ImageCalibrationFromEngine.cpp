/*
 * Builds a fresh set of image calibration figures on each call. Only the height calibration and
 * the global information object are essential; a missing frame store or configuration section
 * leaves its figure at the default.
 */
#include "engine/program/calibration/ImageCalibrationFromEngine.h"

#include "engine/acquisition/framestore/BaseFS.h"
#include "engine/frame/config/ConfigSection.h"
#include "engine/frame/startup/GlobalInfo.h"
#include "engine/paste/calibration/CCalPaste.h"
#include "engine/paste/calibration/Scales.h"

#include <cmath>

std::optional<kyv::image::ImageCalibration> ImageCalibrationFromEngine::Current()
{
    CGlobalInfo* info = TheGlobalInfo();
    const CCalPaste* height = TheCalPaste();
    // Written as a negated comparison so that NaN is refused too; a zero factor never reaches the
    // division below.
    if (!info || !height || !(height->GetGreyToHeight() > 0))
        return std::nullopt;
    kyv::image::ImageCalibration calibration;
    calibration.greyToHeight = height->GetGreyToHeight();
    const double lineMicrons = scan_lines_to_microns(1);
    // Height step of one scan line in whole grey levels: 10 micron lines, a tangent of 1 and a
    // factor of 0.5 give 10 * 1 / 0.5 = 20.
    calibration.greyPerLine =
        std::round(lineMicrons * std::tan(height->GetLaserAngle()) / calibration.greyToHeight);
    calibration.rowRatio = lineMicrons > 0 ? pixels_to_microns_y(1) / lineMicrons : 0;
    if (const CBaseFS* frameStore = info->GetFrameStore())
        calibration.frameWidth = frameStore->GetWidth();
    if (ConfigSectionPtr config = info->GetConfigPointer())
        if (ConfigSectionPtr inspection = config->GetSection("/Config/InspectionUnit/Inspection"))
            calibration.transformX = inspection->GetBoolValue("TransformX", false);
    return calibration;
}
