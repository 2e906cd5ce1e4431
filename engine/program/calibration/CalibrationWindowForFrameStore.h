#pragma once
// The global information object's frame store as the height calibration's
// data file sees it: its image height bounds a loaded window, which becomes
// the frame store's window of interest; the laser-line check reads its
// camera model and follows the laser's brightness with its integration time.

#include "engine/paste/links/CalibrationWindowLink.h"

class CalibrationWindowForFrameStore final : public CalibrationWindowLink
{
public:
    std::optional<int> ImageHeight() override;
    void SetWindow(int startRow, int height) override;
    int CameraModel() override;
    std::optional<int> IntegrationTime() override;
    void SetIntegrationTime(int time) override;
};
