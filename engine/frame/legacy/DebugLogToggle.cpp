/*
 * Flips the older log between open and closed; both public functions share Toggle and differ only
 * in whether the file is removed before opening.
 */
#include "engine/frame/legacy/DebugLogToggle.h"

#include "engine/frame/legacy/OlderLog.h"
#include "engine/frame/log/Console.h"
#include "platform/paths/Paths.h"
#include "platform/time/Clock.h"

#include <chrono>
#include <filesystem>

namespace
{

constexpr const char* kDebugLog = kDebugLogPath;

void Toggle(bool clearFirst)
{
    // A null path serves as a query here: a nonzero result is taken to mean that a log is already
    // open.
    const bool open = log_open(nullptr) != 0;
    ConsolePrintf("\n| Logging is now %sabled   \n", open ? "Dis" : "En");
    if (open)
    {
        log_close();
    }
    else
    {
        if (clearFirst)
        {
            ConsolePrintf("| Log File Cleared\n");
            std::error_code ignored;
            // The error code overload does not throw, and a file that does not exist is no error.
            std::filesystem::remove(kyv::paths::ToNative(kDebugLog), ignored);
        }
        log_open(kDebugLog);
    }
    kyv::timing::CurrentClock().SleepFor(std::chrono::seconds(1));
}

} // namespace

void toggle_debug_log()
{
    Toggle(false);
}

void clear_and_toggle_debug_log()
{
    Toggle(true);
}
