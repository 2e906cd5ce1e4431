// What the simulated machine's calibrations say of its camera: the pixel
// scales (data\scale.wqn) and the 3-D height calibration
// (data\Paste_3D_Calibration_Data.txt), both derived from the scene's own
// camera, so that the engine measures the board the simulated camera shows.
// The files are written by the engine's own writers of those formats.
//
// The scene's camera: a column is `micronsPerColumn` of board; the laser line
// lies at `zeroHeightRow` on a flat board and moves `rowsPerMicron` rows a
// micron of height. The engine's height calibration gives G microns a grey
// level at S grey levels a row, with G = P / (S * 100) * tan(angle), P the Y
// length of 100 camera pixels: at the nominal 60 degrees, G = 1 / (S *
// rowsPerMicron) gives P, hence the camera's Y scale.

#include "tools/simmachine/lib/ProfileFiles.h"

#include "engine/frame/legacy/TimingUtilities.h"
#include "engine/paste/calibration/files/CalPasteDataFile.h"
#include "engine/paste/calibration/scales/ScalesFileText.h"
#include "platform/sim/scene/BoardScene.h"

#include <cmath>

namespace kyv::simmachine
{

namespace
{

// The laser's angle the engine's calibration expects by default.
constexpr double kLaserAngleDegrees = 60;
// The engine's grey levels a camera row.
constexpr double kSubPixelFactor = 4;
// The camera's 3-D window: rows 464 to 527. Its 64 rows at four grey levels
// a row fill the grey levels' 256: the finest step the engine's camera set-up
// chooses for the window is the calibration's own, a quarter of a row (32
// rows would let it choose an eighth, which the calibration's angle would
// then count with while the camera keeps its quarter).
constexpr int kWindowEndRow = 527;
constexpr int kWindowHeight = 64;
// Scale pairs in microns x 10^5 over 10^5 pixels.
constexpr double kPairPixels = 1e5;

double GreyToHeight(const kyv::sim::SceneLaser& laser)
{
    return 1.0 / (kSubPixelFactor * laser.rowsPerMicron);
}

ScalePair Pair(double micronsPerPixel)
{
    return {static_cast<int>(std::lround(micronsPerPixel * kPairPixels)),
            static_cast<int>(kPairPixels)};
}

} // namespace

std::string ScalesFileText()
{
    const double x = kyv::sim::StageMapping{}.micronsPerColumn;
    const double y = kyv::sim::ScalesMicronsPerRow(kyv::sim::SceneLaser{});
    ScalesFileValues values;
    values.x = Pair(x);
    values.y = Pair(y);
    // 10000 x (X microns a pixel) / (Y microns a pixel), truncated.
    values.aspect = static_cast<int>(10000.0 * x / y);
    return FormatScalesRecords(values, current_date_time());
}

std::string HeightCalibrationText()
{
    const kyv::sim::SceneLaser laser;
    CalPasteFileValues values;
    values.greyToHeight = GreyToHeight(laser);
    values.laserAngleDegrees = kLaserAngleDegrees;
    // The window's end row lies this many microns of height below the laser
    // line on a flat board.
    values.bottomOffset = (kWindowEndRow - laser.zeroHeightRow) / laser.rowsPerMicron;
    values.woiEndY = kWindowEndRow;
    values.woiHeight = kWindowHeight;
    values.laserMinimumWidth = 200;
    return FormatCalPasteDataFile(values, current_date_time(), "");
}

} // namespace kyv::simmachine
