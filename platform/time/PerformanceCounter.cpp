/*
 * Counts 100 ns ticks of the current clock's steady time, so an installed test clock drives the
 * counter too.
 */
#include "platform/time/PerformanceCounter.h"

#include "platform/time/Clock.h"

namespace kyv::timing
{

namespace
{
constexpr std::int64_t kTicksPerSecond = 10'000'000;
constexpr std::int64_t kNanosecondsPerTick = 1'000'000'000 / kTicksPerSecond;
} // namespace

std::int64_t PerformanceFrequency()
{
    return kTicksPerSecond;
}

std::int64_t PerformanceCounter()
{
    const auto sinceEpoch = SteadyNow().time_since_epoch();
    // Whole ticks only: 1,234 ns give 12.
    return std::chrono::duration_cast<Nanoseconds>(sinceEpoch).count() / kNanosecondsPerTick;
}

} // namespace kyv::timing
