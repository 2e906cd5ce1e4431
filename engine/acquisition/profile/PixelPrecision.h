#pragma once
// The camera's sub-pixel precision for a window of interest: the laser's
// row is measured in 1/2^p pixel steps, and 256 grey levels must hold the
// window's rows at that step, so a taller window allows a coarser step only.

struct PixelPrecisionChoice
{
    // The power of two the camera gets.
    int precision = 0;
    // The power the height calibration was made at.
    int calibrated = 0;
    // The finest power the window allows.
    int allowed = 0;
    // The window needs a coarser step than the calibration's: the system
    // must be calibrated again before heights are right.
    bool NeedsRecalibration() const { return allowed < calibrated; }
};

// For a window of `windowHeight` rows (at least 1) and the calibration's
// sub-pixel factor (grey levels a row).
PixelPrecisionChoice ChoosePixelPrecision(int windowHeight, double subPixelFactor);
