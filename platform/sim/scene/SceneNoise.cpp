#include "platform/sim/scene/SceneNoise.h"

#include <cmath>

namespace kyv::sim
{

namespace
{

std::uint64_t SplitMix(std::uint64_t x)
{
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}

// A uniform value in (0, 1) from 53 bits of `bits`.
double Uniform(std::uint64_t bits)
{
    return (static_cast<double>(bits >> 11) + 0.5) / 9007199254740992.0;
}

} // namespace

double SeededGaussian(double sigma, std::uint64_t seed, std::uint64_t keyX, std::uint64_t keyY)
{
    const std::uint64_t key = SplitMix(SplitMix(seed ^ SplitMix(keyX)) ^ keyY);
    // Box-Muller from two uniform values of the key.
    const double u1 = Uniform(key);
    const double u2 = Uniform(SplitMix(key));
    return sigma * std::sqrt(-2.0 * std::log(u1)) * std::cos(6.283185307179586 * u2);
}

} // namespace kyv::sim
