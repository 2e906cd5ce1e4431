#pragma once
// 8-bit BMP files of the older code: a grey palette with the overlay colours
// in entries 1-6, rows bottom-up with one extra row (the image row above the
// rectangle) that the header does not count, and the caller's text as a
// trailer after the rows.

#include <cstddef>

inline constexpr int BMP_HEADER_BYTES = 1078; // file and info headers and palette

// 256 entries of blue, green, red, 0.
void make_grey_palette(unsigned char* palette1024);
// Writes the inclusive rectangle (x1, y1)-(x2, y2) of image (row pitch
// image_pitch); 1 on success, 0 when the file cannot be created or a write
// falls short.
int save_bmp_image(const unsigned char* image, const char* path, const char* trailer, int x1,
                   int y1, int x2, int y2);
// Loads an 8-bit BMP into gram centred on the point; the trailer text into
// the caller's buffer (cut to its size). 1 on success, 0 on failure.
int load_bmp_image(const char* path, char* trailer, std::size_t trailerSize, int centreX,
                   int centreY, int* width, int* height);
