/*
 * Passes unit conversions, scale settings and camera skew calls straight on to the object
 * older_paste_scales() returns. Nothing is stored, checked or rounded at this level, so ranges and
 * the handling of zero scales are decided in PasteScales. Each function makes one separate call,
 * so setting a value and then converting is not a single step when other threads use the same
 * scales.
 */
#include "engine/paste/calibration/Scales.h"

double scan_lines_to_microns(double lines)
{
    return older_paste_scales().ScanLinesToMicrons(lines);
}

double microns_to_scan_lines(double microns)
{
    return older_paste_scales().MicronsToScanLines(microns);
}

double pixels_to_microns_x(double pixels)
{
    return older_paste_scales().PixelsToMicronsX(pixels);
}

double pixels_to_microns_y(double pixels)
{
    return older_paste_scales().PixelsToMicronsY(pixels);
}

double microns_to_pixels_x(double microns)
{
    return older_paste_scales().MicronsToPixelsX(microns);
}

double microns_to_pixels_y(double microns)
{
    return older_paste_scales().MicronsToPixelsY(microns);
}

// Unlike the conversions above, this pair takes and returns whole numbers, so a caller cannot get
// a fraction of a micron from it.
int component_pixels_to_microns_x(int pixels)
{
    return older_paste_scales().ComponentPixelsToMicronsX(pixels);
}

int component_pixels_to_microns_y(int pixels)
{
    return older_paste_scales().ComponentPixelsToMicronsY(pixels);
}

void set_current_component_orientation_source(CurrentComponentOrientationSource source)
{
    older_paste_scales().SetOrientationSource(source);
}

// Takes whole microns per line, while the getter below returns a double.
void set_scan_resolution(int micronsPerLine)
{
    older_paste_scales().SetScanResolution(micronsPerLine);
}

double get_scan_resolution()
{
    return older_paste_scales().ScanResolution();
}

void set_scale_units_microns(int flag)
{
    older_paste_scales().SetUnitsMicrons(flag);
}

int get_scale_units_microns()
{
    return older_paste_scales().UnitsMicrons();
}

int units_factor()
{
    return older_paste_scales().UnitsFactor();
}

// The angle goes on unconverted; a caller holding degrees has to convert first, 1 degree being
// about 0.01745 radians.
void set_camera_skew_angle(double radians)
{
    older_paste_scales().SetCameraSkewAngle(radians);
}

double get_camera_skew_angle()
{
    return older_paste_scales().CameraSkewAngle();
}

void correct_for_camera_skew(int lx, int ly, int* px, int* py, int mode)
{
    older_paste_scales().CorrectForCameraSkew(lx, ly, px, py, mode);
}

void set_scales_image_size(int width, int height)
{
    older_paste_scales().SetImageSize(width, height);
}

int get_view_width_microns()
{
    return older_paste_scales().ViewWidthMicrons();
}

int get_view_height_microns()
{
    return older_paste_scales().ViewHeightMicrons();
}

void update_view_and_aspect()
{
    older_paste_scales().UpdateViewAndAspect();
}

void set_auto_scale_flag(int flag)
{
    older_paste_scales().SetAutoScaleFlag(flag);
}

int get_auto_scale_flag()
{
    return older_paste_scales().AutoScaleFlag();
}
