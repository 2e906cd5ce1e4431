#pragma once
// Smoothing, box and edge filters, differences and element-wise arithmetic
// of integer profiles. Results go to a second array unless said otherwise;
// ranges are [start, end). The "_profile" smoothers keep unscaled sums
// (three or four times the level); the others average.

// out[0] = (in0 + in1) / 2, out[i] = (in[i-1] + in[i] + in[i+1]) / 3, and
// the mirror of the first at the end.
void smooth3(const int* in, int* out, int n);
// smooth3 through the shared smoothing buffer: once (back into v) or twice.
void smooth3_in_place(int* v, int n);
void smooth3_twice(int* v, int n);
// 1-2-1 weights over [start, end), the ends as the mean of two.
void smooth121(const int* in, int* out, int start, int end);
void smooth121_profile(const int* in, int* out, int start, int end); // 4 x level
int smooth3_profile(const int* in, int* out, int n); // 3 x level; returns out[n - 1]
void smooth3_sum_twice(int* v, int n);               // 9 x level, in place
// Strength 0 copies, 1 is smooth121_profile, 2 smooth3_profile, s >= 3 runs
// s - 2 rounds of smooth3_profile forth and back (the input is overwritten).
void smoother(int* in, int* out, int n, int strength);
// The averaging form: 1 smooth121, 2 smooth3, s >= 3 s - 2 rounds of two
// smooth3 passes.
void smoother_n(const int* in, int* out, int n, int strength);

// Running sums of odd width over [start, end), w / 2 zeros at either end;
// 1, or 0 for widths below 2 (then a plain copy of the range).
int box_filter(int* out, const int* in, int start, int end, int width);
int box_filter_mean(int* out, const int* in, int start, int end, int width);
// out[k + f] = 2 x centre sum / w - (left + right sums) / f; 0 elsewhere.
void edge_contrast_filter(int* out, const int* in, int n, int centreWidth, int flankWidth);

// out[i] = in[i + lag] - in[i - lag] for lag <= i < n - lag, 0 elsewhere.
void diff_vector(const int* in, int* out, int n, int lag);
// out[i] = in[i] - in[i - lag] for i >= lag, 0 before.
void diff_profile_lag(const int* in, int* out, int n, int lag);
// out[i] = in[i] / c or c x in[i]; nothing when c is 0 or the range empty.
void divide_vector(const int* in, int* out, int start, int end, int c);
void multiply_vector(const int* in, int* out, int start, int end, int c);
void subtract_vectors(const int* a, const int* b, int* out, int start, int end);
void add_vectors(const int* a, const int* b, int* out, int start, int end);
int sum_range(const int* v, int start, int end);
int vector_mean(const int* v, int n); // 0 for n = 0
// out[i] = sum of v[i + offsets[k]] (offsets ascending) while the last
// offset stays inside v; the remaining outputs up to n - 1 are 0.
void sum_at_offsets(const int* v, int n, const int* offsets, int count, int* out);
// box_filter, then the index of the largest (or smallest) value of
// out[width / 2 ...] over end - width values, sub-pixel when asked.
int filter_and_find_extreme(int* out, const int* in, int start, int end, int width, int findMaximum,
                            int subpixel);
