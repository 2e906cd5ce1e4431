#pragma once
// Colour views of the last image box: the red, green and blue planes placed
// beside it with titles, hue, saturation and lightness rows, derived colour
// planes rendered into the graphics plane, and the colour threshold map.

// Int rows written as bytes (values below 8 become 0, in the source too);
// columns and rows outside the image are skipped.
void put_row_in_gram(int* values, int x, int y, int n);
void put_row_in_vram(int* values, int x, int y, int n);
// a to row y - dy, b to row y, c to row y + dy of gram.
void put_rgb_rows_in_gram(int* a, int* b, int* c, int x, int y, int dy, int n);

void show_colour_view();
// The last image box of image copied into gram dx left and dy up of it,
// titled and framed in the colour.
void show_image_block_titled(const unsigned char* image, int dx, int dy, int colour,
                             const char* title);
void show_colour_components(int x1, int y1, int x2, int y2, int dx, int dy);
// Mode 4 hue, 5 saturation, 6 lightness, 7 hue of R, G, 8 hue of R, B,
// 10 G + B - R, 11 G + B, 12 / 13 G - R thresholds 11 / 6; other modes skip.
void render_colour_planes(int x1, int y1, int x2, int y2, int mode);
void smooth_colour_rows_into_vram(int x1, int y1, int x2, int y2);
void show_colour_overview();
