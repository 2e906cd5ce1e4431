/*
 * Holds small stateless calculations on histogram bins, feeder texts and process capability.
 */
#include "engine/results/charts/ChartValues.h"

#include "engine/results/ResultsLog.h"

#include <algorithm>
#include <cmath>

void scale_small_values(int* values, int count, int limit, int factor)
{
    for (int i = 0; values != nullptr && i < count; ++i)
        if (values[i] != 0 && values[i] < limit)
            values[i] *= factor;
}

int get_feeder_machine(const std::string& feeder, std::string& out, int limit)
{
    const std::size_t room = static_cast<std::size_t>(std::max(limit, 0));
    // Without a "-" the find gives npos, so the limit alone decides the length.
    out = feeder.substr(0, std::min(feeder.find('-'), room));
    return static_cast<int>(out.size());
}

double cpk_of_mean_sigma(int mean, int sigma, int width)
{
    if (width <= 0)
        return 0.0;
    const int used = sigma == 0 ? 1 : sigma;
    const double cp = width / (6.0 * used);
    // The share of the half window that the mean uses up: width 200, mean 50 and sigma 10 give cp
    // 3.33, k 0.5 and a result of 1.67. A mean outside the window makes it negative.
    double k = std::fabs(mean / (width * 0.5));
    if (k == 0.0)
        k = 0.001;
    const double cpk = (1.0 - k) * cp;
    kyv::results::kResultsLog.Line("cpk_of_mean_sigma",
                                   "cpk for mean of %4d, Sigma %3d, Pw %3d is %4.2f", mean, used,
                                   width, cpk);
    return cpk;
}
