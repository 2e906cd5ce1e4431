#include "engine/board/legacy/LegacyOutput.h"

#include "engine/frame/legacy/OlderLog.h"
#include "engine/frame/log/Console.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

namespace legacy_output
{

namespace
{

std::function<void(Channel, const std::string&)> observer;

std::string FormatArgs(const char* format, va_list args)
{
    va_list copy;
    va_copy(copy, args);
    const int needed = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (needed <= 0)
        return {};
    std::vector<char> buffer(static_cast<std::size_t>(needed) + 1);
    std::vsnprintf(buffer.data(), buffer.size(), format, args);
    return std::string(buffer.data(), static_cast<std::size_t>(needed));
}

} // namespace

void Console(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const std::string text = FormatArgs(format, args);
    va_end(args);
    ConsolePuts(text.c_str());
    if (observer)
        observer(Channel::Console, text);
}

void Log(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const std::string text = FormatArgs(format, args);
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
