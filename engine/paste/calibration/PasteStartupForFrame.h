#pragma once
// The paste calibration's part of the older configuration and start-up: the
// scales file and the machine scales XML, the unit of the scales and the
// field of view, the grey map, the PAS calibration flag and the intensity
// setting, the rotation limits. The laser line array belongs to the
// inspection library: the engine program's link adds it.

#include "engine/frame/links/OlderStartupLinks.h"

class PasteStartupForFrame : public OlderPasteStartup
{
public:
    // Reads the data-file name table's scales file: 0, or -1 when not read.
    int ReadScales() override;
    int LoadMachineScales(const char* scaleFile) override;
    int LoadPasteGreyMap() override;
    int SetPasCalibration(int flag) override;
    // The calibration plate's value of the "Ca" key, kept as the intensity
    // setting (non-zero while an intensity calibration runs).
    int SetIntensitySetting(int value) override;
    // 0 when written, -1 when refused or failed (logged).
    int SaveScales() override;
    // Reads the board threshold file of the board (the current one when null).
    int ReadThresholdFile(const char* board) override;
    int SetScaleUnitsMicrons(int flag) override;
    std::optional<int> ViewWidthMicrons() override;
    int Parse090LimitsLine(const char* line) override;
};
