#pragma once
// Shared state of the general log, between the log itself, its settings
// loader and its history. Internal to the engine frame.

#include <atomic>
#include <cstdint>

struct GeneralLogSettings
{
    std::atomic<int> mask{0};
    std::atomic<std::uint64_t> maximumSize{20ull << 20};
    std::atomic<bool> screen{false};
    std::atomic<bool> crashLogActive{true};
    std::atomic<bool> crashArguments{false};
};

GeneralLogSettings& TheGeneralLogSettings();

// The level bit of a Level word ("initial", "general", "gui", "results",
// "test", "all"; any case); 0 for anything else.
int LogLevelBitFromWord(const char* word);

// Empties the log history.
void ClearLogHistory();

// Closes the general log file and restores every setting to its start value
// (for tests; the engine never calls it).
void ResetGeneralLogForTesting();
