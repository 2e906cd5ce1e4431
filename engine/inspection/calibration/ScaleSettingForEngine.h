#pragma once
// The scale setting's machine on the engine: the XY table of the older
// code, the frame-store bridge's snaps, the fiducial search of the board
// scan, the engine display and the operator console.

#include "engine/inspection/calibration/ScaleSetting.h"

class ScaleSettingForEngine final : public ScaleSettingMachine
{
public:
    std::pair<int, int> ImageSize() override;
    void PrepareFiducial() override;
    std::pair<double, double> FiducialSizeMicrons() override;
    void WaitTable() override;
    void MoveTableBy(int dx, int dy) override;
    std::pair<int, int> TablePosition() override;
    void ClearDisplay() override;
    void Snap(int count) override;
    void SnapFiducial() override;
    int LocateFiducial(int x1, int y1, int x2, int y2, int* cx, int* cy) override;
    void RefreshDisplay() override;
    bool AtViewOrFiducial() override;
    void GotoFirstFiducial() override;
    void SetSkewCorrection(bool on) override;
    void RefreshFiducialParameters() override;
    std::string Ask(const char* question) override;
    void InspectCurrentView() override;
    void SaveScales() override;
    void AppendSummary(const std::string& line) override;
};
