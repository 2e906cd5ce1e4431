/*
 * Passes each line, with the logger's category and level, to LogMessageV. The three methods differ
 * only in the direction marker; each packs its arguments into a va_list because a variadic call
 * cannot hand them on directly, and ends the list after the call.
 */
#include "engine/frame/log/Logger.h"

#include <cstdarg>

namespace kyv::log
{

void Logger::Entering(const char* function, const char* format, ...) const
{
    va_list arguments;
    va_start(arguments, format);
    LogMessageV(function, category_, level_, LOG_ENTERING, format, arguments);
    va_end(arguments);
}

void Logger::Exiting(const char* function, const char* format, ...) const
{
    va_list arguments;
    va_start(arguments, format);
    LogMessageV(function, category_, level_, LOG_EXITING, format, arguments);
    va_end(arguments);
}

void Logger::Line(const char* function, const char* format, ...) const
{
    va_list arguments;
    va_start(arguments, format);
    LogMessageV(function, category_, level_, LOG_NEITHER, format, arguments);
    va_end(arguments);
}

} // namespace kyv::log
