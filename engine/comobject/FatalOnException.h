#pragma once
// Runs one piece of engine work that may not fail: an exception leaving it is
// a fault of the engine, so the crash log is written (with the exception's
// text when it has one) and the engine ends.

#include "engine/frame/log/CrashLog.h"

#include <exception>
#include <type_traits>

template <class Work> auto RunOrEndEngine(const char* sourceFile, int line, Work&& work)
{
    using Result = std::invoke_result_t<Work>;
    try
    {
        return work();
    }
    catch (const std::exception& exception)
    {
        WriteCrashLogForException(exception, sourceFile, line);
        HandleFatalError(true);
    }
    catch (...)
    {
        WriteCrashLog(sourceFile, line);
        HandleFatalError(true);
    }
    // Reached only where the fatal-error path does not end the process (tests).
    if constexpr (!std::is_void_v<Result>)
        return Result{};
}
