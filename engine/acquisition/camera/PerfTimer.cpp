/*
 * Measures milliseconds as counter ticks since the last start, divided by the counter's frequency:
 * 50000 ticks at 10 MHz give 5 ms.
 */
#include "engine/acquisition/camera/PerfTimer.h"

#include "platform/time/PerformanceCounter.h"

PerfTimer::PerfTimer() : m_frequency(kyv::timing::PerformanceFrequency())
{
    Start();
}

void PerfTimer::Start()
{
    m_start = kyv::timing::PerformanceCounter();
}

double PerfTimer::ElapsedMs()
{
    const std::int64_t now = kyv::timing::PerformanceCounter();
    m_accumulated += now - m_start;
    return static_cast<double>(now - m_start) * 1000.0 / static_cast<double>(m_frequency);
}
