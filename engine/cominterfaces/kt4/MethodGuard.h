#pragma once
// Runs one IKT4 method in the engine's exception handlers: an exception
// that escapes it is a fault of the engine, so the crash log is written
// (with the exception's text when it has one) and the engine ends.

#include "engine/frame/log/CrashLog.h"

#include <exception>

inline constexpr char kKT4CrashOrigin[] = ".\\FunctionalIF\\IKt4";

template <class Method> int RunKT4Method(int line, Method&& method)
{
    try
    {
        return method();
    }
    catch (const std::exception& exception)
    {
        WriteCrashLogForException(exception, kKT4CrashOrigin, line);
    }
    catch (...)
    {
        WriteCrashLog(kKT4CrashOrigin, line);
    }
    HandleFatalError(true);
    return 0;
}
