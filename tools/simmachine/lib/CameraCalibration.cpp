// What the simulated machine's calibrations say of its camera: the pixel
// scales (data\scale.wqn) and the 3-D height calibration
// (data\Paste_3D_Calibration_Data.txt), both derived from the scene's own
// camera, so that the engine measures the board the simulated camera shows.
//
// The scene's camera: a column is `micronsPerColumn` of board; the laser line
// lies at `zeroHeightRow` on a flat board and moves `rowsPerMicron` rows a
// micron of height. The engine's height calibration gives G microns a grey
// level at S grey levels a row, with G = P / (S * 100) * tan(angle), P the Y
// length of 100 camera pixels: at the nominal 60 degrees, G = 1 / (S *
// rowsPerMicron) gives P, hence the camera's Y scale.

#include "tools/simmachine/lib/ProfileFiles.h"

#include "platform/sim/scene/BoardScene.h"

#include <cmath>
#include <cstdio>

namespace kyv::simmachine
{

namespace
{

constexpr double kPi = 3.14159265358979323846;
// The laser's angle the engine's calibration expects by default.
constexpr double kLaserAngleDegrees = 60;
// The engine's grey levels a camera row.
constexpr double kSubPixelFactor = 4;
// The camera's 3-D window: rows 496 to 527.
constexpr int kWindowEndRow = 527;
constexpr int kWindowHeight = 32;

double GreyToHeight(const kyv::sim::SceneLaser& laser)
{
    return 1.0 / (kSubPixelFactor * laser.rowsPerMicron);
}

std::string Format(const char* format, double a, double b = 0)
{
    char line[160];
    std::snprintf(line, sizeof line, format, a, b);
    return line;
}

} // namespace

std::string ScalesFileText()
{
    const kyv::sim::StageMapping mapping;
    const double g = GreyToHeight(kyv::sim::SceneLaser{});
    const double yMicronsPerPixel =
        g * kSubPixelFactor / std::tan(kLaserAngleDegrees * kPi / 180.0);
    // Unit and pixel pairs: microns x 10^5 over 10^5 pixels.
    return "!\r\n!       simulated machine's camera\r\n!\r\n" +
           Format("X %.0f %.0f\r\n", mapping.micronsPerColumn * 1e5, 1e5) +
           Format("Y %.0f %.0f\r\n", yMicronsPerPixel * 1e5, 1e5);
}

std::string HeightCalibrationText()
{
    const kyv::sim::SceneLaser laser;
    const double g = GreyToHeight(laser);
    // The window's end row lies this many microns of height below the laser
    // line on a flat board.
    const double bottomOffset = (kWindowEndRow - laser.zeroHeightRow) / laser.rowsPerMicron;
    return "! QM72 Z Calibration File Rev 1\r\n! Laser: simulated\r\n"
           "! Calibration Plate: none\r\n" +
           Format("g %.6f ! Grey to Height conversion in microns per grey level\r\n", g) +
           Format("t %.6f ! Theta degrees\r\n", kLaserAngleDegrees) +
           "y 0 0 ! y correction for neg scan sense, and global y correction (pixels)\r\n" +
           Format("z %.0f ! Laser WOI bottom offset\r\n", bottomOffset) +
           Format("w %.0f %.0f ! Laser WOI End Y Position, Laser WOI Height\r\n", kWindowEndRow,
                  kWindowHeight) +
           "m 200 ! Laser Minimum Width\r\n";
}

} // namespace kyv::simmachine
