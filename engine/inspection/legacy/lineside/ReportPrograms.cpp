/*
 * Runs one outside program to its end, or kills it at the time-out, and reduces the outcome to an
 * exit code.
 */
#include "engine/inspection/legacy/lineside/ReportPrograms.h"

#include "engine/inspection/legacy/board/ScanLog.h"

int run_report_program(const char* caller, const ProgramRunner& runner, const std::string& program,
                       const std::vector<std::string>& arguments)
{
    kyv::process::SpawnRequest request;
    request.program = program;
    request.arguments = arguments;
    request.wait = true;
    request.timeout = kReportProgramTimeout;
    request.onTimeout = kyv::process::OnTimeout::Kill;
    // A runner passed in takes the place of the real process start and gets the same request.
    const kyv::process::RunResult result =
        runner ? runner(request) : kyv::process::RunProgram(request);
    // The exit code counts only for a program that both started and finished.
    if (!result.started || !result.finished)
    {
        SCAN_LOG(caller, "%s", kyv::process::DescribeResult(request, result).c_str());
        return -1;
    }
    return result.exitCode;
}
