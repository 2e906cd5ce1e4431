#pragma once
// The board's lighting slope: while a board is inspected, each measured
// region gives one sample of how the brightness of its bright pixels changes
// from one side to the other, quantised to -20, -10, 0, 10 or 20. Which
// direction is measured depends on whether the board program is turned by
// 90 degrees. The samples of a board are kept for its report.
//
// Process-wide state, safe to use from every inspector thread at once.

#include <cstdint>
#include <string>
#include <vector>

// How a sample was taken.
enum SlopeMethod : int
{
    kSlopeQuadrants = 0,
    kSlopeXThirds = 1,
    kSlopeYThirds = 2,
};

struct SlopeSample
{
    std::int32_t value = 0;  // quantised slope
    std::int32_t weight = 0; // bright pixels the slope rests on
    int method = kSlopeQuadrants;
    std::string firstName;  // at most 19 characters
    std::string secondName; // at most 19 characters
};

// Samples kept per board; further ones are dropped.
inline constexpr int kMaxSlopeSamples = 20000;

// Reads the slope line of the older configuration file ("%*s %d %d %d %d"):
// the slope switch (samples only when above 0), the report switch, a number
// without use and the orientation switch (2 inverts the turned-board flag).
// Values missing from the line keep their settings. The number of values read.
int read_slope_config(const char* line);

// At the start of each board: the board counts as turned when the placement
// name (its extension made ".plx") holds "_90." or "_90_180."; clears the
// samples and the global slope.
void init_slope(const char* placementName);

// One region of a grey image (one byte per pixel, `rowLength` bytes a row,
// `height` rows): columns x0 .. x1 - 1, rows y0 .. y1 - 1. Pixels above
// `threshold` count as bright. The second name is taken from its fourth
// character on; mode 2 first shrinks the region to its bright part. 0 when a
// sample was recorded, -1 otherwise.
int estimate_slope(const std::uint8_t* image, int rowLength, int height, int x0, int y0, int x1,
                   int y1, int threshold, const char* firstName, const char* secondName, int mode);

// At the end of the board: the global slope (the mean of the samples; the
// saved slope when the board has none, 0 when there is none either), printed
// and, with a report number of 1 or more and the report switch on, written
// to "rep/slo%04d.txt" (skipped silently when it cannot be written). The
// samples are cleared and the slope saved. 0 while the slope switch is off.
int write_slope_report(int reportNumber);

// The class text of the board's slope for the result files: "s0" none, "s2"
// rising, "s1" falling, plus 4 on a turned board ("s6", "s5").
std::string get_slope_text();

// The samples of the board so far, and their running sum.
std::vector<SlopeSample> slope_samples();
long long slope_sample_sum();
