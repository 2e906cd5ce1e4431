#pragma once
// The frame grabber's and the camera source's view of the 3-D height
// calibration held by the global information object: its sub-pixel factor,
// and the window and maximum sub-pixel factor they tell it. Without a
// calibration object the link answers as no link would.
//
// A calibration whose data file gave the window (or whose save recorded the
// frame store's) is answered as loaded: its window bottom row, laser bottom
// offset and grey-to-height factor. Before that the sources use their own
// window and laser row.

#include "engine/acquisition/links/AcquisitionLinks.h"

class HeightCalibrationForAcquisition final : public HeightCalibrationLink
{
public:
    std::optional<Loaded> Calibration() override;
    // The calibrated sub-pixel factor.
    std::optional<double> SubPixelFactor() override;
    void SetWindow(int height, double bottomRow) override;
    // The calibration's current sub-pixel factor.
    void SetMaxSubPixelFactor(double factor) override;
};
