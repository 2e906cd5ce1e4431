#pragma once
// The ball-bearing test of the ring lights: each of the seven lights alone
// throws a bright ring on a ball bearing centred on the camera's cross
// hairs; around the centre, degree by degree, the bright run along the ray
// gives the ring's radius and width. Results go to log/ring_stats.txt (one
// line a light) and log/ring_data.txt (the per-degree values).

#include <array>
#include <string>

inline constexpr int kRingAngles = 360;
inline constexpr int kRingProfileSamples = 512;
inline constexpr int kRingBrightLevel = 200;

// The bright run of one ray: inner and outer sample indices.
struct RingRun
{
    int inner = 0;
    int outer = 0;
};
// The run of a smoothed ray profile of n samples (n >= 1).
RingRun ring_run_of_profile(const int* profile, int n);

// The ring of the light now on, over the box of the current image: 360.
// label names the light; plot draws the bar graphs of the mids and widths.
int asslri(int x1, int y1, int x2, int y2, int plot, const char* label);
// The whole test: every light alone, snapped twice and measured; waits a
// second per light. 0.
int ring_light_statistics_test();
