#pragma once
// The repeatability study's machine: the laser outputs on the engine's
// machine I/O, the fiducial moves and table moves of its shifted
// inspections, the operator console's prompts, the settings its script
// sets (XY speeds, snaps, acquisition timing) and the state its report lines
// show (the loaded board's views, the fiducial-control setting, snaps, the
// view size XV, the table's speeds). The frame store takes no camera settings
// here: that stays the link's logged default.

#include "engine/results/links/RepeatabilityMachineLink.h"

class RepeatabilityForMachine : public RepeatabilityMachineLink
{
public:
    void LasersOn() override;
    void PauseMicroseconds(long long microseconds) override;
    void GotoFiducial1() override;
    void WaitForTable() override;
    void MoveTableBy(int dx, int dy) override;
    void TakeFiducial1(const std::string& remark) override;
    void ShowCentreCrosshair() override;
    int PromptInt(const std::string& prompt, int current) override;
    void PromptTwoInts(const std::string& prompt, int& first, int& second) override;
    void SetXySpeeds(double xAcceleration, double yAcceleration, int xVelocity,
                     int yVelocity) override;
    void SetSnaps(int snaps) override;
    void SetAcquisitionTiming(int td, int asynch, int delay) override;
    int NumberOfViews() override;
    int FiducialControl() override;
    int Snaps() override;
    int ViewSizeX() override;
    std::string XySettings() override;
};
