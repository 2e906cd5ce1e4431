#pragma once
// The placement capability figures of one axis: the mean and spread of a
// component's offsets against its tolerance width (the process window is
// +/- width / 2 about 0), and the row's widths from the CpK parameters.

struct CpkStats
{
    double mean = 0.0;
    double sigma = 0.0;
    double Cp = 0.0;
    double K = 0.0;
    double CpK = 0.0;
};

// The sample standard deviation from a sum and a sum of squares of n values
// (n at least 2; 0 otherwise, and 0 where rounding makes the variance
// negative).
double sample_sigma(double sum, double sumOfSquares, int n);

// Cp, K and CpK of a mean and sigma within the width (a sigma of 0 counts as
// 0.001, a K of 0 as 0.001; a width of 0 or less gives no window: all 0).
void set_cpk_stats(double mean, double sigma, CpkStats& stats, int pw);
// The figures of n samples (n below 1 counts as 1; the spread takes at
// least 2).
void cpk_axis_stats(int sum, int sumOfSquares, int n, int pw, CpkStats& stats);

// The row's X and Y tolerance widths in the units of the scales: the
// parameters' widths (in 20 micron units) in microns, or to the nearest
// thou; exchanged for rows of an "e" type or placed at 0 or 180 degrees.
void cpk_tolerance_widths(int row, int* pwX, int* pwY);
// The same for explicit facts of a row.
void cpk_tolerance_widths_for(int xPw, int yPw, bool microns, bool exchanged, int* pwX, int* pwY);
