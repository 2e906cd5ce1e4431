#include "engine/paste/calibration/ScalesForBoard.h"

#include "engine/paste/calibration/Scales.h"

bool ScalesForBoard::ScalesAvailable() const
{
    return x_unit != 0 && x_pixel != 0 && y_unit != 0 && y_pixel != 0 && get_scan_resolution() > 0;
}

double ScalesForBoard::MicronsToPixelsX(double microns) const
{
    return microns_to_pixels_x(microns);
}

double ScalesForBoard::MicronsToPixelsY(double microns) const
{
    return microns_to_pixels_y(microns);
}

double ScalesForBoard::MicronsToScanLines(double microns) const
{
    return microns_to_scan_lines(microns);
}

double ScalesForBoard::PixelsToMicronsX(double pixels) const
{
    return pixels_to_microns_x(pixels);
}

double ScalesForBoard::PixelsToMicronsY(double pixels) const
{
    return pixels_to_microns_y(pixels);
}

double ScalesForBoard::ScanLinesToMicrons(double lines) const
{
    return scan_lines_to_microns(lines);
}

std::optional<std::pair<int, int>> ScalesForBoard::CameraImageSize() const
{
    int width = 0, height = 0;
    if (!get_scales_image_size(width, height))
        return std::nullopt;
    return std::make_pair(width, height);
}

std::optional<int> ScalesForBoard::UnitsFactor() const
{
    return units_factor();
}
