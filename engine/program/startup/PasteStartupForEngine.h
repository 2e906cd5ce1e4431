#pragma once
// The engine's paste start-up link: the paste calibration's own part, and
// the laser line array, which the inspection library keeps.

#include "engine/paste/calibration/PasteStartupForFrame.h"

class PasteStartupForEngine final : public PasteStartupForFrame
{
public:
    // 0, or -1 when the file could not be read.
    int LoadLaserLines(const char* path) override;
    int ResetLaserLineMeasures() override;
};
