/*
 * Works out, for each grey and each pair of greys, the row shifts, mixed greys and merged greys
 * that the conversion later only looks up. The constructor just sizes the pair tables, so Build
 * must run before they mean anything.
 */
#include "engine/image/HeightShiftTables.h"

#include <cmath>
#include <cstdlib>

namespace kyv::image
{

namespace
{

double InterpolateLinear(double x0, double y0, double x1, double y1, double x)
{
    return y0 + (y1 - y0) * (x - x0) / (x1 - x0);
}

std::uint8_t RoundedGrey(double v)
{
    const int g = static_cast<int>(v + 0.5);
    return static_cast<std::uint8_t>(g < 0 ? 0 : (g > 255 ? 255 : g));
}

} // namespace

HeightShiftTables::HeightShiftTables()
    : pairMixA(65536), pairMixB(65536), mergeAverage(65536), mergeNear(65536)
{
}

void HeightShiftTables::Build(const Figures& f)
{
    for (int g = 0; g < 256; ++g)
    {
        const double shift = f.maxShift - g * f.shiftPerGrey;
        // The cast truncates, so with a bias of 0.9999 a shift of 3.2 becomes 4 while 3.0 stays 3.
        rowShiftCeil[static_cast<std::size_t>(g)] = static_cast<int>(shift + f.ceilBias);
        rowShiftFloor[static_cast<std::size_t>(g)] = static_cast<int>(shift);
    }
    for (int m = 0; m < 256; ++m)
    {
        const double b = m * f.shiftPerGrey;
        for (int k = 0; k < 256; ++k)
        {
            // The next scan line starts one row further on, hence the 1.0.
            const double a = k * f.shiftPerGrey + 1.0;
            std::uint8_t mixA = static_cast<std::uint8_t>(m);
            std::uint8_t mixB = static_cast<std::uint8_t>(k);
            // Differing whole parts also keep the interpolation from dividing by zero. With 0.25
            // rows per grey, m = 10 and k = 14 land at 2.5 and 4.5; rows 3 and 4 lie between, and
            // get greys 11 and 13.
            if (b <= a && static_cast<int>(b) != static_cast<int>(a) &&
                std::fabs(b - a) < f.jumpLimit)
            {
                mixA = RoundedGrey(InterpolateLinear(b, m, a, k, static_cast<int>(b + f.ceilBias)));
                mixB = RoundedGrey(InterpolateLinear(b, m, a, k, static_cast<int>(a)));
            }
            pairMixA[Index(m, k)] = mixA;
            pairMixB[Index(m, k)] = mixB;

            std::uint8_t average;
            std::uint8_t near;
            // Data wins over no data, whichever came first.
            if (m <= f.empty)
                average = near = static_cast<std::uint8_t>(k);
            else if (k <= f.empty)
                average = near = static_cast<std::uint8_t>(m);
            else
            {
                average = static_cast<std::uint8_t>(static_cast<int>((m + k + 1) * 0.5));
                near = static_cast<std::uint8_t>(std::abs(m - k) <= f.nearLimit ? k : m);
            }
            mergeAverage[Index(m, k)] = average;
            mergeNear[Index(m, k)] = near;
        }
    }
}

} // namespace kyv::image
