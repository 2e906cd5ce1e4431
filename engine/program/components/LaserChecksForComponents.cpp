/*
 * Checks a box for laser-line crossings against the engine's shared table; only the return value
 * is passed on, the four filled-in results are dropped.
 */
#include "engine/program/components/LaserChecksForComponents.h"

#include "engine/inspection/calibration/LaserLineTable.h"
#include "engine/inspection/calibration/LaserLineWindows.h"

std::optional<int> LaserChecksForComponents::LaserLineCrossing(int x1, int y1, int x2, int y2,
                                                               char side)
{
    int results[4] = {};
    return check_laser_line_crossings(x1, y1, x2, y2, side, 0, laser_line_table(), results);
}
