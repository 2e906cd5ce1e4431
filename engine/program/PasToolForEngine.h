#pragma once
// What the scan (PAS) calibration tool gets of the engine, and the engine's
// one tool, built on first use by the calibration interface's scan methods.

#include "engine/paste/calibration/pas/PasCalibrationTool.h"

class PasToolForEngine final : public PasToolServices
{
public:
    bool EngineReady() override;
    // The results' report writer does not publish its last file yet.
    std::optional<std::string> LastReportPath() override;
    void BusyEvent(int event) override;
    // The plan generator has no PAS plan mode yet: logged as not available.
    void SetPasPlanMode(bool on) override;
    // The repeatability study is not built yet: false.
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
