#pragma once
// The height calibration's result screen on the engine display: the pins
// with their height and H/G, the mode, the factor, the Y corrections, the
// laser angle and the H/G range, failures in red.

#include "engine/paste/calibration/files/CalPasteReport.h"

class PasteDisplay;

struct CalPasteScreenValues
{
    CalPasteReportValues report; // pins, range, records, angle limits, range limit
    int mode = 0;
    double nominalAngle = 60.0;
};

void DrawCalPasteScreen(PasteDisplay& display, const CalPasteScreenValues& values);

// The pin's H/G as the screen shows it: the whole part, ".", the hundredths
// truncated and given two digits.
std::string CalPasteScreenRatio(double ratio);
