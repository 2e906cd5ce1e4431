#pragma once
// Colour images of the older code as binary PPM files: the header
// "P6 #<comment>\n<width> <height>\n255 " (one blank after 255), then rows of
// red, green and blue bytes. Red, green and blue are the planes vram, vram2
// and vram3.

#include <cstddef>

// Loads a PPM centred on (centreX, centreY) into the planes (and the display
// when there is a third plane). 1, or -1 cannot open, -2 header ended early,
// -3 header unreadable, -4 not "P6", -5 no memory (or sizes out of range),
// -6 file too short, -7 read error.
int load_ppm_image(const char* path, char* comment, std::size_t commentSize, int centreX,
                   int centreY, int* width, int* height);
// Reads only the header; the number of "{" in its comments, -1 when the file
// cannot be opened, -2 when the header ends early.
int read_ppm_comment(const char* path, char* comment, std::size_t commentSize);
// Writes [x1, x2) x [y1, y2) of the planes with the save marks on every
// plane byte; 1, -1 when the file cannot be created, -2 on a write failure.
int save_ppm_image(const char* path, const char* comment, int x1, int y1, int x2, int y2);
// Loads two PPM images side by side and saves the whole screen as one; 0 or -1.
int dual_image_load_save(const char* firstPath, const char* secondPath, const char* outputPath);
