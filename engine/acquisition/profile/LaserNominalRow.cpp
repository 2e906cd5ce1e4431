/*
 * Holds the shared nominal laser row and computes a candidate value from calibration figures,
 * without storing it.
 */
#include "engine/acquisition/profile/LaserNominalRow.h"

#include <cmath>

std::atomic<double> theLaserNominalY{0.0};

std::optional<double> NominalLaserRow(double windowEndRow, int bottomOffsetMicrons,
                                      double greyToHeight, double greyLevelsPerRow)
{
    // Written as negated comparisons so that NaN factors are turned away too.
    if (!(greyToHeight > 0) || !(greyLevelsPerRow > 0))
        return std::nullopt;
    const double row =
        windowEndRow - (static_cast<double>(bottomOffsetMicrons) / greyToHeight) / greyLevelsPerRow;
    if (!std::isfinite(row))
        return std::nullopt;
    return row;
}
