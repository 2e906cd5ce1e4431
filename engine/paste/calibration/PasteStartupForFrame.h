#pragma once
// The paste calibration's part of the older configuration and start-up: the
// scales file, the unit of the scales and the field of view.

#include "engine/frame/links/OlderStartupLinks.h"

class PasteStartupForFrame final : public OlderPasteStartup
{
public:
    // Reads the data-file name table's scales file: 0, or -1 when not read.
    int ReadScales() override;
    // 0 when written, -1 when refused or failed (logged).
    int SaveScales() override;
    // Reads the board threshold file of the board (the current one when null).
    int ReadThresholdFile(const char* board) override;
    int SetScaleUnitsMicrons(int flag) override;
    std::optional<int> ViewWidthMicrons() override;
};
