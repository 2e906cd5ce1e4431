// ICalibration's rotation (0/90/180 degree) calibration: the outside
// rotation-table program builds or verifies the tables from the report
// files of the three runs, the tables are reloaded after a build, and the
// rotation switch that only its getter reads.
//
// The program is started by argument list with its output into the answer
// file; no command interpreter takes part. Its path is the registry value
// "RotationCalibrationProgram" of "KT-4\Calibration", else "090rep" in the
// working folder.

#include "engine/cominterfaces/calibration/CICalibration.h"

#include "engine/frame/log/Console.h"
#include "engine/frame/log/Log.h"
#include "engine/frame/registry/RegistryKey.h"
#include "engine/frame/registry/RootPaths.h"
#include "engine/paste/calibration/RotationTables.h"
#include "engine/paste/calibration/files/TextNumbers.h"
#include "platform/process/Spawn.h"

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace
{

constexpr const char* kCalibrationSettings = "KT-4\\Calibration";
constexpr const char* kRotationProgramValue = "RotationCalibrationProgram";
constexpr const char* kRotationProgramName = "090rep";
constexpr const char* kBuildAnswerFile = "090rep_build.txt";
constexpr const char* kVerifyAnswerFile = "090rep_verify.txt";
// The program reads a few hundred reports; a program that hangs is ended.
constexpr std::chrono::minutes kRotationProgramTimeout{10};
// The answer's first line is shown up to this many characters.
constexpr std::size_t kShownLineChars = 400;

void LogRotation(const char* format, const auto&... values)
{
    LogMessage("ICalibration::Rotation", "general", LOG_LEVEL_GENERAL, LOG_NEITHER, format,
               values...);
}

std::string RotationProgram()
{
    CRegistryKey key;
    std::string configured;
    if (key.Connect(HKEY_LOCAL_MACHINE) &&
        key.Open(MakeRegistryKeyPath(kCalibrationSettings).c_str(), KEY_READ) &&
        key.GetStringValue(kRotationProgramValue, configured) && !configured.empty())
        return configured;
    return (std::filesystem::current_path() / kRotationProgramName).string();
}

void PrintFirstLine(const char* answerFile)
{
    const std::optional<std::string> text = ReadFileUpTo(answerFile, kShownLineChars);
    if (!text)
        return;
    const std::string line = text->substr(0, text->find('\n'));
    ConsolePrintf("%s\n", line.c_str());
}

} // namespace

bool CICalibration::RunRotationProgram(bool build)
{
    RotationReports reports;
    {
        std::lock_guard lock(rotationLock_);
        reports = rotationReports_;
    }
    const char* answerFile = build ? kBuildAnswerFile : kVerifyAnswerFile;
    kyv::process::SpawnRequest request;
    request.program = RotationProgram();
    for (std::size_t run = 0; run < reports.size(); run += 2)
        request.arguments.insert(request.arguments.end(), {"rep", std::to_string(reports[run]),
                                                           std::to_string(reports[run + 1])});
    request.arguments.emplace_back(build ? "1" : "0");
    request.timeout = kRotationProgramTimeout;
    request.output = kyv::process::Stream::File;
    request.outputFile = answerFile;
    request.errorOutput = kyv::process::Stream::Discard;
    std::string command = request.program;
    for (const std::string& argument : request.arguments)
        command += " " + argument;
    LogRotation("system %s > %s", command.c_str(), answerFile);
    const kyv::process::RunResult result = kyv::process::RunProgram(request);
    const bool succeeded = result.started && result.finished && result.exitCode == 0;
    if (!succeeded)
        LogRotation("%s", result.started && result.finished
                              ? ("exit code " + std::to_string(result.exitCode)).c_str()
                              : kyv::process::DescribeResult(request, result).c_str());
    PrintFirstLine(answerFile);
    return succeeded;
}

int CICalibration::CalibrateRotation(bool* Success)
{
    bool reloaded = false;
    if (RunRotationProgram(true))
        reloaded = load_090_tables(kRotationTablesFile, 1) > 0;
    if (Success != nullptr)
        *Success = reloaded;
    return 0;
}

int CICalibration::ValidateRotationCalibration(bool* Success)
{
    const bool verified = RunRotationProgram(false);
    if (Success != nullptr)
        *Success = verified;
    return 0;
}

int CICalibration::IsRotationCalibrationAvailable(bool* Available)
{
    if (Available != nullptr)
        *Available = get_090_calibration() != 0;
    return 0;
}

int CICalibration::UseRotationCalibration(bool Enable)
{
    set_090_calibration(Enable ? 1 : 0);
    return 0;
}

int CICalibration::SaveRotationCalibrationData(int zeroStart, int zeroEnd, int ninetyStart,
                                               int ninetyEnd, int oneEightyStart, int oneEightyEnd)
{
    std::lock_guard lock(rotationLock_);
    rotationReports_ = {zeroStart, zeroEnd, ninetyStart, ninetyEnd, oneEightyStart, oneEightyEnd};
    return 0;
}
