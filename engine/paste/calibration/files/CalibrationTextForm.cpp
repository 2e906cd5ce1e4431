/*
 * Turns doubles into report text; two-decimal values are rounded, not padded, so 0.5 stays "0.5".
 */
#include "engine/paste/calibration/files/CalibrationTextForm.h"

#include <cmath>
#include <sstream>

std::string CalibrationReal(double value)
{
    if (std::isnan(value))
        return "--";
    std::ostringstream text;
    text << value;
    return text.str();
}

std::string CalibrationTwoDecimals(double value)
{
    return CalibrationReal(std::trunc(value * 100 + 0.5) / 100);
}
