#pragma once
// The synthesiser's random numbers: splitmix64, so that a seed gives the
// same board with every compiler and standard library.

#include <cstddef>
#include <cstdint>

namespace kyv::boardsynth
{

class SeededRandom
{
public:
    explicit SeededRandom(std::uint64_t seed) : m_state(seed) {}

    std::uint64_t Next()
    {
        std::uint64_t x = (m_state += 0x9E3779B97F4A7C15ull);
        x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
        x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
        return x ^ (x >> 31);
    }
    // In [0, 1).
    double Uniform() { return static_cast<double>(Next() >> 11) / 9007199254740992.0; }
    double Between(double low, double high) { return low + (high - low) * Uniform(); }
    // In [0, count); count > 0.
    std::size_t Below(std::size_t count) { return static_cast<std::size_t>(Next() % count); }

private:
    std::uint64_t m_state;
};

} // namespace kyv::boardsynth
