/*
 * Rates one axis of a component's offsets against its tolerance width. cpk_axis_stats takes the
 * mean, gets the spread from sample_sigma and hands both to set_cpk_stats. The width comes from
 * cpk_tolerance_widths, which gathers the parameters, units and row direction for the pure
 * calculation in cpk_tolerance_widths_for.
 */
#include "engine/components/cpk/CpkStats.h"

#include "engine/components/cpk/CpkParameters.h"
#include "engine/inspection/legacy/navigation/RowQueries.h"
#include "engine/paste/calibration/Scales.h"

#include <cmath>
#include <utility>

double sample_sigma(double sum, double sumOfSquares, int n)
{
    if (n < 2)
        return 0.0;
    const double mean = sum / n;
    const double variance = (sumOfSquares - 2.0 * sum * mean + n * mean * mean) / (n - 1);
    return variance > 0.0 ? std::sqrt(variance) : 0.0;
}

void set_cpk_stats(double mean, double sigma, CpkStats& stats, int pw)
{
    if (pw <= 0)
    {
        stats.Cp = stats.K = stats.CpK = 0.0;
        return;
    }
    // Mean 10, sigma 5 and width 100 give K 10 / 50 = 0.2, Cp 100 / 30 = 3.33 and CpK 2.67.
    double k = std::fabs(mean / (pw * 0.5));
    if (k == 0.0)
        k = 0.001;
    if (sigma == 0.0)
        sigma = 0.001;
    const double cp = pw / (6.0 * sigma);
    stats.Cp = cp;
    stats.K = k;
    stats.CpK = cp * (1.0 - k);
}

void cpk_axis_stats(int sum, int sumOfSquares, int n, int pw, CpkStats& stats)
{
    const int count = n < 1 ? 1 : n;
    const double mean = static_cast<double>(sum) / count;
    // A single sample is treated as if a second one of 0 came with it: 4 alone keeps mean 4 but
    // gets sigma 2.83.
    double sigma = sample_sigma(sum, sumOfSquares, count < 2 ? 2 : count);
    if (sigma == 0.0)
        sigma = 0.001;
    stats.mean = mean;
    stats.sigma = sigma;
    set_cpk_stats(mean, sigma, stats, pw);
}

void cpk_tolerance_widths_for(int xPw, int yPw, bool microns, bool exchanged, int* pwX, int* pwY)
{
    // 20 micron units; in thou the same length to the nearest whole thou.
    const auto width = [microns](int units)
    { return microns ? units * 20 : (units * 200 + 127) / 254; };
    // Adding 127, half of 254, rounds to nearest: 5 units are 100 microns, or 1127 / 254 = 4 thou.
    int x = width(xPw);
    int y = width(yPw);
    if (exchanged)
        std::swap(x, y);
    *pwX = x;
    *pwY = y;
}

void cpk_tolerance_widths(int row, int* pwX, int* pwY)
{
    const CpkParameters parameters = cpk_parameters();
    cpk_tolerance_widths_for(parameters.xPw, parameters.yPw, get_scale_units_microns() != 0,
                             row_is_horizontal(row) != 0, pwX, pwY);
}
