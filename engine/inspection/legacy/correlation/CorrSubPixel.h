#pragma once
// The sub-pixel step of the fiducial correlation: the correction of the
// climb's whole-pixel centre from its last neighbourhood, in hundredths of a
// neighbourhood step.

struct CorrNeighbourhood;

struct CorrSubPixel
{
    int dx = 0;
    int dy = 0;
    bool fitted = false; // false: the three-point interpolation
};

// A least-squares Gaussian fit of ln(score) over the neighbourhood (scores
// of 0, not computed, are left out); when it fails, or its peak lies outside
// the neighbourhood, or the neighbourhood is the coarse grid's, the
// three-point interpolation of zc_mode 1, 2 or 3.
CorrSubPixel corr_sub_pixel(const CorrNeighbourhood& hood, int zc_mode);
// 100 (b - a) / (2b - a - c) - 50, truncated; 0 when b is 1000, any of them
// 0, or the denominator 0.
int corr_three_point(double a, double b, double c);
