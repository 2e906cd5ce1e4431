#pragma once
// Fatal signals leave a crash log too. A crash (SIGSEGV, SIGBUS, SIGFPE,
// SIGILL, SIGABRT) runs no C++ handler, so a handler of its own writes the
// crash log "log\InternalError_<date>_<time>_.log" (a number before the final
// "_.log" when that name is taken), then does what the fatal-error path does
// for an unhandled exception: starts the crash reporter and waits for it,
// ends each registered GUI process, and ends the engine, by the same signal.
//
// The handler uses only async-signal-safe calls: everything else (the log
// folder, made here, the reporter's path, the local time offset, the origin
// line) is prepared when the handlers are installed. The log history and the
// system variables are not written (reading them needs locks the crashed
// thread may hold); the log names the signal and the faulting address.

#include <sys/types.h>

// Prepares and installs the handlers; the origin line names `sourceFile` and
// `line` as a crash log written by WriteCrashLog would.
void InstallFatalSignalHandlers(const char* sourceFile, int line);

// Kept up to date by RegisterGuiProcess / UnregisterGuiProcess: the GUI
// processes the handler ends (a fixed table it can read without a lock).
void NoteGuiProcessForFatalSignals(pid_t pid, bool registered);
