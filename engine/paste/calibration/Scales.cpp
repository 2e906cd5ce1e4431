#include "engine/paste/calibration/Scales.h"

#include "engine/frame/log/Console.h"
#include "engine/frame/log/Log.h"

#include <cmath>
#include <numbers>

int x_unit = 1574;
int x_pixel = 720;
int y_unit = 1141;
int y_pixel = 512;
int z_thousands = 500;
int z_pixels = 500;
int Aspect = 1100;

namespace
{
int unitsMicrons = 1;
double scanResolution = 20.0;
double cameraSkewAngle = 0.0;
int autoScaleFlag = 0;
int imageWidth = 0;
int imageHeight = 0;
int viewWidthMicrons = 0;
int viewHeightMicrons = 0;
CurrentComponentOrientationSource orientationSource = nullptr;

// Multiply first, divide last, in extended precision; no rounding.
double Scale(double value, int numerator, int denominator)
{
    return static_cast<double>(static_cast<long double>(numerator) * value / denominator);
}

int CurrentOrientation()
{
    return orientationSource ? orientationSource() : 0;
}

int RoundHalfUpTruncated(double value)
{
    return static_cast<int>(value + 0.5);
}
} // namespace

double scan_lines_to_microns(double lines)
{
    return static_cast<double>(static_cast<long double>(lines) * scanResolution);
}

double microns_to_scan_lines(double microns)
{
    return static_cast<double>(static_cast<long double>(microns) / scanResolution);
}

double pixels_to_microns_x(double pixels)
{
    return Scale(pixels, x_unit, x_pixel);
}
double pixels_to_microns_y(double pixels)
{
    return Scale(pixels, y_unit, y_pixel);
}
double microns_to_pixels_x(double microns)
{
    return Scale(microns, x_pixel, x_unit);
}
double microns_to_pixels_y(double microns)
{
    return Scale(microns, y_pixel, y_unit);
}

bool angle_is_0_or_180(double degrees)
{
    const long quarter = std::lround(degrees / 90.0);
    return ((quarter % 2) + 2) % 2 == 0;
}

int component_pixels_to_microns_x(int pixels)
{
    const bool upright = angle_is_0_or_180(CurrentOrientation());
    return RoundHalfUpTruncated(upright ? pixels_to_microns_x(pixels)
                                        : pixels_to_microns_y(pixels));
}

int component_pixels_to_microns_y(int pixels)
{
    const bool upright = angle_is_0_or_180(CurrentOrientation());
    return RoundHalfUpTruncated(upright ? pixels_to_microns_y(pixels)
                                        : pixels_to_microns_x(pixels));
}

void set_current_component_orientation_source(CurrentComponentOrientationSource source)
{
    orientationSource = source;
}

void set_scan_resolution(int micronsPerLine)
{
    scanResolution = micronsPerLine;
}
double get_scan_resolution()
{
    return scanResolution;
}
void set_scale_units_microns(int flag)
{
    unitsMicrons = flag;
}
int get_scale_units_microns()
{
    return unitsMicrons;
}
int units_factor()
{
    return unitsMicrons != 0 ? 25 : 1;
}

void set_camera_skew_angle(double radians)
{
    cameraSkewAngle = radians;
}
double get_camera_skew_angle()
{
    return cameraSkewAngle;
}

void correct_for_camera_skew(int lx, int ly, int* px, int* py, int mode)
{
    LogMessage("correct_for_camera_skew", "inspection", LOG_LEVEL_GENERAL, LOG_ENTERING,
               "camera_skew_angle = %lf, lx = %d, ly = %d, mode = %d", cameraSkewAngle, lx, ly,
               mode);
    if (cameraSkewAngle == 0.0 || mode == 0)
    {
        *px = lx;
        *py = ly;
        LogMessage("correct_for_camera_skew", "inspection", LOG_LEVEL_GENERAL, LOG_EXITING,
                   "returning as no skew ");
        return;
    }
    const double centreX = imageWidth * 50.0;
    const double centreY = imageHeight * 50.0;
    const double dx = lx - centreX;
    const double dy = ly - centreY;
    const double r = std::sqrt(dx * dx + dy * dy);
    // atan2 with a zero x gives +-pi/2, and 0 when y is zero too.
    const double theta = (dx == 0.0) ? (dy == 0.0 ? 0.0 : std::copysign(std::numbers::pi / 2, dy))
                                     : std::atan2(dy, dx);
    const double rotated = theta - mode * cameraSkewAngle;
    *px = static_cast<int>(r * std::cos(rotated) + centreX);
    *py = static_cast<int>(r * std::sin(rotated) + centreY);
    LogMessage("correct_for_camera_skew", "inspection", LOG_LEVEL_GENERAL, LOG_EXITING,
               "*px = %d, *py = %d ", *px, *py);
}

void set_scales_image_size(int width, int height)
{
    imageWidth = width;
    imageHeight = height;
}

bool get_scales_image_size(int& width, int& height)
{
    width = imageWidth;
    height = imageHeight;
    return imageWidth > 0 && imageHeight > 0;
}

int get_view_width_microns()
{
    return viewWidthMicrons;
}
int get_view_height_microns()
{
    return viewHeightMicrons;
}

void update_view_and_aspect()
{
    const long double xUnit = x_unit;
    const long double yUnit = y_unit;
    Aspect = static_cast<int>(xUnit * 10000 / x_pixel * y_pixel / yUnit);
    viewWidthMicrons = static_cast<int>(imageWidth * xUnit / x_pixel);
    viewHeightMicrons = static_cast<int>(imageHeight * yUnit / y_pixel);
    ConsolePrintf("\nXV= %d, YV= %d, Aspect= %d \n", viewWidthMicrons, viewHeightMicrons, Aspect);
    LogMessage("update_view_and_aspect", "inspection", LOG_LEVEL_GENERAL, LOG_NEITHER,
               "XV= %d, YV= %d, Aspect= %d", viewWidthMicrons, viewHeightMicrons, Aspect);
}

void set_auto_scale_flag(int flag)
{
    autoScaleFlag = flag;
}
int get_auto_scale_flag()
{
    return autoScaleFlag;
}
