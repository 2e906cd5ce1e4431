#pragma once
// The seeded sensor noise of the synthetic scenes: a normal value of the
// given sigma fixed by a seed and two integer keys (a position), the same
// whatever the order of the calls.

#include <cstdint>

namespace kyv::sim
{

double SeededGaussian(double sigma, std::uint64_t seed, std::uint64_t keyX, std::uint64_t keyY);

} // namespace kyv::sim
