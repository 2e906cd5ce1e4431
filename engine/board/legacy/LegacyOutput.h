#pragma once
// Where the older board code's printed and logged texts go: console prints
// reach the operator's message list, log lines the older code's log.

#include <functional>
#include <string>

namespace legacy_output
{

enum class Channel
{
    Console,
    Log
};

void Console(const char* format, ...) __attribute__((format(printf, 1, 2)));
void Log(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Tests observe the texts; an empty function ends the observation.
void SetObserver(std::function<void(Channel, const std::string&)> observer);

} // namespace legacy_output
