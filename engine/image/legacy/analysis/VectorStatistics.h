#pragma once
// Statistics of integer vectors (every stride-th of n values) and a
// least-squares line.

// Y values equal to this mark points the line fit skips.
inline constexpr double FIT_LINE_SKIPPED_Y = -99999.9;

// Mean (rounded) and sample sigma (truncated); third is set to 0. -1 with
// the outputs 0 for n <= 0, else 0.
int int_vector_mean_sigma(const int* v, int n, int stride, int* mean, int* sigma, int* third);
// Mean, sample sigma, signed cube root of the third and fourth root of the
// fourth central moment; -1 for n < 1, else n.
int int_vector_moments(const int* v, int n, int stride, double* mean, double* sigma, double* third,
                       double* fourth);
// max - min (held to the largest int); -1 (outputs 0) for n < 1.
int int_vector_min_max(const int* v, int n, int stride, int* min, int* max);
// y = slope x + intercept over the points whose y is not FIT_LINE_SKIPPED_Y;
// 0, or -1 (slope 0, intercept the mean y or 0) when fewer than two distinct
// x values take part.
int fit_line_least_squares(int n, const double* x, const double* y, double* slope,
                           double* intercept);
