#pragma once
// Starting the outside programs of the reports and tiles (the report
// command, the JPEG converter): by argument list, never through a shell,
// waited for with a time-out. A program that cannot be started is logged
// under the caller's name.

#include "engine/inspection/legacy/images/ImageSaveState.h"

#include <chrono>
#include <string>
#include <vector>

inline constexpr std::chrono::milliseconds kReportProgramTimeout{30000};

// The program's exit code; -1 when it could not be started or did not end
// within the time-out (it is then ended).
int run_report_program(const char* caller, const ProgramRunner& runner, const std::string& program,
                       const std::vector<std::string>& arguments);
