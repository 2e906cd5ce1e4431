#pragma once
// Grey values out of the image planes as integer profiles (rulers along rows
// and columns, rays and arbitrary lines, optionally averaged over parallel
// lines), and fills, copies and blanking of rectangles. The inspection code
// calls these many times per location: no allocation, the caller owns every
// output array. Reads never leave the image: a pixel outside it reads as 0
// where a function has no clamp of its own.

// Once per process: makes sure vram2 (and, on light type 2 machines, vram3)
// exist; 0.
int init_theta();

// The image access is always full frame (mode 3): every row is a real row.
int get_field_mode();
int field_row(int row);

// n values of vram row y from column x on (fewer when the row ends first);
// x and y below 0 become 0, y past the image its last row. The count read.
int read_row_profile(int* out, int x, int y, int n);
// n values of column x from row y down (fewer when the image ends first); a
// negative y leaves the first -y outputs untouched and starts at row 0; x is
// clamped into the image. The index after the last value written.
int read_column_profile(int* out, int x, int y, int n);

// Horizontal profile of n values from (x, y), averaged over `lineCount` rows
// `lineStep` apart centred on y; direction -1 reverses it. n, or 0 when n < 1.
int get_h_ruler(int x, int y, int n, int* out, int direction, int lineStep, int lineCount);
// Adds the further rows of a horizontal ruler into out and averages.
int get_m_h_ruler(int* out, int x, int y, int n, int lineStep, int lineCount);
// Vertical profile of n values from (x, y) down, averaged over `columnCount`
// columns `columnStep` apart centred on x; direction -1 reverses it.
int get_v_ruler(int x, int y, int n, int* out, int direction, int columnStep, int columnCount);
// Adds the further columns of a vertical ruler into out and averages; 0, or
// -1 when the start row is negative.
int get_m_v_ruler(int* out, int x, int y, int columnStep, int n, int columnCount);

void reverse_ints(int* v, int n);
void copy_ints(const int* source, int* target, int n);
void copy_ints_reversed(const int* source, int* target, int n); // target[k] = source[n-1-k]

// out[i] = pixel (trunc(x + i cos a), trunc(y + i sin a)), 0 off the image;
// returns count.
int get_angled_profile(int x, int y, int count, double angle, int* out);
// Grey values along the line, walked along its major axis; the end point is
// not read. The number of values.
int get_line_profile(int x0, int y0, int x1, int y1, int* out);
void swap_point_pairs(int* x0, int* y0, int* x1, int* y1);

// Copies [x1, x2) x [y1, y2) between two full-size images (row pitch
// image_pitch, same place in both); the rectangle is clamped into the image
// and x1, x2 ordered. 0.
int copy_image_area(const unsigned char* source, unsigned char* target, int x1, int y1, int x2,
                    int y2);
// Blanks bright pixels of image under a bright reference; the number changed.
int blank_image_area(unsigned char* image, const unsigned char* reference, int x1, int y1, int x2,
                     int y2, int threshold, int greyOffset, int ramp, int floor);

// Sets YS rows of XS bytes (row pitch gram_pitch) to value.
void fill_image(unsigned char* image, int value);
void clear_vram();
void fill_vram(int value);
