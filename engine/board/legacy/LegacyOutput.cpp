/*
 * Formats a printf-style text once, hands it to its sink and then to one shared observer, if one
 * is set, so a test receives the same string that was printed or logged.
 */
#include "engine/board/legacy/LegacyOutput.h"

#include "engine/frame/legacy/OlderLog.h"
#include "engine/frame/log/Console.h"
#include "engine/frame/log/LogWriter.h"

#include <cstdarg>

namespace legacy_output
{

namespace
{

std::function<void(Channel, const std::string&)> observer;

} // namespace

void Console(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const std::string text = FormatLogText(kWholeLogText, format, args);
    va_end(args);
    ConsolePuts(text.c_str());
    // Calling an empty std::function throws, hence the test before each call.
    if (observer)
        observer(Channel::Console, text);
}

void Log(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const std::string text = FormatLogText(kWholeLogText, format, args);
    va_end(args);
    log_line(text.c_str());
    if (observer)
        observer(Channel::Log, text);
}

void SetObserver(std::function<void(Channel, const std::string&)> newObserver)
{
    observer = std::move(newObserver);
}

} // namespace legacy_output
