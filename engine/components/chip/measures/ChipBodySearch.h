#pragma once
// The searches that find a chip body in a grey profile. Each smooths the
// profile (three-point sum, twice) and answers the start of the body's window
// in hundredths of a sample from the profile's start, so that the window's
// centre is that plus half the window; the filter's extreme comes with it.

#include <span>

enum class ChipBodyMethod
{
    // The two ends a body length less a lead length apart, less the middle.
    TwoEnds,
    // A window brighter than its flanks.
    CentreMinusSurround,
    // The brightest window, its sums taken every `step` samples.
    RunningSum,
};

// The method of the type's CAMDATA value 1: bit 0x20 the two ends, else bit
// 0x01 the centre-minus-surround filter, else the running sums.
ChipBodyMethod chip_body_method(int camdata1);

struct ChipBodySearch
{
    int position = 0; // window start x100
    int extreme = 0;  // the filter's largest value
};

// Along the body: with the two ends, leadLength and separation (body length
// less lead length) shape the filter; flanks are the centre-minus-surround
// filter's flank width; step the running sums' stride.
ChipBodySearch search_chip_body_along(ChipBodyMethod method, std::span<int> profile, int window,
                                      int leadLength, int separation, int flanks, int step);
// The brightest window by a plain box filter.
ChipBodySearch search_chip_body_box(std::span<int> profile, int window);

// output[i] = the larger of first[i] and second[i] for i in [a, b).
void profile_max_merge(const int* first, const int* second, int* output, int a, int b);
