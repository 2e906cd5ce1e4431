/*
 * Fits a smooth curve through measured heights by solving one symmetric banded linear system
 * directly, in time proportional to the number of points. The smoothing works from the weights,
 * points and lambda it is given; the weights function turns guard settings into one weight per
 * point for it. The two share no state, and input too short to work on gives back the points
 * unchanged or weights of 1.
 */
#include "engine/acquisition/profile/ProfileSmoothing.h"

#include <algorithm>

std::vector<Point3> SmoothPointSequence(const std::vector<double>& w,
                                        const std::vector<Point3>& points, double lambda)
{
    const std::size_t n = points.size();
    // The first two and last two rows of the matrix have coefficients of their own, so four points
    // are the fewest for which the steps below do not overlap.
    if (n < 4 || w.size() < n)
        return points;

    // Forward elimination of the pentadiagonal system: pivots d, upper
    // factors e and f, right-hand side y.
    std::vector<double> d(n), e(n), f(n), y(n), s(n);
    const double l = lambda;
    // The diagonal of lambda D'D runs 1, 5, 6 ... 6, 5, 1 times lambda. With lambda 0 and positive
    // weights e and f become 0 and the heights come back unchanged.
    d[0] = l + w[0];
    e[0] = -2.0 * l / d[0];
    f[0] = l / d[0];
    y[0] = w[0] * points[0].z;

    d[1] = 5.0 * l + w[1] - e[0] * e[0] * d[0];
    e[1] = (-4.0 * l - f[0] * e[0] * d[0]) / d[1];
    f[1] = l / d[1];
    y[1] = w[1] * points[1].z - e[0] * y[0];

    for (std::size_t k = 2; k + 3 <= n; ++k)
    {
        d[k] = 6.0 * l + w[k] - e[k - 1] * e[k - 1] * d[k - 1] - f[k - 2] * f[k - 2] * d[k - 2];
        e[k] = (-4.0 * l - f[k - 1] * e[k - 1] * d[k - 1]) / d[k];
        f[k] = l / d[k];
        y[k] = w[k] * points[k].z - e[k - 1] * y[k - 1] - f[k - 2] * y[k - 2];
    }

    const std::size_t m = n - 2;
    d[m] = 5.0 * l + w[m] - e[m - 1] * e[m - 1] * d[m - 1] - f[m - 2] * f[m - 2] * d[m - 2];
    e[m] = (-2.0 * l - f[m - 1] * e[m - 1] * d[m - 1]) / d[m];
    y[m] = w[m] * points[m].z - e[m - 1] * y[m - 1] - f[m - 2] * y[m - 2];

    const std::size_t last = n - 1;
    d[last] = l + w[last] - e[m] * e[m] * d[m] - f[m - 1] * f[m - 1] * d[m - 1];
    s[last] = (w[last] * points[last].z - e[m] * y[m] - f[m - 1] * y[m - 1]) / d[last];

    s[m] = y[m] / d[m] - e[m] * s[last];
    // The index is unsigned, so the decrement sits in the test: the loop runs from m - 1 down to 0
    // without wrapping.
    for (std::size_t k = m; k-- > 0;)
        s[k] = y[k] / d[k] - e[k] * s[k + 1] - f[k] * s[k + 2];

    std::vector<Point3> result = points;
    for (std::size_t k = 0; k < n; ++k)
        result[k].z = s[k];
    return result;
}

std::vector<double> DeriveWeightsVector(const ProfileGuard& guard, int a, int b, int n)
{
    // A negative n would turn into a huge size in the cast, hence the clamp to 0.
    std::vector<double> weights(static_cast<std::size_t>(std::max(n, 0)), 1.0);
    const int g = guard.distance;
    if (n <= 4 || g <= 0)
        return weights;
    // Widened to 64 bits so that the difference of two distant int positions cannot overflow.
    const long long lo = std::min(a, b);
    const long long hi = std::max(a, b);
    const long long step = (hi - lo) / (n - 1);
    // A zero step would be a division by zero in the next statement.
    if (step == 0)
        return weights;
    // Guard distance 2500 at a step of 1000 gives 2500 / 1000 + 1 = 3.
    const long long k = g / step + 1;

    const bool ascending = a < b;
    const long long kStart = (ascending ? (a - static_cast<long long>(guard.extentY1)) < g
                                        : (b - static_cast<long long>(guard.extentY1)) < g)
                                 ? k
                                 : 0;
    const long long kEnd = (ascending ? (static_cast<long long>(guard.extentY2) - b) < g
                                      : (static_cast<long long>(guard.extentY2) - a) < g)
                               ? k
                               : 0;
    // The setting is in tenths: 5 becomes a factor of 0.5.
    const double bias = guard.bias * 0.1;

    // The weights fall from the inside towards each guarded end; the guard
    // never reaches past the other end.
    for (long long m = kStart - 1, index = 0; m >= 1 && index < n; --m, ++index)
        weights[static_cast<std::size_t>(index)] =
            static_cast<double>(m) / static_cast<double>(kStart) * bias;
    for (long long m = kEnd - 1, index = n - 2; m >= 1 && index >= 0; --m, --index)
        weights[static_cast<std::size_t>(index)] =
            static_cast<double>(m) / static_cast<double>(kEnd) * bias;
    return weights;
}
