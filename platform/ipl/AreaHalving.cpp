/*
 * Averages each 2 x 2 block of two 8-bit rows into one output byte. HalveRowPair runs the widest
 * kernel the processor has, lets the 16-wide one go on where that stopped and finishes pixel by
 * pixel. Each vector kernel returns how many outputs it wrote, which is where the next one starts.
 * All of them round alike, so the split does not show in the output.
 */
#include "platform/ipl/AreaHalving.h"

#include "platform/ipl/CpuFeatures.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace kyv::ipl::detail
{

namespace
{

// One output pixel.
inline std::uint8_t HalveOne(const std::uint8_t* top, const std::uint8_t* bottom, int x)
{
    // Adding 2 before the shift rounds half up: 10, 11, 10 and 11 sum to 42, and 44 >> 2 gives 11
    // for a mean of 10.5.
    return static_cast<std::uint8_t>(
        (top[2 * x] + top[2 * x + 1] + bottom[2 * x] + bottom[2 * x + 1] + 2) >> 2);
}

#if defined(__x86_64__)

// 16 outputs from 32 bytes of each row: pair sums in 16-bit lanes (even
// bytes masked, odd bytes shifted down), both rows added, rounded, packed.
inline __m128i HalveSse2(const std::uint8_t* top, const std::uint8_t* bottom)
{
    const __m128i low = _mm_set1_epi16(0x00FF);
    auto pairs = [&](const std::uint8_t* p)
    {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        // In a little-endian 16-bit lane the even pixel is the low byte and the odd one the high
        // byte, so the mask and the shift each isolate one of a pair.
        return _mm_add_epi16(_mm_and_si128(v, low), _mm_srli_epi16(v, 8));
    };
    const __m128i two = _mm_set1_epi16(2);
    const __m128i first =
        _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(pairs(top), pairs(bottom)), two), 2);
    const __m128i second =
        _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(pairs(top + 16), pairs(bottom + 16)), two), 2);
    // Four bytes and the rounding give at most 1022, which the shift brings to 255, so the pack
    // never clips.
    return _mm_packus_epi16(first, second);
}

int HalveRowPairSse2(const std::uint8_t* top, const std::uint8_t* bottom, std::uint8_t* out,
                     int outWidth)
{
    int x = 0;
    for (; x + 16 <= outWidth; x += 16)
    {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x),
                         HalveSse2(top + 2 * x, bottom + 2 * x));
    }
    return x;
}

// 32 outputs from 64 bytes of each row: byte pairs summed by a multiply-add
// with ones.
__attribute__((target("avx2"))) int HalveRowPairAvx2(const std::uint8_t* top,
                                                     const std::uint8_t* bottom, std::uint8_t* out,
                                                     int outWidth)
{
    const __m256i ones = _mm256_set1_epi8(1);
    const __m256i two = _mm256_set1_epi16(2);
    int x = 0;
    for (; x + 32 <= outWidth; x += 32)
    {
        const std::uint8_t* t = top + 2 * x;
        const std::uint8_t* b = bottom + 2 * x;
        // The instruction takes its first operand as unsigned and its second as signed, so the
        // pixels must come first. A pair sums to at most 510, far from saturation.
        const __m256i t0 =
            _mm256_maddubs_epi16(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(t)), ones);
        const __m256i t1 = _mm256_maddubs_epi16(
            _mm256_loadu_si256(reinterpret_cast<const __m256i*>(t + 32)), ones);
        const __m256i b0 =
            _mm256_maddubs_epi16(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(b)), ones);
        const __m256i b1 = _mm256_maddubs_epi16(
            _mm256_loadu_si256(reinterpret_cast<const __m256i*>(b + 32)), ones);
        const __m256i s0 = _mm256_srli_epi16(_mm256_add_epi16(_mm256_add_epi16(t0, b0), two), 2);
        const __m256i s1 = _mm256_srli_epi16(_mm256_add_epi16(_mm256_add_epi16(t1, b1), two), 2);
        // packus works within 128-bit halves: put the quarters back in order.
        const __m256i packed = _mm256_permute4x64_epi64(_mm256_packus_epi16(s0, s1), 0xD8);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + x), packed);
    }
    return x;
}

#endif

} // namespace

void HalveRowPair(const std::uint8_t* top, const std::uint8_t* bottom, std::uint8_t* out,
                  int outWidth)
{
    int x = 0;
#if defined(__x86_64__)
    if (HasAvx2())
    {
        x = HalveRowPairAvx2(top, bottom, out, outWidth);
    }
    // Two source bytes go with each output, hence 2 * x. For 50 outputs the AVX2 kernel writes 32,
    // this one 16 of the remaining 18, and the loop below the last 2.
    x += HalveRowPairSse2(top + 2 * x, bottom + 2 * x, out + x, outWidth - x);
#endif
    for (; x < outWidth; ++x)
    {
        out[x] = HalveOne(top, bottom, x);
    }
}

} // namespace kyv::ipl::detail
