#pragma once
// How the calibration files, reports and result screens write numbers: the
// stream's default form (6 significant digits, trailing zeros dropped), and
// a value that is not a number (a run without data) as "--".

#include <string>

std::string CalibrationReal(double value);
// trunc(value x 100 + 0.5) / 100 in the default form.
std::string CalibrationTwoDecimals(double value);
