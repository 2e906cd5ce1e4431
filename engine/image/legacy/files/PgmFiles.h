#pragma once
// Grey images of the older code as binary PGM files. The header is
// "P5 #<comment>\n<width>\n<height>\n255\n"; the comment's blank-separated
// words 3 to 6 are the rectangle (x1 y1 x2 y2) the image was saved from and
// word 14 a mode. Files may stack two or three colour planes vertically.
// Saved grey values carry the save marks (an OR mask on bright values and a
// minimum grey).

#include "engine/frame/legacy/config/OlderConfig.h"

#include <cstddef>
#include <cstdio>
#include <string>

// Writes [x1, x2) x [y1, y2) of the planes: mode bit 0 stacks the frame
// store's two buffers (and, with bit 1, vram3); otherwise vram alone. The
// result of the last plane (>= 0), -1 when the file cannot be created, -2
// on a write failure.
int save_mono_image(const char* path, const char* comment, int x1, int y1, int x2, int y2,
                    int mode);
// Rows [firstRow, endRow) of one plane (0, 1: frame-store buffers; 2:
// vram3, zero rows without it; other: vram) from column x, save marks
// applied; endRow x width, or -2 on a short write.
int write_pgm_rows(int firstRow, int endRow, int x, int width, std::FILE* file, int plane);
// Bytes above 64 are ORed with the mask; bytes below the minimum raised to it.
void apply_save_marks(unsigned char* row, int n);
// The marks themselves are the older configuration's (set_pgm_save_marks,
// get_pgm_save_marks of engine/frame/legacy/config/OlderConfig.h).
// Any full-size image (row pitch image_pitch), without save marks; 0, -1
// (create failure) or -2 (write failure).
int save_any_image(const unsigned char* image, const char* path, const char* comment, int x1,
                   int y1, int x2, int y2);
int save_gram_pgm(const char* path, const char* comment, int x1, int y1, int x2, int y2);
int save_vram2_image(const char* path, const char* comment, int x1, int y1, int x2, int y2,
                     int mode);

// Loads a PGM into the planes. x and y: the top-left corner, or codes:
// x = -1 centres the image, x < -2 centres it on (-x, -y), x = -2 reads only
// the header and comment (result -3), x = -3 places it where its comment
// says. A name whose part from its third character has the extension ".ppm"
// is loaded as PPM. 0, -1 (cannot open or read), -2 (too big), -3.
int load_pgm_image(const char* path, char* comment, std::size_t commentSize, int x, int y,
                   int* width, int* height, int reserved);
template <std::size_t N>
int load_pgm_image(const char* path, char (&comment)[N], int x, int y, int* width, int* height)
{
    return load_pgm_image(path, comment, N, x, y, width, height, 0);
}

// Reads a PNM header token by token into header (tokens separated by one
// blank) and comment (the text after each "#", line ends included); stops
// after the fourth separator. The file, or null at end of file.
std::FILE* read_pnm_header(std::FILE* file, std::string& header, std::string& comment);
// The number of "{" met in comments by the last read_pnm_header.
int last_pnm_header_braces();
