#pragma once
// The view offsets of the placement pipeline: the view trim and the view
// margins (which make the usable view size XV x YV out of the camera view),
// and the scales file's A record (a view window that replaces the window
// after a view's first device).

#include <cstdio>
#include <string>

namespace kyv::cad
{

struct UsableViewSize
{
    int XV = 0;
    int YV = 0;
};

struct ViewOffsetValues
{
    int trimX = 0;
    int trimY = 0;
    int marginX = 500;
    int marginY = 450;
};

// The usable view size as set_usable_view_size left it.
UsableViewSize usable_view_size();
// Tests and tools set it directly.
void set_usable_view_size_to(int xv, int yv);
ViewOffsetValues view_offset_values();
// Puts back the defaults (trim 0, margins 500 x 450, no A record).
void reset_view_offsets();

// The scales file's view records, as it reads them: they set the values
// without saving.
void read_scales_view_margins(int x, int y);
void read_scales_view_trim(int x, int y);
// Whether the A record was read or set (a file without one stays without).
bool scales_a_record_present();

} // namespace kyv::cad

// XV = view width - 2 x margin x, YV = view height - 2 x margin y.
void set_usable_view_size();
// Clamps each value to 0-10000, stores them and saves the scales file; the
// save's result (-1 while the scales cannot be saved).
int set_view_offsets(int trimX, int trimY, int marginX, int marginY);
void get_view_offsets(int* trimX, int* trimY, int* marginX, int* marginY);
// "A %d %d\n" with the A record's width and height.
void write_scales_a_record(std::string& file);
// Scans "%d %d" from the text after the tag; x is held to 0 .. XV, y to 0 .. YV.
void read_scales_a_record(const char* text);
// The A record's window (width, height).
void get_scales_a_record(int* width, int* height);
