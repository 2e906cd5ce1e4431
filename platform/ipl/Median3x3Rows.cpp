/*
 * Computes a row of 3 x 3 medians in two passes over scratch buffers held by the object. The first
 * pass sorts each column of three source values into the low, middle and high buffers; the second
 * combines three neighbouring columns into one output value. Within a pass the widest vector form
 * runs first, and each narrower form continues at the index where the one before stopped. Because
 * Filter overwrites the scratch buffers, one object must not be used by two threads at once.
 */
#include "platform/ipl/Median3x3Rows.h"

#include "platform/ipl/CpuFeatures.h"

#include <algorithm>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace kyv::ipl::detail
{

namespace
{

using Byte = std::uint8_t;

// The scalar forms, for the elements after the last whole vector.
inline void SortOne(Byte a, Byte b, Byte c, Byte& low, Byte& middle, Byte& high)
{
    // For 7, 3, 5: l = 3 and h = 7, so low is 3, high is 7 and middle is max(3, min(7, 5)) = 5.
    const Byte l = std::min(a, b);
    const Byte h = std::max(a, b);
    low = std::min(l, c);
    high = std::max(h, c);
    middle = std::max(l, std::min(h, c));
}

inline Byte MedianOfThree(Byte a, Byte b, Byte c)
{
    // For 9, 2, 4 this is max(2, min(9, 4)) = 4.
    return std::max(std::min(a, b), std::min(std::max(a, b), c));
}

void SortColumnsScalar(const Byte* const rows[3], Byte* low, Byte* middle, Byte* high, int from,
                       int length)
{
    for (int i = from; i < length; ++i)
    {
        SortOne(rows[0][i], rows[1][i], rows[2][i], low[i], middle[i], high[i]);
    }
}

void SelectScalar(const Byte* low, const Byte* middle, const Byte* high, Byte* out, int from, int n,
                  int cn)
{
    for (int i = from; i < n; ++i)
    {
        // A low that is not the largest has at least five values not below it: two in its own
        // column and three in the column with the largest low. It can be dropped, and the same
        // holds for the highs in reverse. Columns (1, 5, 9), (2, 3, 4), (6, 7, 8) give lo 6,
        // middle 5 and hi 4, whose median 5 is the median of all nine. Neighbours are cn apart to
        // stay in one channel: with cn 3, element 4 uses 4, 7 and 10.
        const Byte lo = std::max({low[i], low[i + cn], low[i + 2 * cn]});
        const Byte hi = std::min({high[i], high[i + cn], high[i + 2 * cn]});
        out[i] =
            MedianOfThree(lo, MedianOfThree(middle[i], middle[i + cn], middle[i + 2 * cn]), hi);
    }
}

#if defined(__x86_64__)

// The same steps on 16 (SSE2) or 32 (AVX2) elements at once; each returns
// where its whole vectors ended.

inline __m128i Load16(const Byte* p)
{
    // The unaligned load is needed because offsets such as i + cn are rarely multiples of 16.
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}
inline void Store16(Byte* p, __m128i v)
{
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v);
}

inline __m128i MedianOfThree16(__m128i a, __m128i b, __m128i c)
{
    // The epu8 forms compare unsigned bytes; signed ones would order 200 below 100.
    return _mm_max_epu8(_mm_min_epu8(a, b), _mm_min_epu8(_mm_max_epu8(a, b), c));
}

int SortColumnsSse2(const Byte* const rows[3], Byte* low, Byte* middle, Byte* high, int from,
                    int length)
{
    int i = from;
    // Stops before a vector would pass the end. From 32 with length 60 it handles 32 to 47 and
    // returns 48.
    for (; i + 16 <= length; i += 16)
    {
        const __m128i a = Load16(rows[0] + i);
        const __m128i b = Load16(rows[1] + i);
        const __m128i c = Load16(rows[2] + i);
        const __m128i l = _mm_min_epu8(a, b);
        const __m128i h = _mm_max_epu8(a, b);
        Store16(low + i, _mm_min_epu8(l, c));
        Store16(high + i, _mm_max_epu8(h, c));
        Store16(middle + i, _mm_max_epu8(l, _mm_min_epu8(h, c)));
    }
    return i;
}

int SelectSse2(const Byte* low, const Byte* middle, const Byte* high, Byte* out, int from, int n,
               int cn)
{
    int i = from;
    // The furthest load starts at i + 2 * cn, so the bound i + 16 <= n keeps it within the n + 2 *
    // cn sorted columns.
    for (; i + 16 <= n; i += 16)
    {
        const __m128i lo = _mm_max_epu8(_mm_max_epu8(Load16(low + i), Load16(low + i + cn)),
                                        Load16(low + i + 2 * cn));
        const __m128i hi = _mm_min_epu8(_mm_min_epu8(Load16(high + i), Load16(high + i + cn)),
                                        Load16(high + i + 2 * cn));
        const __m128i mid = MedianOfThree16(Load16(middle + i), Load16(middle + i + cn),
                                            Load16(middle + i + 2 * cn));
        Store16(out + i, MedianOfThree16(lo, mid, hi));
    }
    return i;
}

// Lets single functions use AVX2 while the rest of the file keeps the build's base instruction
// set. Code marked with it must run only on a CPU that has AVX2, hence the test in Filter.
#define KYV_TARGET_AVX2 __attribute__((target("avx2")))

KYV_TARGET_AVX2 inline __m256i Load32(const Byte* p)
{
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
}
KYV_TARGET_AVX2 inline void Store32(Byte* p, __m256i v)
{
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v);
}

KYV_TARGET_AVX2 inline __m256i MedianOfThree32(__m256i a, __m256i b, __m256i c)
{
    // Minimum and maximum work byte by byte, so the split of AVX2 registers into two 128-bit
    // halves does not matter here.
    return _mm256_max_epu8(_mm256_min_epu8(a, b), _mm256_min_epu8(_mm256_max_epu8(a, b), c));
}

KYV_TARGET_AVX2 int SortColumnsAvx2(const Byte* const rows[3], Byte* low, Byte* middle, Byte* high,
                                    int from, int length)
{
    int i = from;
    // Leaves up to 31 elements for the narrower forms.
    for (; i + 32 <= length; i += 32)
    {
        const __m256i a = Load32(rows[0] + i);
        const __m256i b = Load32(rows[1] + i);
        const __m256i c = Load32(rows[2] + i);
        const __m256i l = _mm256_min_epu8(a, b);
        const __m256i h = _mm256_max_epu8(a, b);
        Store32(low + i, _mm256_min_epu8(l, c));
        Store32(high + i, _mm256_max_epu8(h, c));
        Store32(middle + i, _mm256_max_epu8(l, _mm256_min_epu8(h, c)));
    }
    return i;
}

KYV_TARGET_AVX2 int SelectAvx2(const Byte* low, const Byte* middle, const Byte* high, Byte* out,
                               int from, int n, int cn)
{
    int i = from;
    // The same bound as in SelectSse2, with 32 elements per step.
    for (; i + 32 <= n; i += 32)
    {
        const __m256i lo = _mm256_max_epu8(_mm256_max_epu8(Load32(low + i), Load32(low + i + cn)),
                                           Load32(low + i + 2 * cn));
        const __m256i hi = _mm256_min_epu8(_mm256_min_epu8(Load32(high + i), Load32(high + i + cn)),
                                           Load32(high + i + 2 * cn));
        const __m256i mid = MedianOfThree32(Load32(middle + i), Load32(middle + i + cn),
                                            Load32(middle + i + 2 * cn));
        Store32(out + i, MedianOfThree32(lo, mid, hi));
    }
    return i;
}

#endif

} // namespace

// The buffers are sized once here and reused by each Filter call. length must not be negative,
// since the cast would turn it into a huge size.
Median3x3Rows::Median3x3Rows(int length)
    : m_length(length), m_low(static_cast<std::size_t>(length)),
      m_middle(static_cast<std::size_t>(length)), m_high(static_cast<std::size_t>(length))
{
}

void Median3x3Rows::Filter(const std::uint8_t* const rows[3], std::uint8_t* out, int n, int cn)
{
    // Needs n + 2 * cn <= m_length and m_length readable elements in each row. Writing to out
    // begins after the rows have been read in full.
    Byte* low = m_low.data();
    Byte* middle = m_middle.data();
    Byte* high = m_high.data();
    // Every column is sorted before any median is selected: a median reads
    // the columns up to two channels to its right.
    int sorted = 0;
    int selected = 0;
#if defined(__x86_64__)
    const bool avx2 = HasAvx2();
    if (avx2)
    {
        // With m_length 60, AVX2 sorts columns 0 to 31, SSE2 32 to 47 and the scalar form 48 to
        // 59. Without AVX2, sorted is still 0 and SSE2 starts at the beginning.
        sorted = SortColumnsAvx2(rows, low, middle, high, sorted, m_length);
    }
    sorted = SortColumnsSse2(rows, low, middle, high, sorted, m_length);
#endif
    SortColumnsScalar(rows, low, middle, high, sorted, m_length);
#if defined(__x86_64__)
    if (avx2)
    {
        selected = SelectAvx2(low, middle, high, out, selected, n, cn);
    }
    selected = SelectSse2(low, middle, high, out, selected, n, cn);
#endif
    // Finishes the tail, or does the whole row on other processors, where selected is still 0.
    SelectScalar(low, middle, high, out, selected, n, cn);
}

} // namespace kyv::ipl::detail
