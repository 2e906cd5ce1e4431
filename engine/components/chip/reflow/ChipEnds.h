#pragma once
// The positions across the chip's axis of a soldered chip's two ends, as
// the inspection after reflow and wave soldering measures them: at the
// contacts in the displayed image, or inside the body and extrapolated to
// its ends. Positions are hundredths of a pixel; "centre" is the chip's
// centre along its axis (pixels), which runs along x at 90 and 270 degrees.
// The type's values come from the dispatch's geometry.

// Two profiles across the axis through the contacts of gram, searched with
// the centre-minus-surround filter: q1, q2 the first and second end. The
// sum of the two filter maxima.
int measure_chip_ends_cap(int x1, int y1, int x2, int y2, int centre, int ori, int* q1, int* q2);

// The same from two profiles of `image` inside the body (the type's PADS
// value 6, microns, in from the contacts), brightest (polarity set) or
// darkest, each extrapolated from the two measurements' mean to the body
// end. Without room between the two measuring lines they are not
// extrapolated (logged). The sum of the two filter values.
int measure_chip_ends_extrapolated(const unsigned char* image, int x1, int y1, int x2, int y2,
                                   int centre, int ori, int polarity, int* q1, int* q2);
