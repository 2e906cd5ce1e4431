#pragma once
// One 3-D line of the simulated camera: per column, the camera row where the
// laser line lies for the height under it, inside the camera's window of
// interest in 1/c pixel steps (c the sub-pixel factor), put through the
// look-up table the grabber was given. Outside the window the camera gives 0.
// The simulated grabber writes its scans with it, and the board synthesiser
// the scans a machine would have saved, so both see one camera.

#include "platform/sim/grabber/SceneProviders.h"

#include <cstdint>
#include <vector>

namespace kyv::sim
{

// Where the laser line lies on the camera: the absolute camera row at height
// 0 and how many rows one micron of height moves it up.
struct LaserGeometry
{
    double zeroHeightRow = 540;
    double rowsPerMicron = 0.1;
};

// The absolute camera row of the laser line over `column` with the stage at
// (stageX, stageY); a null provider is a flat board.
double LaserCameraRow(const HeightProvider* heights, const LaserGeometry& laser, int column,
                      double stageX, double stageY);

// The camera's window of interest and sub-pixel steps, and the grabber's
// look-up table (empty: none; else kScanLutEntries values).
struct ScanLineWindow
{
    int start = 0;
    int height = 0;
    double subPixel = 1;
    std::vector<std::uint8_t> lut;
};

inline constexpr int kScanLutEntries = 256;

// Writes `width` bytes of `row` for the stage at (stageX, stageY); a null
// provider is a flat board.
void RenderScanLine(const HeightProvider* heights, const LaserGeometry& laser,
                    const ScanLineWindow& window, unsigned char* row, int width, double stageX,
                    double stageY);

} // namespace kyv::sim
