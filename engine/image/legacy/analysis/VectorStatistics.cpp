/*
 * Computes mean, spread, higher moments and range of strided integer vectors, and fits a straight
 * line to points. The two functions for means and moments first copy the chosen elements into
 * doubles with Sampled and then work on that copy; the range scan and the line fit read the
 * caller's arrays directly. Nothing is kept between calls, and results leave through output
 * pointers, each of which may be null.
 */
#include "engine/image/legacy/analysis/VectorStatistics.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace
{

// n counts the elements of v, not the samples: n = 7 with stride 3 reads indices 0, 3 and 6. A
// null v or an n of 0 or less gives an empty vector, which the callers answer with -1.
std::vector<double> Sampled(const int* v, int n, int stride)
{
    std::vector<double> values;
    // A stride of 0 would keep the loop below from ending, so anything under 1 counts as 1.
    stride = std::max(stride, 1);
    for (int i = 0; v && i < n; i += stride)
        values.push_back(v[i]);
    return values;
}

double Mean(const std::vector<double>& values)
{
    double sum = 0;
    for (double value : values)
        sum += value;
    return values.empty() ? 0.0 : sum / static_cast<double>(values.size());
}

double CentralSum(const std::vector<double>& values, double mean, int power)
{
    double sum = 0;
    for (double value : values)
        sum += std::pow(value - mean, power);
    return sum;
}

} // namespace

int int_vector_mean_sigma(const int* v, int n, int stride, int* mean, int* sigma, int* third)
{
    if (third)
        *third = 0;
    const std::vector<double> values = Sampled(v, n, stride);
    if (n <= 0 || values.empty())
    {
        if (mean)
            *mean = 0;
        if (sigma)
            *sigma = 0;
        return -1;
    }
    const double m = Mean(values);
    if (mean)
        *mean = static_cast<int>(m + 0.5);
    if (sigma)
    {
        const double count = static_cast<double>(values.size());
        // For 2, 4, 9 the mean is 5, the squares sum to 26, the variance is 26 / 2 = 13 and sigma
        // becomes 3. A single sample would divide by zero, so its variance is 0.
        const double variance = count > 1 ? CentralSum(values, m, 2) / (count - 1) : 0.0;
        *sigma = variance > 0 ? static_cast<int>(std::sqrt(variance)) : 0;
    }
    return 0;
}

int int_vector_moments(const int* v, int n, int stride, double* mean, double* sigma, double* third,
                       double* fourth)
{
    const std::vector<double> values = Sampled(v, n, stride);
    if (n < 1 || values.empty())
        return -1;
    const double count = static_cast<double>(values.size());
    const double m = Mean(values);
    if (mean)
        *mean = m;
    if (sigma)
        *sigma = count > 1 ? std::sqrt(CentralSum(values, m, 2) / (count - 1)) : 0.0;
    // The higher moments divide by count, not by count - 1 as sigma does. The root brings the
    // result back to the unit of the samples.
    if (third)
        *third = std::cbrt(CentralSum(values, m, 3) / count);
    if (fourth)
        *fourth = std::pow(CentralSum(values, m, 4) / count, 0.25);
    return n;
}

int int_vector_min_max(const int* v, int n, int stride, int* min, int* max)
{
    if (n < 1 || !v)
    {
        if (min)
            *min = 0;
        if (max)
            *max = 0;
        return -1;
    }
    // Held in 64 bits so that adding the step cannot overflow when n is close to the largest int.
    const long long step = std::max(stride, 1);
    int low = v[0];
    int high = v[0];
    for (long long i = step; i < n; i += step)
    {
        low = std::min(low, v[i]);
        high = std::max(high, v[i]);
    }
    if (min)
        *min = low;
    if (max)
        *max = high;
    // Values spanning more than an int can hold give the largest range.
    const long long range = static_cast<long long>(high) - low;
    return static_cast<int>(std::min<long long>(range, std::numeric_limits<int>::max()));
}

int fit_line_least_squares(int n, const double* x, const double* y, double* slope,
                           double* intercept)
{
    double count = 0;
    double sx = 0;
    double sy = 0;
    double sxx = 0;
    double sxy = 0;
    for (int i = 0; x && y && i < n; ++i)
    {
        if (y[i] == FIT_LINE_SKIPPED_Y)
            continue;
        ++count;
        sx += x[i];
        sy += y[i];
        sxx += x[i] * x[i];
        sxy += x[i] * y[i];
    }
    // Sum of the squared distances of x from its mean; 0 when the x values are all equal, where no
    // slope exists. For x = 1, 2, 3 it is 14 - 36 / 3 = 2; with y = 2, 4, 6 the slope is (28 - 24)
    // / 2 = 2 and the intercept 0.
    const double spread = count > 0 ? sxx - sx * sx / count : 0.0;
    if (count < 2 || spread == 0)
    {
        if (slope)
            *slope = 0;
        if (intercept)
            *intercept = count > 0 ? sy / count : 0.0;
        return -1;
    }
    const double b = (sxy - sx * sy / count) / spread;
    if (slope)
        *slope = b;
    if (intercept)
        *intercept = (sy - b * sx) / count;
    return 0;
}
