#pragma once
// The histogram of one measured property of the board's results, drawn on
// the display with its mean and, for area, height and volume, a table of
// the mean and three-sigma limits.
//
// Properties: 0 area, 1 top, 2 bottom and 3 end offset, 4 skew, 6 height,
// 7 volume, 8 and 9 the X and Y offsets in microns (times the sign). Bins are
// 200 wide; offsets and skew are centred on bin 100.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kyv::results
{

inline constexpr int kHistogramBuffer = 256;
inline constexpr int kHistogramBins = 200;

// What one pass over the records found.
struct PropertyTally
{
    std::array<int, kHistogramBuffer> bins{}; // 32 per value
    std::int64_t sum = 0;
    int count = 0;
    int smallest = 0;
    int smallestAt = 0; // x + bin
    int largest = 0;
    int largestAt = 0;
    // Area, height and volume: the values in their units (tenths become
    // units), their mean and sample standard deviation (0 for one value).
    std::vector<double> values;
    double mean = 0;
    double sigma = 0;
};

// The device type class of a location: "pa" for a type beginning with "pa",
// else its first letter.
std::string_view device_type_class(std::string_view deviceType);

// The bin of a value of the property (clamped: below 0 gives 0, above 200
// gives 199); any other property gives bin 0.
int PropertyBin(int property, int value);

// The tally of the property over the board's committed records (at most the
// older row count without the inspection unit), as the histogram draws it.
PropertyTally TallyProperty(int property, int x, int sign, const std::string& classFilter);

} // namespace kyv::results

// Draws the histogram of `property` with its left edge at x between the
// rows top and bottom in `colour`; `values` receives the 256 drawn bins.
// Returns the mean as an integer (0 without results).
int draw_property_histogram(int* values, int property, int x, int top, int bottom, int colour,
                            const char* label, int sign, const char* classFilter);
