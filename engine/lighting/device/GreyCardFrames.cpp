/*
 * Reduces grey card frames to a diagnostic image or a few numbers. Both functions hold no state of
 * their own: one snaps into the shared frame store and saves part of it, the other has the
 * calibration link fill a grid of cell means and summarises it.
 */
#include "engine/lighting/device/GreyCardFrames.h"

#include "engine/image/display/ImagePlanes.h"
#include "engine/image/legacy/files/PgmFiles.h"
#include "engine/image/legacy/screen/FrameStoreBridge.h"
#include "engine/lighting/links/IntensityCalibrationLink.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

namespace kyv::lighting
{

bool SaveCentralHalfOfSnap(const char* path)
{
    // The snap comes first, so the store and its size are judged after it. For a 640 wide frame,
    // columns run from 160 to 480.
    if (ip_snap_update(1) != 0 || vram == nullptr || XS < 4 || YS < 4)
        return false;
    return save_any_image(vram, path, "AutoCalibrationErrorImage", XS / 4, YS / 4, 3 * XS / 4,
                          3 * YS / 4) == 0;
}

GreyCardCellStatistics MeasureGreyCardCells()
{
    constexpr int kCount = kGreyCardCells * kGreyCardCells;
    std::array<int, kCount> cells{};
    const std::optional<int> done = intensity_calibration_link().MeasureCellMeans(
        kGreyCardCells, kGreyCardCells, cells.data(), nullptr, 0);
    GreyCardCellStatistics statistics;
    if (!done || *done != 0)
        return statistics;
    double sum = 0.0;
    for (int value : cells)
        sum += value;
    const double mean = sum / kCount;
    double squares = 0.0;
    for (int value : cells)
        squares += (value - mean) * (value - mean);
    const auto [low, high] = std::minmax_element(cells.begin(), cells.end());
    statistics.exactMean = mean;
    statistics.mean = static_cast<int>(std::lround(mean));
    // Divides by 168, not 169, for the sample deviation; the cast drops the fraction, so 2.9
    // becomes 2.
    statistics.sigma = static_cast<int>(std::sqrt(squares / (kCount - 1)));
    statistics.spread = *high - *low;
    statistics.measured = true;
    return statistics;
}

} // namespace kyv::lighting
