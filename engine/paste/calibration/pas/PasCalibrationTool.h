#pragma once
// The scan (PAS) calibration: runs the outside program that turns inspection
// report files into PAS records, runs the inspections it needs, and loads
// and switches on the records. What it needs of the engine around it comes
// in one services object that the engine program builds.

#include <filesystem>
#include <optional>
#include <string>

// The calibrations the calibration interface runs as tools.
class CalibrationTool
{
public:
    virtual bool Calibrate() = 0;
    virtual bool Validate() = 0;
    virtual bool Use(bool enable) = 0;
    virtual ~CalibrationTool() = default;
};

class PasToolServices
{
public:
    virtual ~PasToolServices() = default;
    // The engine's global information object exists.
    virtual bool EngineReady() = 0;
    // The path of the last written report file; nothing while not available.
    virtual std::optional<std::string> LastReportPath() = 0;
    // Event 3 (start) or 4 (end) on both machine busy-state machines.
    virtual void BusyEvent(int event) = 0;
    virtual void SetPasPlanMode(bool on) = 0;
    // One run of the repeatability study: false when it could not run.
    virtual bool RunRepeatabilityStudy() = 0;
    virtual bool InspectionAborted() = 0;
    // Inspects the board now: false when it could not run.
    virtual bool InspectBoardNow() = 0;
    virtual void SetWaitingForBoard() = 0;
    virtual void ReloadDefaultBoard() = 0;
    // An OK box with the text (critical or information style); waits for
    // the operator's answer.
    virtual void TellOperator(const std::string& text, bool critical) = 0;
    // A line on the operator console.
    virtual void Console(const std::string& text) = 0;
};

class PasCalibrationTool final : public CalibrationTool
{
public:
    // The program's name in the working folder, and what it may take.
    static constexpr const char* kProgramName = "rep2pas";
    static constexpr int kTimeoutMilliseconds = 10000;
    static constexpr std::size_t kCapturedBytes = 1023;

    // workingFolder: where the program and its answer files are.
    PasCalibrationTool(PasToolServices& services, std::filesystem::path workingFolder);

    bool Calibrate() override;
    bool Validate() override;
    bool Use(bool enable) override;

private:
    // Runs the program in a mode for the last report, its output into the
    // answer file: true when it ran and returned 0.
    bool RunProgram(const char* mode, const char* last, const char* answerFile);
    bool ProgramThere() const;
    void ShowAnswerFile(const char* answerFile);

    PasToolServices& services_;
    std::filesystem::path folder_;
};
