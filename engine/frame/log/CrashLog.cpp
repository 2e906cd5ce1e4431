/*
 * Writes crash logs and carries out the fatal-error path for errors raised in ordinary code.
 * WriteCrashLog first reserves an unused file name, then reopens that file to fill in the origin,
 * log history and system figures; the exception variant appends its text to the finished log.
 * HandleFatalError works from a copy of the registered GUI processes, running the reporter before
 * it ends a GUI. The process lists and the exit handler live in one state object behind a mutex,
 * and GUI registrations are mirrored into the table that the signal handler reads.
 */
#include "engine/frame/log/CrashLog.h"

#include "engine/frame/links/CrashLogLink.h"
#include "engine/frame/log/FatalSignals.h"
#include "engine/frame/log/Log.h"
#include "engine/frame/registry/RegistryKey.h"
#include "engine/frame/registry/RootPaths.h"
#include "engine/frame/utilities/SystemUtilities.h"
#include "platform/paths/Paths.h"
#include "platform/process/ProcessInfo.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <vector>

namespace
{

// The mutex guards the other fields. guiProcesses holds no pid twice, because RegisterGuiProcess
// looks before it adds.
struct FatalState
{
    std::mutex mutex;
    std::vector<std::string> processNames;
    std::vector<pid_t> guiProcesses;
    std::function<void(int)> exitHandler;
};

FatalState& TheState()
{
    // Built on first use, so code that runs during static initialisation can already register
    // processes.
    static FatalState state;
    return state;
}

// Creates the crash log under a name no earlier log has; returns its
// Windows-style path, and the native path of the file made (empty when none
// could be made).
std::string CreateCrashLogFile(std::filesystem::path& created)
{
    // The stem ends in "_", so the first name ends in "_.log" and the second in "_2_.log".
    const std::string stem =
        "log\\InternalError_" + CurrentDateText("-") + "_" + CurrentTimeText("-", false) + "_";
    std::string path = MakeRootedPath(stem + ".log");
    created.clear();
    // A fresh installation has no log folder yet.
    std::error_code ignored;
    std::filesystem::create_directories(kyv::paths::ToNative(path).parent_path(), ignored);
    for (int number = 1; number < 1000; ++number)
    {
        std::string candidate =
            number == 1 ? path : MakeRootedPath(stem + std::to_string(number) + "_.log");
        std::filesystem::path native = kyv::paths::ToNative(candidate);
        // O_EXCL makes the test for an existing file and its creation one step, so two processes
        // crashing in the same second cannot both get one name. Only EEXIST is worth another
        // number; a missing folder or a refused permission would fail for the next name as well.
        int fd = ::open(native.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0)
        {
            ::close(fd);
            created = native;
            return candidate;
        }
        if (errno != EEXIST)
            break;
    }
    // created is still empty here, which tells WriteCrashLog that there is no file to fill.
    return path;
}

} // namespace

std::string CrashReporterProgram()
{
    CRegistryKey key(nullptr);
    std::string program;
    // The order matters: the key must be connected before it is opened, and opened before it is
    // read. A failure at one step, or an empty value, leads to the default program.
    if (key.Connect(HKEY_LOCAL_MACHINE, nullptr) &&
        key.Open(MakeRegistryKeyPath(kCrashReporterKey).c_str(), KEY_READ) &&
        key.ReadStringValue(kCrashReporterValue, program) && !program.empty())
    {
        key.Close();
        return program;
    }
    key.Close();
    return kDefaultCrashReporter;
}

namespace
{

// Starts the reporter without arguments and waits for it as long as it takes.
void RunCrashReporter()
{
    std::string program = CrashReporterProgram();
    // A result of -1 is only logged, so HandleFatalError still goes on to end the GUI when the
    // reporter cannot run.
    if (RunProcess(program, "", true, -1, NORMAL_PRIORITY_CLASS, true) == -1)
    {
        LogMessage("HandleFatalError", "general", LOG_LEVEL_GENERAL, LOG_NEITHER,
                   "Could not start the crash reporter %s", program.c_str());
    }
}

} // namespace

std::string WriteCrashLog(const char* sourceFile, int line)
{
    std::filesystem::path native;
    std::string path = CreateCrashLogFile(native);
    if (native.empty())
        return path;
    // Reopens the empty file that CreateCrashLogFile has just made and closed.
    std::ofstream log(native, std::ios::out | std::ios::trunc);
    if (!log)
        return path;

    CrashLogLink& sources = crash_log_link();
    int totalKB = 0, usedKB = 0;
    int availableKB = SystemMemoryKB(&totalKB, &usedKB);

    // A source path too long for the buffer is cut by snprintf, which can also lose the line
    // number; a null source leaves just ":<line> ".
    char origin[600];
    std::snprintf(origin, sizeof origin, "%s:%d ", sourceFile ? sourceFile : "", line);
    log << "Crash log originated in : " << origin << "\n\n";
    WriteLogHistory(log);
    log << "\n\n"
        << "*******   QM SYSTEM VARIABLES   ******* \n"
        << "SW Revision        =   " << sources.SoftwareRevision().value_or("") << "\n"
        << "Board name         =   " << sources.BoardName().value_or("") << "\n"
        << "Database name      =   " << sources.DatabaseName().value_or("") << "\n"
        << "System Memory      =   " << totalKB << "KB\n"
        << "Available Memory   =   " << availableKB << "KB\n"
        << "Used Memory        =   " << usedKB << "KB\n"
        << "QM Memory          =   " << ProcessMemoryKB(0) << "KB\n";
    return path;
}

std::string WriteCrashLogForException(const std::exception& exception, const char* sourceFile,
                                      int line)
{
    std::string path = WriteCrashLog(sourceFile, line);
    // WriteCrashLog has closed its own stream on return, so append mode puts the exception text
    // after the memory figures.
    std::ofstream log(kyv::paths::ToNative(path), std::ios::out | std::ios::app);
    if (log)
        log << "Exception Information :\n" << exception.what() << "\n";
    return path;
}

void HandleFatalError(bool endEngine)
{
    std::vector<pid_t> guiProcesses;
    {
        FatalState& state = TheState();
        std::lock_guard<std::mutex> lock(state.mutex);
        // The loop needs a copy: UnregisterGuiProcess takes this same non-recursive mutex and
        // erases from the list, so looping over the original under the lock would deadlock.
        guiProcesses = state.guiProcesses;
    }
    for (pid_t pid : guiProcesses)
    {
        if (!kyv::process::ProgramName(pid))
            continue; // gone already
        // The reporter is waited for before Terminate, so the GUI is not ended by this path while
        // the reporter is still running.
        RunCrashReporter();
        kyv::process::Terminate(pid);
        UnregisterGuiProcess(pid);
        if (endEngine)
        {
            std::function<void(int)> exitHandler;
            {
                FatalState& state = TheState();
                std::lock_guard<std::mutex> lock(state.mutex);
                // Copied out so that the handler runs without the lock and may itself call
                // functions here that take it.
                exitHandler = state.exitHandler;
            }
            if (exitHandler)
                exitHandler(-1);
            else
                std::_Exit(-1);
            // Reached only when a replacement handler returns, since std::_Exit does not.
            return;
        }
    }
}

void AddProcessName(const std::string& programFileName)
{
    FatalState& state = TheState();
    std::lock_guard<std::mutex> lock(state.mutex);
    state.processNames.push_back(programFileName);
}

void RegisterGuiProcess(pid_t pid)
{
    FatalState& state = TheState();
    std::lock_guard<std::mutex> lock(state.mutex);
    // Registering a pid again changes nothing, so it also takes just one slot in the signal
    // handler's table.
    if (std::find(state.guiProcesses.begin(), state.guiProcesses.end(), pid) ==
        state.guiProcesses.end())
    {
        state.guiProcesses.push_back(pid);
        NoteGuiProcessForFatalSignals(pid, true);
    }
}

void UnregisterGuiProcess(pid_t pid)
{
    FatalState& state = TheState();
    std::lock_guard<std::mutex> lock(state.mutex);
    // A pid that was not registered leaves the list as it was.
    state.guiProcesses.erase(std::remove(state.guiProcesses.begin(), state.guiProcesses.end(), pid),
                             state.guiProcesses.end());
    NoteGuiProcessForFatalSignals(pid, false);
}

void SetFatalExitHandler(std::function<void(int)> handler)
{
    FatalState& state = TheState();
    std::lock_guard<std::mutex> lock(state.mutex);
    // An empty function is stored as such; HandleFatalError tests for it and falls back to
    // std::_Exit.
    state.exitHandler = std::move(handler);
}
