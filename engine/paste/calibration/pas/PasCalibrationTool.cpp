/*
 * Runs the PAS calibration and its validation as fixed sequences of service calls around the
 * outside program. Calibrate runs the program in mode 1, has the repeatability study done, runs
 * mode 2 and then loads the records; Validate inspects the board with the correction on and then
 * runs mode 6. RunProgram is the common step: it hands the program the last report's path and
 * sends its output to an answer file, which ShowAnswerFile later copies to the console.
 */
#include "engine/paste/calibration/pas/PasCalibrationTool.h"

#include "engine/frame/log/Log.h"
#include "engine/paste/calibration/files/TextNumbers.h"
#include "engine/paste/calibration/pas/PasCalibration.h"
#include "platform/process/Spawn.h"

#include <chrono>
#include <sstream>
#include <unistd.h>

namespace
{

// An answer file is text to show: only its first part is shown.
constexpr std::size_t kAnswerShownBytes = 64 * 1024;

[[gnu::format(printf, 1, 2)]] void Log(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    LogMessageV("PasCalibrationTool", "general", LOG_LEVEL_GENERAL, LOG_NEITHER, format, arguments);
    va_end(arguments);
}

} // namespace

PasCalibrationTool::PasCalibrationTool(PasToolServices& services,
                                       std::filesystem::path workingFolder)
    : services_(services), folder_(std::move(workingFolder))
{
}

bool PasCalibrationTool::ProgramThere() const
{
    const std::filesystem::path program = folder_ / kProgramName;
    // X_OK asks for permission to execute, so a file that is there but not executable counts as
    // not found.
    return ::access(program.c_str(), X_OK) == 0;
}

bool PasCalibrationTool::RunProgram(const char* mode, const char* last, const char* answerFile)
{
    if (!ProgramThere())
    {
        services_.TellOperator("rep2pas.exe not found, PAS Calibration can not continue", true);
        return false;
    }
    // The path is asked for at each run, so mode 2 works on whatever report is the last one after
    // the study, not on the one mode 1 used.
    const std::optional<std::string> report = services_.LastReportPath();
    if (!report)
    {
        Log("the last report file: not available, rep2pas %s not run", mode);
        return false;
    }
    // The program is started by argument list with the answer file as its
    // output: the report path never passes through a command interpreter.
    kyv::process::SpawnRequest request;
    request.program = (folder_ / kProgramName).string();
    request.arguments = {mode, *report, last};
    request.workingDirectory = folder_;
    request.timeout = std::chrono::milliseconds(kTimeoutMilliseconds);
    request.output = kyv::process::Stream::File;
    request.outputFile = folder_ / answerFile;
    request.errorOutput = kyv::process::Stream::Capture;
    // This text is only shown on the console. The ">" in it does nothing; the redirection is made
    // by request.outputFile.
    const std::string command =
        std::string(kProgramName) + " " + mode + " " + *report + " " + last + " > " + answerFile;
    services_.Console("Executing: " + command + "\n");
    const kyv::process::RunResult result = kyv::process::RunProgram(request);
    if (!result.started || !result.finished)
        Log("%s", kyv::process::DescribeResult(request, result).c_str());
    // A run that timed out or ended with a non-zero code is a failure, even if it wrote an answer
    // file.
    const bool succeeded = result.started && result.finished && result.exitCode == 0;
    const std::string captured = result.errorOutput.substr(0, kCapturedBytes);
    // What the program wrote to its error output is shown even after success, then as information
    // instead of critical. The box waits for the operator, so the sequence pauses here.
    if (!captured.empty())
        services_.TellOperator(captured, !succeeded);
    return succeeded;
}

void PasCalibrationTool::ShowAnswerFile(const char* answerFile)
{
    const std::optional<std::string> text = ReadFileUpTo(folder_ / answerFile, kAnswerShownBytes);
    if (!text)
        return;
    // ReadFileUpTo may return one byte more than the limit; substr drops it.
    std::istringstream lines(text->substr(0, kAnswerShownBytes));
    for (std::string line; std::getline(lines, line);)
        services_.Console(line + "\n");
}

bool PasCalibrationTool::Calibrate()
{
    if (!services_.EngineReady())
        return false;
    if (!RunProgram("1", "99", "pas_select_cmd.txt"))
        return false;
    services_.BusyEvent(3);
    // The correction does nothing while the flag is clear, so the study measures without the
    // records of an earlier calibration.
    set_pas_calibration(0);
    services_.SetPasPlanMode(true);
    if (!services_.RunRepeatabilityStudy())
    {
        Log("the repeatability study: not available, PAS calibration ended");
        services_.SetPasPlanMode(false);
        services_.BusyEvent(4);
        return false;
    }
    if (services_.InspectionAborted())
    {
        services_.TellOperator("PAS Calibration was aborted.", false);
        services_.ReloadDefaultBoard();
        return false;
    }
    services_.SetWaitingForBoard();
    services_.SetPasPlanMode(false);
    if (!RunProgram("2", "10", "pas_build_cmd.txt"))
    {
        services_.ReloadDefaultBoard();
        return false;
    }
    // Reached only when the program returned 0 in mode 2. The exits after the flag was cleared
    // above leave it clear.
    set_pas_calibration(1);
    load_pas_calibration_records();
    services_.SetWaitingForBoard();
    services_.BusyEvent(4);
    ShowAnswerFile("pas_build_cmd.txt");
    services_.ReloadDefaultBoard();
    return true;
}

bool PasCalibrationTool::Validate()
{
    if (!services_.EngineReady())
        return false;
    // RunProgram makes this check too, but only after the inspection; asking now spares the
    // operator a board run that could not be evaluated.
    if (!ProgramThere())
    {
        services_.TellOperator("rep2pas.exe not found, PAS Verification can not continue", true);
        return false;
    }
    services_.BusyEvent(3);
    // The validation inspects with the correction on, the opposite of the study in Calibrate.
    set_pas_calibration(1);
    services_.SetPasPlanMode(true);
    const bool inspected = services_.InspectBoardNow();
    // Plan mode and the waiting state are put back before the result is looked at, so a failed
    // inspection restores them too.
    services_.SetPasPlanMode(false);
    services_.SetWaitingForBoard();
    if (!inspected)
    {
        Log("inspecting the board now: not available, PAS validation ended");
        services_.BusyEvent(4);
        return false;
    }
    if (!RunProgram("6", "99", "pas_val_cmd.txt"))
        return false;
    services_.BusyEvent(4);
    services_.ReloadDefaultBoard();
    ShowAnswerFile("pas_val_cmd.txt");
    return true;
}

bool PasCalibrationTool::Use(bool enable)
{
    // Switches the flag only; the records already in the table are used as they are.
    set_pas_calibration(enable ? 1 : 0);
    return true;
}
