#pragma once
// One grey map measured on the current image: the snap, the cell means, the
// drawing and the file text, without writing the grey map file, so that the
// savers of several maps can compose their file and replace it once.

#include "engine/paste/intensity/GreyMapText.h"

#include <string>

struct GreyMapMeasured
{
    std::string text;
    std::string summaryLine;
    CellMeans means{};
};

// Sets the sub-mode's lighting (subMode >= 0), snaps 2 images and measures
// the grey map; startsFile adds the "Check at" line to the intensity log.
// With a plane (1-5) the smoothed, normalised image is saved as
// "data/Plane<plane>.pgm".
GreyMapMeasured measure_grey_map(const char* name, int gain, int subMode, int plane,
                                 bool startsFile);
// Writes a measured map: mode "w" replaces the file, "a" appends; false when
// the file cannot be written.
bool write_grey_map_file(const char* path, const char* mode, const std::string& text);
// True when the file can be opened with that mode (nothing is changed).
bool grey_map_file_opens(const char* path, const char* mode);

// The cell's pixels [x1, x2) x [y1, y2): their mean and sample sigma as the
// histogram statistics give them.
struct CellStatistics
{
    int mean = 0;
    int sigma = 0;
};
CellStatistics cell_statistics(const unsigned char* image, int pitch, int x1, int y1, int x2,
                               int y2);
