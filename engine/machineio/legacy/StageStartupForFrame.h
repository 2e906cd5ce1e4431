#pragma once
// The XY table's part of the older start-up and shut-down: the home status,
// the table's start and stop, its parameter file and the 2-D calibration;
// the OPTO22 code's lighting-controller flag; the process states' table, the
// events log, the table's stop-input check and the board-state outputs.

#include "engine/frame/links/OlderStartupLinks.h"

class StageStartupForFrame final : public OlderStageStartup
{
public:
    int SetHomeStatus(int status) override;
    int DeleteHomedMarker() override;
    std::optional<int> HomeStatus() override;
    int InitialiseTable(int flag) override;
    int LoadParameters() override;
    int SaveParameters() override;
    int Load2dCalibration(const char* path) override;
    // The engineering menu (user mode 2).
    int TableMenu() override;
    // An XY table is configured: its software limits are enabled.
    std::optional<bool> TablePresent() override;
    int DisableTable() override;
    // Hands the older light switching to the lighting controller through the
    // OPTO22 code.
    int SetLightingControllerPresent(int flag) override;
    int LoadStatusBits() override;
    int LogEvent(const char* text) override;
    int SetXyStopCheck(int bits) override;
    int SetStateOutputsEnabled(int flag) override;
    // The OPTO22 module: configured by the older configuration, started and
    // switched off by the older start-up and shut-down.
    int SetOptoPresent(int flag) override;
    int OptoInit() override;
    int OptoAllOff() override;
    // The U500 driver's parameter file.
    std::optional<std::string> StageParameterFile() override;
};
