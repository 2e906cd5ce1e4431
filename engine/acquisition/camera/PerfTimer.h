#pragma once
// A stopwatch over the high-resolution performance counter.

#include <cstdint>

class PerfTimer
{
public:
    PerfTimer();
    void Start();
    // Milliseconds since Start; the difference is also added to the
    // accumulated count.
    double ElapsedMs();

private:
    std::int64_t m_frequency;
    std::int64_t m_start = 0;
    std::int64_t m_accumulated = 0;
};
