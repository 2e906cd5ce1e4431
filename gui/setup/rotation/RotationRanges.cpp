/*
 * Plain comparisons over the six report numbers, which the calibration pages combine into their
 * rules for Calibrate and Validate.
 */
#include "gui/setup/rotation/RotationRanges.h"

namespace gui
{

bool RangesOrdered(const RotationReports& reports)
{
    // A range of a single report, such as 4-4, is in order.
    return reports.zeroEnd >= reports.zeroStart && reports.ninetyEnd >= reports.ninetyStart &&
           reports.oneEightyEnd >= reports.oneEightyStart;
}

bool ZeroBeforeOneEighty(const RotationReports& reports)
{
    // An end of 3 passes with a start of 4, but not with 3.
    return reports.zeroEnd < reports.oneEightyStart;
}

bool StartsApart(const RotationReports& reports)
{
    const int zero = reports.zeroStart;
    const int ninety = reports.ninetyStart;
    return zero != ninety && zero != reports.ninetyEnd && zero != reports.oneEightyStart &&
           zero != reports.oneEightyEnd && ninety != reports.oneEightyStart &&
           ninety != reports.oneEightyEnd;
}

} // namespace gui
