#pragma once
// Locates a horizontal laser line in an 8-bit image: the rows where it runs
// and its intensity-weighted mean row.

#include <cstdint>

class CLaserLineProfile
{
public:
    // Fills the outputs; returns the mean row (unchanged when no column has
    // a pixel above the threshold).
    double Locate();

    const std::uint8_t* pixels = nullptr; // rows of width bytes
    int width = 0;
    int height = 0;
    int threshold = 0;
    int lastRow = 0;
    int firstRow = 0;
    int busiestRow = 0;
    double meanRow = 0;
};
