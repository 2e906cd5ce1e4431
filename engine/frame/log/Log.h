#pragma once
// The engine's general trace: "log\generalLog.log" under the installation
// folder, an optional console copy and an in-memory history for the crash log.

#include <cstdarg>
#include <iosfwd>
#include <string>

// Level bits of the general log mask.
enum LogLevelBits : int
{
    LOG_LEVEL_INITIAL = 1,
    LOG_LEVEL_GENERAL = 2,
    LOG_LEVEL_GUI = 4,
    LOG_LEVEL_RESULTS = 8,
    LOG_LEVEL_TEST = 16,
    LOG_LEVEL_ALL = -1,
};

// Direction marker: > 0 entering, < 0 exiting, 0 neither.
enum LogDirection : int
{
    LOG_EXITING = -1,
    LOG_NEITHER = 0,
    LOG_ENTERING = 1,
};

// functionName, category and format may be null. Never fails its caller.
void LogMessage(const char* functionName, const char* category, int level, int direction,
                const char* format, ...) __attribute__((format(printf, 5, 6)));
// LogMessage with the arguments as a va_list (the logger facade's way in).
void LogMessageV(const char* functionName, const char* category, int level, int direction,
                 const char* format, va_list arguments) __attribute__((format(printf, 5, 0)));

int get_log_mask();
void set_log_mask(int bits, bool replace);
void OpenGeneralLog();

void AppendLogHistory(const std::string& line);
void WriteLogHistory(std::ostream& stream);

// The mark LogErrorEndl puts at the end of an error line.
extern const char kLogErrorMark[];

std::ostream& LogEndl(std::ostream& stream);
std::ostream& LogErrorEndl(std::ostream& stream);
