#pragma once
// Internal: the area average by two in both directions of one 8-bit,
// one-channel row pair, the common decimation, in vector steps.

#include <cstdint>

namespace kyv::ipl::detail
{

// out[x] = (top[2x] + top[2x + 1] + bottom[2x] + bottom[2x + 1] + 2) / 4 for
// x < outWidth (rounded half up, as the block mean of any whole factor).
void HalveRowPair(const std::uint8_t* top, const std::uint8_t* bottom, std::uint8_t* out,
                  int outWidth);

} // namespace kyv::ipl::detail
