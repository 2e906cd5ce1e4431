#pragma once
// The older code's display API: plain functions that draw on one current
// display object (theCurrentDisplay). display_attach takes the display the
// frame created and publishes its geometry in the image-plane globals
// (XS, YS, image_pitch, gram_pitch, viewport_width, viewport_height,
// pixel_step). Every drawing function returns 0 on success and -1 when the
// display refuses or none is attached.

class CBaseDisplay;

// The display the API draws on; null until display_attach.
extern CBaseDisplay* theCurrentDisplay;

// The frame publishes the display it created here; display_attach picks it up.
void set_frame_display(CBaseDisplay* display);
CBaseDisplay* get_frame_display();

int display_attach(int, int, int, int); // arguments ignored; 0
int display_set_scroll(int x, int y);
int display_set_buffer(unsigned char* buffer);
int display_clear();
int display_fill_rect(int x0, int y0, int x1, int y1, int colour);
int display_line(int x0, int y0, int x1, int y1);
void display_put_row(int x, int y, int dx, const unsigned char* grey);
int display_put_pixel_rgb(int x, int y, int red, int green, int blue);
int display_box(int x0, int y0, int x1, int y1);
int display_point(int x, int y);
int display_erase_point(int x, int y);
int display_set_colour(int colour); // 255 means 7
int display_ellipse(int cx, int cy, int rx, int ry);
int display_set_text_size(int sx, int sy);
int display_set_zoom(int factor); // 3 becomes 4
int display_set_pan(int x, int y);
int display_refresh_with_graphics(int, int, int,
                                  int);  // redraws the graphics list, then refreshes; 1
int display_refresh(int, int, int, int); // 1
// The colour display's refresh: its picture made again from its planes and
// redrawn; 1, 0 without planes, -1 without a colour display.
int display_colour_refresh();
// Three planes of width x height bytes become the colour display's planes
// and are shown; false without a colour display or when the size differs.
bool display_show_colour_planes(unsigned char* first, unsigned char* second, unsigned char* third,
                                int width, int height);
// A grey plane of the colour display's size shown in its three channels (the
// display's planes are not touched); false without a colour display.
bool display_show_grey(const unsigned char* grey);

// Console commands of the older shell (word count, words).
int display_attach_command(int count, char** words);
int display_dodriver(int count, char** words);
int display_needsswitch(int count, char** words);
int display_command_stub(int count, char** words);

// Fills the rectangle with colour 0 (rows clamped to the display height).
int fill_screen_rect(int x0, int y0, int x1, int y1);
// Fills the whole display with colour 0 and empties the graphics list; 0.
int clear_screen();
