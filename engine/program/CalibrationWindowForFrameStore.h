#pragma once
// The global information object's frame store as the height calibration's
// data file sees it: its image height bounds a loaded window, which becomes
// the frame store's window of interest.

#include "engine/paste/links/CalibrationWindowLink.h"

class CalibrationWindowForFrameStore final : public CalibrationWindowLink
{
public:
    std::optional<int> ImageHeight() override;
    void SetWindow(int startRow, int height) override;
};
