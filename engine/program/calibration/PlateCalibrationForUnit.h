#pragma once
// The inspection unit's calibration-plate runs over theGlobalInfo's height
// calibration: its three-mode switch, its mode, and the calibrated sub-pixel
// factor, whose base-2 logarithm the camera takes as its sub-pixel precision.

#include "engine/inspection/links/UnitLinks.h"

class PlateCalibrationForUnit final : public UnitPlateCalibrationLink
{
public:
    bool ThreeModes() override;
    void SetCurrentMode(int mode) override;
    std::optional<double> CameraValue() override;
};
