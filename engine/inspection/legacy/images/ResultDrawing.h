#pragma once
// Result drawing of the older road over the camera image: the expected body
// outline shifted by the measured offsets, the chip algorithms' filter
// lines, the fiducial-corrected box (axis-aligned or turned), and the last
// inspected box shown again in one of four ways. Display drawing happens on
// the inspecting thread only.

#include <string>

void comp_draw_module(const std::string& type, int ori, int x1, int y1, int x2, int y2, int hOfs,
                      int tOfs, int bOfs);
void comp_body_draw(int ori, int hOfs, int tOfs, int bOfs, int withBodyOffset);
void comp_filt_draw(int ori, int x1, int y1, int x2, int y2, const std::string& type);

// The chip algorithms' filter record (four values) and the current
// location offset of the chip code (63 until set).
void set_chip_filter_record(int r0, int r1, int r2, int r3);
void set_chip_current_location(int curLoc);
// Set by the paste code: the next 'p' component draws nothing once.
void set_home_base_deposit(int flag);

// The box at its corrected centre with width and height exchanged.
void display_fiducial_offset_box(int x1, int y1, int x2, int y2, int colour);
// The same turned by angle degrees (axis-aligned when the angle is within a
// degree of a quarter turn).
void display_fiducial_offset_box_rotated(int x1, int y1, int x2, int y2, int colour, double angle);
// x' = cos x - sin y, y' = cos y + sin x.
void rotate_point(double* x, double* y, double radians);

// Shows the last box again: sm >= 0 sets the display counter, a negative
// sm resets it to 1 outside applications 9 and 12; the counter modulo 4
// chooses the display and then advances. The display chosen (0-3).
int update_last_box(int sm);
// Grows the last box to contain the box (clamped into the image).
void set_last_box(int x1, int y1, int x2, int y2);
void set_last_box_display_mode(int mode);
