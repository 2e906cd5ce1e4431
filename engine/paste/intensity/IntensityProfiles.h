#pragma once
// The arithmetic of the engineering intensity measurements, apart from the
// image and the display: the three-point smoothing of a profile or a
// histogram, the contrast of a profile and the valley below a histogram's
// brightest peak.

#include <vector>

// Ends as the mean of two, interior points the mean of three.
std::vector<int> smooth_three_point(const std::vector<int>& values, int passes);
// 4 x the sum of the absolute differences of neighbours / (n - 1); 0 for
// fewer than two values.
int profile_contrast(const std::vector<int>& profile);
// From bin 126 down the rising slope to the peak, then down to the first
// bin below which the histogram rises again; never below bin 10. The
// histogram holds 128 bins.
int histogram_valley(const std::vector<int>& bins);

struct ProfileFlatness
{
    int first = 0;  // mean of the first 16 values
    int middle = 0; // of the 16 from n / 2 - 8
    int last = 0;   // of the last 16
    int mean = 0;
    int sigma = 0;
};
// After ten passes of the three-point smoothing; a profile of fewer than 16
// values gives zeros.
ProfileFlatness profile_flatness(const std::vector<int>& profile);
