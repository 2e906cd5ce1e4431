#pragma once
// What the scan (PAS) calibration tool gets of the engine, and the engine's
// one tool, built on first use by the calibration interface's scan methods.

#include "engine/cominterfaces/links/ScanCalibrationLink.h"
#include "engine/paste/calibration/pas/PasCalibrationTool.h"

class PasToolForEngine final : public PasToolServices
{
public:
    bool EngineReady() override;
    // The last report the results wrote for the current conveyor line;
    // nothing before the first.
    std::optional<std::string> LastReportPath() override;
    void BusyEvent(int event) override;
    // The plan generator's PAS plan mode.
    void SetPasPlanMode(bool on) override;
    // One run of the results' repeatability study.
    bool RunRepeatabilityStudy() override;
    bool InspectionAborted() override;
    bool InspectBoardNow() override;
    void SetWaitingForBoard() override;
    void ReloadDefaultBoard() override;
    void TellOperator(const std::string& text, bool critical) override;
    void Console(const std::string& text) override;
};

// The engine's scan-calibration tool (working folder: the current folder).
CalibrationTool& engine_pas_calibration_tool();

// The calibration object's scan methods over the engine's tool.
class ScanCalibrationForEngine final : public ScanCalibrationLink
{
public:
    bool Calibrate() override;
    bool Validate() override;
};
