#pragma once
// Drawing helpers of the older code over the display API: crosses, markers,
// ellipses in a box, the centre cross-hair, repaint requests, a profile
// curve painted straight into gram, and row copies between image buffers.
// Coordinates are image pixels (XS x YS, y downwards); clipping is the
// display's.

int draw_cross(int x, int y);
int draw_big_cross(int x, int y);
// Selects the colour and draws shape 0-9 with half sizes dx, dy around (x, y).
int draw_marker(int x, int y, int dx, int dy, int colour, int shape);
int draw_diamond(int x, int y, int dx, int dy);
int draw_triangle(int x0, int y0, int x1, int y1, int x2, int y2);
int draw_ellipse_in_box(int x1, int y1, int x2, int y2);
int show_centre_crosshair();
int show_centre_crosshair_only();
int refresh_screen();
int refresh_screen_centre();
int clear_display();
int check_framestore_present(int);
int check_framestore_present_0(int);

// Curve of values[start .. start + count) into gram from column x on, rows
// measured up from baseRow (mode 100: v * 128 / 25600, else v / 2).
int draw_profile_values(const int* values, int start, int count, int x, int baseRow, int grey,
                        int mode);
int draw_gram_vertical_line(int x, int rowA, int rowB, int value);
int get_vram_row(int x, int y, int n, unsigned char* destination);
int put_vram_row(int x, int y, int n, const unsigned char* source, unsigned char* target);
int copy_image_to_display_block(const unsigned char* source, int x1, int y1, int x2, int y2,
                                unsigned char* target, int tx, int ty);
int copy_image_rect(unsigned char* target, int x1, int y1, int x2, int y2,
                    const unsigned char* source);

// Start-up step: allocates the profile work buffer; 0, or -1 when it or
// vram_cache is missing (the start-up then takes the fatal-error path).
int alloc_image();
