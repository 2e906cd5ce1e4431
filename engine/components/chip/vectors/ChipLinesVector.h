#pragma once
// The chip "lines" vector of the chip classifier: twenty features of the
// profile along a chip (its four edges, the lengths, widths and greys of
// the two contacts and the body, its centre and the greys beyond its ends),
// classified as the chip's presence. The width ruler across the chip
// serves it.

#include <string>

// What the chip inspection hands the vector: its minimum allowed level, its
// chip mode (6 builds the vector without classifying it) and the first
// intensity-calibration value under the box centre.
struct ChipLinesContext
{
    int minimumLevel = 0;
    int chipMode = 0;
    int calibration = 0;
};

inline constexpr int kChipLinesFeatures = 20;
inline constexpr int kChipLinesMaximumLength = 300;

// The width x100 of the chip across it at `along` (image x, or y when
// vertical): count samples from acrossStart averaged over `band` lines; the
// offset of the width's centre from the ruler's middle (x100) goes to
// centreOffset.
int chip_width_measure(int along, int acrossStart, int count, bool vertical, int band,
                       int minimumLevel, int* centreOffset);

// The lines vector of the profile's [start, start + length) (profile holds
// size values; alongOrigin is the image position of profile value 0) and
// its classification; -1 when the length is below 1, 0 in chip mode 6. The
// vector goes to features when given (kChipLinesFeatures values).
int chip_lines_vector(const int* profile, int size, int start, int length, int alongOrigin,
                      int acrossStart, int acrossEnd, bool horizontal, const std::string& name,
                      const std::string& type, int expectedLength, int expectedWidth, int boxExtent,
                      const ChipLinesContext& context, int* features = nullptr);
