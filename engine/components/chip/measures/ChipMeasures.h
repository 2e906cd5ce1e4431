#pragma once
// The single measures of the chip inspection: the sub-pixel edge of a
// profile, the gap (cut-away) across a chip's body, the on-its-side
// ("billboard") test and the bright-area coverage of a box. Positions are
// hundredths of a sample; images are the current grey image (vram).

#include <span>

// The gap of a body profile: its width J and centre (x100 along the
// profile) and the mean grey of its middle.
struct ChipGap
{
    int width = 0;
    int centre = 0;
    int brightness = 0;
};

// The strongest rise (rising) or fall of the neighbour differences of the
// profile's first `length` samples, refined to sub-pixel, plus 100 (the
// difference stands between a sample and the next); 100 when the extreme
// is the first difference. 100 for a profile of fewer than 2 samples.
int profile_edge_position(std::span<const int> profile, int length, bool rising);
// The gap of a (nine-times-level) body profile: the fall in
// [n/5, n/5 + n/3), the rise in [n/2, n/2 + n/3); drawn at (x, y) across
// the profile unless drawing is off. The width J (0 for a profile below 7
// samples).
int measure_cutaway(std::span<const int> profile, int length, ChipGap* gap, int x, int y,
                    bool horizontal);
// 1 when the chip lies on its side: its edge pair across the box lies
// between 0.7 and 1.2 of the body length.
int check_billboard(int x1, int y1, int x2, int y2, int orientation);
// The bright (200 and above) pixels of the box's middle, x 500 over the
// whole box's area.
int chip_area_coverage(int x1, int y1, int x2, int y2, int dsp);
// The pixels of the inclusive box (clipped to the image) at or above the
// threshold.
int box_bright_count(int x1, int y1, int x2, int y2, int threshold);
