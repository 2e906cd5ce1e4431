#pragma once
// A high-resolution tick counter read from the current clock's steady time.

#include <cstdint>

namespace kyv::timing
{

// Ticks per second (10 MHz: one tick is 100 ns).
std::int64_t PerformanceFrequency();
// Ticks since an arbitrary fixed start; never goes backwards.
std::int64_t PerformanceCounter();

} // namespace kyv::timing
