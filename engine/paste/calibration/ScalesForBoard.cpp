/*
 * Lets board code convert units without meeting unset scales: each conversion goes through
 * IfAvailable(), which calls PasteScales only while ScalesAvailable() holds and otherwise returns
 * an empty optional. The image size and units factor skip that test. The scales are held by
 * reference and must outlive this object.
 */
#include "engine/paste/calibration/ScalesForBoard.h"

#include "engine/board/legacy/program/ViewOffsets.h"
#include "engine/paste/calibration/scales/ScalesFile.h"
#include "engine/paste/intensity/IntensityCalibration.h"

// All conversions share this one test, so a single zero, such as the y pair's pixel value, also
// blocks the x and scan-line conversions.
bool ScalesForBoard::ScalesAvailable() const
{
    const ScalePair x = scales_.XScale();
    const ScalePair y = scales_.YScale();
    return x.unit != 0 && x.pixel != 0 && y.unit != 0 && y.pixel != 0 &&
           scales_.ScanResolution() > 0;
}

std::optional<double> ScalesForBoard::MicronsToPixelsX(double microns) const
{
    return IfAvailable([&] { return scales_.MicronsToPixelsX(microns); });
}

std::optional<double> ScalesForBoard::MicronsToPixelsY(double microns) const
{
    return IfAvailable([&] { return scales_.MicronsToPixelsY(microns); });
}

std::optional<double> ScalesForBoard::MicronsToScanLines(double microns) const
{
    return IfAvailable([&] { return scales_.MicronsToScanLines(microns); });
}

std::optional<double> ScalesForBoard::PixelsToMicronsX(double pixels) const
{
    return IfAvailable([&] { return scales_.PixelsToMicronsX(pixels); });
}

std::optional<double> ScalesForBoard::PixelsToMicronsY(double pixels) const
{
    return IfAvailable([&] { return scales_.PixelsToMicronsY(pixels); });
}

std::optional<double> ScalesForBoard::ScanLinesToMicrons(double lines) const
{
    return IfAvailable([&] { return scales_.ScanLinesToMicrons(lines); });
}

std::optional<std::pair<int, int>> ScalesForBoard::CameraImageSize() const
{
    return scales_.ImageSize();
}

std::optional<int> ScalesForBoard::UnitsFactor() const
{
    return scales_.UnitsFactor();
}

std::optional<int> ScalesForBoard::SaveScales()
{
    int trimX = 0, trimY = 0, marginX = 0, marginY = 0;
    get_view_offsets(&trimX, &trimY, &marginX, &marginY);
    // The margins go first here, although get_view_offsets() delivers the trims first. The records
    // must be set before save_scales() runs.
    set_scales_view_records({marginX, marginY}, {trimX, trimY});
    return save_scales();
}

std::string ScalesForBoard::GetIntensityStatusText() const
{
    return get_intensity_status_text();
}

void ScalesForBoard::SetIntensityStatusText(const std::string& text)
{
    set_intensity_status_text(text);
}
