#pragma once
// The frame grabber's and the camera source's view of the 3-D height
// calibration held by the global information object: its sub-pixel factor,
// and the window and maximum sub-pixel factor they tell it. Without a
// calibration object the link answers as no link would.
//
// A loaded calibration (its window bottom row, laser bottom offset and
// grey-to-height factor) is not answered yet: the calibration object keeps
// the window of its data file, but the frame store is not told it. Until
// then the sources use their own window and laser row.

#include "engine/acquisition/links/AcquisitionLinks.h"

class HeightCalibrationForAcquisition final : public HeightCalibrationLink
{
public:
    // The calibrated sub-pixel factor.
    std::optional<double> SubPixelFactor() override;
    void SetWindow(int height, double bottomRow) override;
    // The calibration's current sub-pixel factor.
    void SetMaxSubPixelFactor(double factor) override;
};
