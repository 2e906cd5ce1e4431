#pragma once
// The older code's names for the scale state: each forwards to the engine's
// one PasteScales (older_paste_scales()), which keeps the values under its
// lock. New code asks the PasteScales its services hand it.

#include "engine/paste/calibration/PasteScales.h"

double scan_lines_to_microns(double lines);
double microns_to_scan_lines(double microns);
double pixels_to_microns_x(double pixels);
double pixels_to_microns_y(double pixels);
double microns_to_pixels_x(double microns);
double microns_to_pixels_y(double microns);

int component_pixels_to_microns_x(int pixels);
int component_pixels_to_microns_y(int pixels);

void set_current_component_orientation_source(CurrentComponentOrientationSource source);

void set_scan_resolution(int micronsPerLine);
double get_scan_resolution();
void set_scale_units_microns(int flag);
int get_scale_units_microns();
int units_factor();

void set_camera_skew_angle(double radians);
double get_camera_skew_angle();
void correct_for_camera_skew(int lx, int ly, int* px, int* py, int mode);

void set_scales_image_size(int width, int height);
int get_view_width_microns();
int get_view_height_microns();
void update_view_and_aspect();

void set_auto_scale_flag(int flag);
int get_auto_scale_flag();
