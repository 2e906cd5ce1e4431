#pragma once
// The crash log and the fatal-error path: when engine code meets an error it
// cannot recover from, it writes "log\InternalError_<date>_<time>_.log" with
// the log history and the system's state, then ends the GUI (and, when
// asked, the engine).

#include <exception>
#include <functional>
#include <string>
#include <sys/types.h>

// Writes a new crash log and returns its path (a Windows-style text). A log
// written within the same second as an earlier one gets a number before the
// final "_.log" rather than replacing it. A log that cannot be created is
// skipped; the path is still returned.
std::string WriteCrashLog(const char* sourceFile, int line);
// WriteCrashLog, then "Exception Information :" and the exception's text.
std::string WriteCrashLogForException(const std::exception& exception, const char* sourceFile,
                                      int line);

// Starts the crash reporter and waits for it, then ends each registered GUI
// process; with endEngine the engine ends too (exit code -1).
void HandleFatalError(bool endEngine);

// Program file names of the engine's clients, kept for the life of the process.
void AddProcessName(const std::string& programFileName);

// The GUI processes the fatal-error path ends, by process id.
void RegisterGuiProcess(pid_t pid);
void UnregisterGuiProcess(pid_t pid);

// The crash log's system variables come through crash_log_link()
// (engine/frame/links/CrashLogLink.h).

// How the fatal-error path ends the engine process (std::_Exit by default);
// tests replace it. A null handler restores the default.
void SetFatalExitHandler(std::function<void(int)> handler);

// The crash reporter program (a Windows-style path): the registry value
// below, or kDefaultCrashReporter.
std::string CrashReporterProgram();

// The registry value under MakeRegistryKeyPath(kCrashReporterKey) that names
// the crash reporter program (a Windows-style path).
inline constexpr const char* kCrashReporterKey = "KT-4\\CrashReporter";
inline constexpr const char* kCrashReporterValue = "Program";
inline constexpr const char* kDefaultCrashReporter = "c:\\KT4Ruvelan\\Ruvelan.exe";
