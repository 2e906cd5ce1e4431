#pragma once
// Peaks, valleys and extremes of integer profiles. Sub-pixel positions are
// hundredths of an element: 100 x index + offset. Where a three-point
// refinement would need a neighbour beyond either end of the profile, the
// position is the whole index (offset 0).

// Offset in hundredths of the extremum at the middle of three samples.
int peak_offset_3pt(int a, int b, int c);

// 100 x i + offset for the first largest value (values at or below -100 are
// never chosen; i stays 0 then).
int find_max_subpixel(const int* v, int n);
// The same for the first smallest value among indices 1 .. n - 2.
int find_min_subpixel(const int* v, int n);
// First i in [gap, n - gap) above threshold and above v[i - gap] and
// v[i + gap]: 100 x i + offset; 100 x n when there is none.
int find_peak_above(const int* v, int n, int gap, int threshold);
int find_valley_below(const int* v, int n, int gap, int threshold);

int min_index(const int* v, int n);
int max_index(const int* v, int n);
int max_index_double(const double* v, int n);
int min_value(const int* v, int n);
int max_value(const int* v, int n);

// Tops of rising runs (bottoms of falling runs) in order, at most max;
// returns their number.
int list_rising_runs(const int* v, int n, int* indexOut, int* valueOut, int max);
int list_falling_runs(const int* v, int n, int* indexOut, int* valueOut, int max);
// The tops above threshold (bottoms below -threshold), compacted, with their
// sub-pixel positions; returns their number.
int find_peaks(const int* v, int n, int* indexOut, int* valueOut, int* positionOut, int max,
               int threshold);
int find_valleys(const int* v, int n, int* indexOut, int* valueOut, int* positionOut, int max,
                 int threshold);
// Climbs from each given index (+ offset) to the nearby local maximum;
// returns count.
int refine_peak_positions(const int* v, int n, int* indexOut, int* valueOut, int* positionOut,
                          int count, int offset, const int* positions);
