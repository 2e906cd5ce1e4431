#pragma once
// The box of the image most recently loaded (for titles, erasing and the
// colour views), rectangles shown on the display, border rings around loaded
// images and clearing of the planes.

#include <string>

// 1 when vram3 holds a real third colour plane (set by the PPM loader and
// the colour acquisition); read by the PPM writer.
extern int third_image_present;

struct LastImageBox
{
    int x1 = 0;
    int y1 = 0;
    int x2 = 0;
    int y2 = 0;
    std::string fileName;
    int titleWidth = 0; // 4 x the length of the last title
    int titleX = 0;
};
// The process-wide last box (loaders set it, the title functions read it).
LastImageBox& last_image_box();
void set_last_image_box(int x1, int y1, int x2, int y2);

void get_last_title_box(int* x1, int* y1, int* x2, int* y2);
// Frames the last image box in boxColour and writes the title under it in
// textColour; 0, or -1 when the box lies too high.
int title_last(const char* title, int boxColour, int textColour);
// Blanks the last image and its title on the display and clears the screen.
void erase_last_pgm();

// Copies the rectangle (corners clamped as the savers do) row by row to the
// display, unless the inspection speed level suppresses displays.
void show_image_area(const unsigned char* image, int x1, int y1, int x2, int y2);
// `count` nested outlines of value, the i-th at (x1-i, y1-i)-(x2+i, y2+i),
// into both images and into vram3 when it exists.
void draw_border_rings(unsigned char* image, unsigned char* second, int x1, int y1, int x2, int y2,
                       int value, int count);
// One outline of value: x1 into [0, XS-2], x2 into [0, XS-1], y1 into
// [0, YS-2], y2 into [0, YS-1]; rows y1 and y2 from x1 to x2 inclusive and
// columns x1 and x2 from y1 to y2 - 1.
void draw_border_ring(unsigned char* image, int x1, int y1, int x2, int y2, int value);
void fill_rect_outline(unsigned char* image, int x1, int y1, int x2, int y2, int value);
// Zeroes gram (bit 0), vram (bit 1), vram2 (bit 2), vram3 (bit 3), then
// empties the graphics list.
void clear_images(int bits);
