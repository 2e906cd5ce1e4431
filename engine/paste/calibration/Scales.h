#pragma once
// The scale state: how many microns a camera pixel covers in X and Y, how far
// one scan line advances the board, the unit of the older settings and the
// camera's rotation against the table. Process-wide values of the older code,
// written at start-up, at board start and by scale setting; read everywhere.

// A length of x_unit corresponds to x_pixel pixels (likewise for Y). All four
// must be nonzero; the file readers only take nonzero pairs.
extern int x_unit;
extern int x_pixel;
extern int y_unit;
extern int y_pixel;
// The Z scale pair: loaded and saved, used by no computation.
extern int z_thousands;
extern int z_pixels;
// 10000 x (x_unit / x_pixel) / (y_unit / y_pixel), truncated.
extern int Aspect;

double scan_lines_to_microns(double lines);
double microns_to_scan_lines(double microns);
double pixels_to_microns_x(double pixels);
double pixels_to_microns_y(double pixels);
double microns_to_pixels_x(double microns);
double microns_to_pixels_y(double microns);

// Pixels of the current component to microns (0.5 added, then truncated
// toward zero): X uses the X scale when the component stands at 0 or 180
// degrees, else the Y scale; Y the opposite.
int component_pixels_to_microns_x(int pixels);
int component_pixels_to_microns_y(int pixels);

// The orientation (degrees) of the older code's current component, owned by
// the board model; until it registers its source the orientation reads 0.
using CurrentComponentOrientationSource = int (*)();
void set_current_component_orientation_source(CurrentComponentOrientationSource source);
// True when the angle rounded to the nearest quarter turn is 0 or 180.
bool angle_is_0_or_180(double degrees);

void set_scan_resolution(int micronsPerLine);
double get_scan_resolution();
void set_scale_units_microns(int flag);
int get_scale_units_microns();
// 25 with settings in microns, 1 in thou.
int units_factor();

void set_camera_skew_angle(double radians);
double get_camera_skew_angle();
// Rotates a point (hundredths of a pixel) about the image centre by
// -mode x the skew angle; unchanged when mode is 0 or the angle exactly 0.
void correct_for_camera_skew(int lx, int ly, int* px, int* py, int mode);

// The image size (pixels) the view and the skew centre are computed from: the
// frame store's image, set by whoever owns it.
void set_scales_image_size(int width, int height);
// False while no image size was set.
bool get_scales_image_size(int& width, int& height);
// Field of view in microns, computed by update_view_and_aspect.
int get_view_width_microns();
int get_view_height_microns();
// Recomputes Aspect and the field of view from the scale pairs.
void update_view_and_aspect();

// Nonzero while the automatic scale setting runs.
void set_auto_scale_flag(int flag);
int get_auto_scale_flag();
