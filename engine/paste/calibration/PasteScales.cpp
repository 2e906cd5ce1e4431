/*
 * Keeps the scale state behind a shared mutex and converts lengths with it. Readers copy the whole
 * state under a shared lock and compute on the copy, while setters change it under the exclusive
 * lock through Update. Changing a pair or the image size does not refresh the aspect or the field
 * of view: UpdateViewAndAspect has to run after them.
 */
#include "engine/paste/calibration/PasteScales.h"

#include "engine/frame/log/Console.h"
#include "engine/frame/log/Log.h"

#include <cmath>
#include <numbers>

namespace
{

// Multiply first, divide last, in extended precision; no rounding.
double Scale(double value, int numerator, int denominator)
{
    // With the starting X pair, 100 pixels give 1574 * 100 / 720 = 218.61 microns. The product is
    // formed in floating point, so it cannot overflow an int.
    return static_cast<double>(static_cast<long double>(numerator) * value / denominator);
}

int RoundHalfUpTruncated(double value)
{
    return static_cast<int>(value + 0.5);
}

} // namespace

PasteScales::State PasteScales::Read() const
{
    // The lock ends with the return, so callers work on their copy without holding it. Do not call
    // this from inside an Update change: the mutex is not recursive, and the thread already holds
    // it exclusively.
    std::shared_lock lock(lock_);
    return state_;
}

double PasteScales::ScanLinesToMicrons(double lines) const
{
    return static_cast<double>(static_cast<long double>(lines) * Read().scanResolution);
}

double PasteScales::MicronsToScanLines(double microns) const
{
    // At 20 microns per line, 100 microns are 5 lines. The resolution is a divisor here and must
    // not be 0.
    return static_cast<double>(static_cast<long double>(microns) / Read().scanResolution);
}

double PasteScales::PixelsToMicronsX(double pixels) const
{
    // Unit and pixel come from a single read, so a setter on another thread cannot mix an old unit
    // with a new pixel count.
    const ScalePair x = XScale();
    return Scale(pixels, x.unit, x.pixel);
}

double PasteScales::PixelsToMicronsY(double pixels) const
{
    const ScalePair y = YScale();
    return Scale(pixels, y.unit, y.pixel);
}

double PasteScales::MicronsToPixelsX(double microns) const
{
    const ScalePair x = XScale();
    return Scale(microns, x.pixel, x.unit);
}

double PasteScales::MicronsToPixelsY(double microns) const
{
    const ScalePair y = YScale();
    return Scale(microns, y.pixel, y.unit);
}

int PasteScales::ComponentPixelsToMicronsX(int pixels) const
{
    const State s = Read();
    // The source is called on the copy, after the lock is released, so it may itself use this
    // object. At 90 degrees, 100 pixels take the starting Y pair: 100 * 1141 / 512 = 222.85, which
    // rounds to 223; at 0 degrees the X pair gives 219.
    const bool upright = angle_is_0_or_180(s.orientationSource ? s.orientationSource() : 0);
    return RoundHalfUpTruncated(upright ? Scale(pixels, s.x.unit, s.x.pixel)
                                        : Scale(pixels, s.y.unit, s.y.pixel));
}

int PasteScales::ComponentPixelsToMicronsY(int pixels) const
{
    const State s = Read();
    const bool upright = angle_is_0_or_180(s.orientationSource ? s.orientationSource() : 0);
    return RoundHalfUpTruncated(upright ? Scale(pixels, s.y.unit, s.y.pixel)
                                        : Scale(pixels, s.x.unit, s.x.pixel));
}

void PasteScales::SetOrientationSource(CurrentComponentOrientationSource source)
{
    Update([&](State& s) { s.orientationSource = source; });
}

void PasteScales::SetXScale(ScalePair pair)
{
    Update([&](State& s) { s.x = pair; });
}

void PasteScales::SetYScale(ScalePair pair)
{
    Update([&](State& s) { s.y = pair; });
}

ScaleSet PasteScales::Values() const
{
    // State derives from ScaleSet, so the return keeps the base part and drops the image, view and
    // orientation fields.
    return Read();
}

ScalePair PasteScales::XScale() const
{
    return Read().x;
}

ScalePair PasteScales::YScale() const
{
    return Read().y;
}

void PasteScales::SetZScale(ScalePair pair)
{
    Update([&](State& s) { s.z = pair; });
}

ScalePair PasteScales::ZScale() const
{
    return Read().z;
}

int PasteScales::Aspect() const
{
    return Read().aspect;
}

void PasteScales::SetAspect(int aspect)
{
    // Stored as given and not checked against the pairs; the next UpdateViewAndAspect replaces it.
    Update([&](State& s) { s.aspect = aspect; });
}

void PasteScales::SetScanResolution(int micronsPerLine)
{
    Update([&](State& s) { s.scanResolution = micronsPerLine; });
}

double PasteScales::ScanResolution() const
{
    return Read().scanResolution;
}

void PasteScales::SetUnitsMicrons(int flag)
{
    Update([&](State& s) { s.unitsMicrons = flag; });
}

int PasteScales::UnitsMicrons() const
{
    return Read().unitsMicrons;
}

int PasteScales::UnitsFactor() const
{
    return UnitsMicrons() != 0 ? 25 : 1;
}

void PasteScales::SetCameraSkewAngle(double radians)
{
    Update([&](State& s) { s.cameraSkewAngle = radians; });
}

double PasteScales::CameraSkewAngle() const
{
    return Read().cameraSkewAngle;
}

void PasteScales::CorrectForCameraSkew(int lx, int ly, int* px, int* py, int mode) const
{
    const State s = Read();
    LogMessage("correct_for_camera_skew", "inspection", LOG_LEVEL_GENERAL, LOG_ENTERING,
               "camera_skew_angle = %lf, lx = %d, ly = %d, mode = %d", s.cameraSkewAngle, lx, ly,
               mode);
    // Both output pointers are written on this path as well as on the rotating one, so neither may
    // be null.
    if (s.cameraSkewAngle == 0.0 || mode == 0)
    {
        *px = lx;
        *py = ly;
        LogMessage("correct_for_camera_skew", "inspection", LOG_LEVEL_GENERAL, LOG_EXITING,
                   "returning as no skew ");
        return;
    }
    // Half the width in hundredths of a pixel is width * 50: an image 720 pixels wide has its
    // centre at 36000.
    const double centreX = s.imageWidth * 50.0;
    const double centreY = s.imageHeight * 50.0;
    const double dx = lx - centreX;
    const double dy = ly - centreY;
    const double r = std::sqrt(dx * dx + dy * dy);
    // atan2 with a zero x gives +-pi/2, and 0 when y is zero too.
    const double theta = (dx == 0.0) ? (dy == 0.0 ? 0.0 : std::copysign(std::numbers::pi / 2, dy))
                                     : std::atan2(dy, dx);
    // The sign of mode sets the direction, so modes 1 and -1 turn opposite ways. With a 720 x 512
    // image, skew 0.01 and mode 1, the point (46000, 25600) has radius 10000 and angle 0; it turns
    // to -0.01 and lands at (45999, 25500) after truncation.
    const double rotated = theta - mode * s.cameraSkewAngle;
    *px = static_cast<int>(r * std::cos(rotated) + centreX);
    *py = static_cast<int>(r * std::sin(rotated) + centreY);
    LogMessage("correct_for_camera_skew", "inspection", LOG_LEVEL_GENERAL, LOG_EXITING,
               "*px = %d, *py = %d ", *px, *py);
}

void PasteScales::SetImageSize(int width, int height)
{
    // Both sizes change under one lock, so no reader sees a new width with an old height.
    Update(
        [&](State& s)
        {
            s.imageWidth = width;
            s.imageHeight = height;
        });
}

std::optional<std::pair<int, int>> PasteScales::ImageSize() const
{
    const State s = Read();
    if (s.imageWidth <= 0 || s.imageHeight <= 0)
        return std::nullopt;
    return std::make_pair(s.imageWidth, s.imageHeight);
}

int PasteScales::ViewWidthMicrons() const
{
    return Read().viewWidthMicrons;
}

int PasteScales::ViewHeightMicrons() const
{
    return Read().viewHeightMicrons;
}

void PasteScales::UpdateViewAndAspect()
{
    // Filled under the lock and printed after it is released, so console and log output do not
    // hold up other threads and still show one consistent result.
    State updated;
    Update(
        [&](State& s)
        {
            const long double xUnit = s.x.unit;
            const long double yUnit = s.y.unit;
            // The starting pairs give 1574 * 10000 / 720 * 512 / 1141 = 9809.7, stored as 9809.
            // Long double keeps the fractions until this last cast. Both pixel counts and the Y
            // unit are divisors and must be nonzero.
            s.aspect = static_cast<int>(xUnit * 10000 / s.x.pixel * s.y.pixel / yUnit);
            // An image 640 pixels wide gives 640 * 1574 / 720 = 1399 microns. Until an image size
            // is set the view is 0.
            s.viewWidthMicrons = static_cast<int>(s.imageWidth * xUnit / s.x.pixel);
            s.viewHeightMicrons = static_cast<int>(s.imageHeight * yUnit / s.y.pixel);
            updated = s;
        });
    ConsolePrintf("\nXV= %d, YV= %d, Aspect= %d \n", updated.viewWidthMicrons,
                  updated.viewHeightMicrons, updated.aspect);
    LogMessage("update_view_and_aspect", "inspection", LOG_LEVEL_GENERAL, LOG_NEITHER,
               "XV= %d, YV= %d, Aspect= %d", updated.viewWidthMicrons, updated.viewHeightMicrons,
               updated.aspect);
}

void PasteScales::SetAutoScaleFlag(int flag)
{
    Update([&](State& s) { s.autoScaleFlag = flag; });
}

int PasteScales::AutoScaleFlag() const
{
    return Read().autoScaleFlag;
}

bool angle_is_0_or_180(double degrees)
{
    // 100 degrees rounds to quarter 1 and is false, 200 rounds to 2 and is true. A tie goes away
    // from zero, so 45 counts as 90. Adding 2 below keeps the remainder non-negative for negative
    // angles.
    const long quarter = std::lround(degrees / 90.0);
    return ((quarter % 2) + 2) % 2 == 0;
}

PasteScales& older_paste_scales()
{
    // Built on the first call, which the language makes safe between threads; later calls return
    // the same object.
    static PasteScales scales;
    return scales;
}
