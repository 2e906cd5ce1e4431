/*
 * Lays out one calibration result as text at fixed positions: the pin table at the left, the mode
 * heading above it, and the scale, angle and range lines at the right. The caller supplies
 * finished values and pass or fail flags; nothing is measured or judged here except whether the
 * angle is near enough to nominal to print. Colour and font scale are display state that applies
 * to the text drawn after them, so the order of the calls matters.
 */
#include "engine/paste/calibration/CalPasteScreen.h"

#include "engine/paste/PasteDisplay.h"
#include "engine/paste/calibration/files/CalibrationTextForm.h"

#include <cmath>

namespace
{

const char* ModeHeading(int mode)
{
    switch (mode)
    {
    case 0:
        return "******* OFF MODE CALIBRATION ******";
    case 1:
        return "******* SCAN MODE CALIBRATION ******";
    default:
        return "******* ROI MODE CALIBRATION ******";
    }
}

// Short heights are padded on the left to four characters so that the H/G column lines up; longer
// ones are kept whole and push it right.
std::string PinLine(const CalPasteReportPin& pin)
{
    std::string height = CalibrationReal(pin.heightSum);
    if (height.size() < 4)
        height.insert(0, 4 - height.size(), ' ');
    return pin.referenceDesignator + "    " + height + "      " +
           CalPasteScreenRatio(pin.heightSum / pin.greySum);
}

} // namespace

std::string CalPasteScreenRatio(double ratio)
{
    // A zero grey sum makes the ratio infinite or NaN, which must not reach the integer casts
    // below.
    if (!std::isfinite(ratio))
        return "--";
    const double whole = std::trunc(ratio);
    // For 2.057 this is 205 - 200 = 5, and the added zero makes it "2.05", not "2.5".
    const long long hundredths = static_cast<long long>(std::trunc(100 * ratio) - 100 * whole);
    return std::to_string(static_cast<long long>(whole)) + "." + (hundredths < 10 ? "0" : "") +
           std::to_string(hundredths);
}

void DrawCalPasteScreen(PasteDisplay& display, const CalPasteScreenValues& v)
{
    const CalPasteReportValues& r = v.report;
    display.SetColour(PasteDisplay::White);
    display.Clear();
    display.SetFontScale(1, 1);
    display.SetColour(PasteDisplay::Green);
    display.DrawText(105, 400, "RefDes   Height   H/G");
    display.SetColour(PasteDisplay::Cyan);
    for (std::size_t i = 0; i < r.pins.size(); ++i)
        display.DrawText(105, 430 + 20 * static_cast<int>(i), PinLine(r.pins[i]));
    display.SetFontScale(2, 2);
    display.SetColour(PasteDisplay::Magenta);
    display.DrawText(105, 328, ModeHeading(v.mode));
    display.SetFontScale(1, 1);
    display.SetColour(PasteDisplay::White);
    display.DrawText(355, 460,
                     "Scale in Z  (um/grey) = " + CalibrationTwoDecimals(r.records.greyToHeight));
    display.DrawText(355, 490,
                     "Y Scan Sense (pixels) = " +
                         CalibrationTwoDecimals(r.records.yCorrectionNegative));
    display.DrawText(355, 520,
                     "Y Global (pixels) = " + CalibrationTwoDecimals(r.records.yCorrectionGlobal));
    const double degrees = r.records.laserAngleDegrees;
    display.SetColour(r.angleFailed ? PasteDisplay::Red : PasteDisplay::White);
    // With a nominal angle of 60 the number is printed from 50 to 70 inclusive. A NaN fails both
    // comparisons and gets the dashes.
    const bool nearNominal = degrees >= v.nominalAngle - 10 && degrees <= v.nominalAngle + 10;
    display.DrawText(
        355, 430,
        (nearNominal ? "Laser Angle (degrees) = " + CalibrationTwoDecimals(degrees) + " ("
                     : std::string("Laser Angle (degrees) = --    (")) +
            CalibrationReal(r.minimumAngle) + "-" + CalibrationReal(r.maximumAngle) + ")");
    display.SetColour(r.rangeFailed ? PasteDisplay::Red : PasteDisplay::White);
    display.DrawText(355, 400,
                     "H/G Range (um/grey)   = " + CalibrationTwoDecimals(r.range) + "  (0-" +
                         CalibrationReal(r.rangeLimit) + ")");
    display.Refresh();
}
