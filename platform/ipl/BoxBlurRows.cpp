/*
 * Blurs with a box window by keeping a sum over the window's rows for each element of the padded
 * row, then adding those sums across the window's columns. When y follows the row of the last
 * call, the sums gain one row and lose one; otherwise they are rebuilt from all rows of the
 * window. The window's area decides at construction between 16-bit and 32-bit sums. Calls in
 * rising y are the cheap case, and they also need the row just above the window.
 */
#include "platform/ipl/BoxBlurRows.h"

#include <algorithm>

#include "platform/ipl/CpuFeatures.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace kyv::ipl::detail
{

namespace
{

// Sums below 2^24 are exact in single precision.
bool SinglePrecisionExact(int cols, int rows)
{
    // The largest sum is 255 times the window's area. A 256 x 256 window reaches 16711680 and
    // passes, a 257 x 257 one reaches 16842495 and does not.
    return 255.0 * cols * rows < 16777216.0;
}

std::uint8_t ScaleSingle(std::uint32_t sum, float scale)
{
    // Adding a half and truncating rounds to nearest. For a 3 x 3 window a sum of 1000 gives
    // 111.61 and so 111, a sum of 1004 gives 112.06 and so 112.
    return static_cast<std::uint8_t>(static_cast<int>(static_cast<float>(sum) * scale + 0.5f));
}

// ---- 16-bit sums ----

void UpdateScalar(std::uint16_t* sums, const std::uint8_t* added, const std::uint8_t* dropped,
                  int from, int length)
{
    for (int i = from; i < length; ++i)
    {
        sums[i] = static_cast<std::uint16_t>(sums[i] + added[i] - dropped[i]);
    }
}

void ScaledSumsScalar(const std::uint16_t* sums, int cols, int cn, float scale, std::uint8_t* out,
                      int from, int n)
{
    for (int i = from; i < n; ++i)
    {
        std::uint32_t h = 0;
        for (int j = 0; j < cols; ++j)
        {
            // Output i has its window's left column at padded element i, and the same channel
            // recurs every cn elements. With cn = 3 and three columns, output 4 adds the sums 4, 7
            // and 10.
            h += sums[i + j * cn];
        }
        out[i] = ScaleSingle(h, scale);
    }
}

#if defined(__x86_64__)

#define KYV_TARGET_AVX2 __attribute__((target("avx2")))

KYV_TARGET_AVX2 int UpdateAvx2(std::uint16_t* sums, const std::uint8_t* added,
                               const std::uint8_t* dropped, int length)
{
    int i = 0;
    for (; i + 16 <= length; i += 16)
    {
        const __m256i a =
            _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(added + i)));
        const __m256i d =
            _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(dropped + i)));
        auto* s = reinterpret_cast<__m256i*>(sums + i);
        // The difference can be negative, but 16-bit wraparound still ends at the right sum
        // because the true sum fits: 300 + (10 - 200) is 110.
        _mm256_storeu_si256(s, _mm256_add_epi16(_mm256_loadu_si256(s), _mm256_sub_epi16(a, d)));
    }
    return i;
}

// The same single-precision steps as ScaleSingle, eight lanes at a time.
KYV_TARGET_AVX2 inline __m256i ScaleEight(__m256i sums32, __m256 scale)
{
    const __m256 v =
        _mm256_add_ps(_mm256_mul_ps(_mm256_cvtepi32_ps(sums32), scale), _mm256_set1_ps(0.5f));
    // Truncates like the cast in ScaleSingle, so vector and scalar outputs agree.
    return _mm256_cvttps_epi32(v);
}

// Cols > 0: a window of that many columns; 0: cols columns.
template <int Cols>
KYV_TARGET_AVX2 int ScaledSumsAvx2(const std::uint16_t* sums, int cols, int cn, float scale,
                                   std::uint8_t* out, int n)
{
    // A fixed Cols lets the compiler know the loop count of the window.
    const int count = Cols > 0 ? Cols : cols;
    const __m256 factor = _mm256_set1_ps(scale);
    int i = 0;
    for (; i + 16 <= n; i += 16)
    {
        __m256i h = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(sums + i));
        for (int j = 1; j < count; ++j)
        {
            // The lanes cannot overflow, as this path is only taken when the sum of a whole window
            // fits 16 bits.
            h = _mm256_add_epi16(
                h, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(sums + i + j * cn)));
        }
        // Widened as unsigned, since a sum may lie above 32767.
        const __m256i low = ScaleEight(_mm256_cvtepu16_epi32(_mm256_castsi256_si128(h)), factor);
        const __m256i high =
            ScaleEight(_mm256_cvtepu16_epi32(_mm256_extracti128_si256(h, 1)), factor);
        // The packs work within 128-bit halves: put the quarters back in order.
        const __m256i words = _mm256_permute4x64_epi64(_mm256_packus_epi32(low, high), 0xD8);
        _mm_storeu_si128(
            reinterpret_cast<__m128i*>(out + i),
            _mm_packus_epi16(_mm256_castsi256_si128(words), _mm256_extracti128_si256(words, 1)));
    }
    return i;
}

#endif

} // namespace

// 255 * 257 is exactly 65535, so 257 pixels is the largest narrow window: 16 x 16 (256) is narrow,
// 17 x 17 (289) is not. Only the sums of the chosen path get memory, and their size serves later
// as the row length.
BoxBlurRows::BoxBlurRows(int length, int cols, int rows, int anchorY)
    : m_cols(cols), m_rows(rows), m_anchorY(anchorY), m_narrow(255 * cols * rows <= 65535),
      m_scale(1.0 / (double{1} * cols * rows))
{
    if (m_narrow)
    {
        m_columnSums16.resize(static_cast<std::size_t>(length));
    }
    else
    {
        m_columnSums.resize(static_cast<std::size_t>(length));
        m_sums.resize(static_cast<std::size_t>(length));
    }
}

void BoxBlurRows::operator()(RowRing& ring, int y, std::uint8_t* out, int n, int cn)
{
    if (m_narrow)
    {
        Sums16(ring, y, out, n, cn);
    }
    else
    {
        Sums32(ring, y, out, n, cn);
    }
    // Stored after the sums are made, because they compare y with the row before. The initial -2
    // makes a first call for row 0 rebuild, as the row that would continue it is -1.
    m_lastRow = y;
}

void BoxBlurRows::Sums16(RowRing& ring, int y, std::uint8_t* out, int n, int cn)
{
    const int length = static_cast<int>(m_columnSums16.size());
    std::uint16_t* sums = m_columnSums16.data();
#if defined(__x86_64__)
    const bool avx2 = HasAvx2();
#endif
    if (y != m_lastRow + 1)
    {
        std::fill(m_columnSums16.begin(), m_columnSums16.end(), std::uint16_t{0});
        for (int k = 0; k < m_rows; ++k)
        {
            const std::uint8_t* row = ring.Row(y - m_anchorY + k);
            for (int i = 0; i < length; ++i)
            {
                sums[i] = static_cast<std::uint16_t>(sums[i] + row[i]);
            }
        }
    }
    else
    {
        // With three rows, anchor 1 and y = 10 the window covers rows 9 to 11 and the last one
        // covered 8 to 10, so row 11 comes in and row 8 goes out. That span is one row more than
        // the window.
        const std::uint8_t* added = ring.Row(y - m_anchorY + m_rows - 1);
        const std::uint8_t* dropped = ring.Row(y - 1 - m_anchorY);
        int i = 0;
#if defined(__x86_64__)
        if (avx2)
        {
            i = UpdateAvx2(sums, added, dropped, length);
        }
#endif
        UpdateScalar(sums, added, dropped, i, length);
    }
    const auto scale = static_cast<float>(m_scale);
    int i = 0;
#if defined(__x86_64__)
    if (avx2)
    {
        i = m_cols == 3 ? ScaledSumsAvx2<3>(sums, m_cols, cn, scale, out, n)
                        : ScaledSumsAvx2<0>(sums, m_cols, cn, scale, out, n);
    }
#endif
    // Takes over at the element where the vector loop stopped, or does the whole row when i is
    // still 0.
    ScaledSumsScalar(sums, m_cols, cn, scale, out, i, n);
}

void BoxBlurRows::Sums32(RowRing& ring, int y, std::uint8_t* out, int n, int cn)
{
    const int length = static_cast<int>(m_columnSums.size());
    std::uint32_t* sums = m_columnSums.data();
    if (y != m_lastRow + 1)
    {
        std::fill(m_columnSums.begin(), m_columnSums.end(), 0u);
        for (int k = 0; k < m_rows; ++k)
        {
            const std::uint8_t* row = ring.Row(y - m_anchorY + k);
            for (int i = 0; i < length; ++i)
            {
                sums[i] += row[i];
            }
        }
    }
    else
    {
        const std::uint8_t* added = ring.Row(y - m_anchorY + m_rows - 1);
        const std::uint8_t* dropped = ring.Row(y - 1 - m_anchorY);
        for (int i = 0; i < length; ++i)
        {
            // A negative difference wraps as unsigned and the addition wraps it back, so the sum
            // stays exact.
            sums[i] += static_cast<std::uint32_t>(added[i]) - dropped[i];
        }
    }

    std::uint32_t* h = m_sums.data();
    // For few columns, adding whole shifted rows keeps the inner loop plain. Wider windows slide a
    // running sum instead, whose cost per output does not grow with the columns.
    if (m_cols <= 8)
    {
        std::copy(sums, sums + n, h);
        for (int j = 1; j < m_cols; ++j)
        {
            const std::uint32_t* s = sums + static_cast<std::ptrdiff_t>(j) * cn;
            for (int i = 0; i < n; ++i)
            {
                h[i] += s[i];
            }
        }
    }
    else
    {
        for (int c = 0; c < cn; ++c)
        {
            std::uint32_t run = 0;
            for (int j = 0; j < m_cols; ++j)
            {
                run += sums[j * cn + c];
            }
            // Moving one pixel on drops the left column and takes the one after the right end.
            // With nine columns and one channel, the window 0 to 8 loses sum 0 and gains sum 9.
            for (int i = c; i < n; i += cn)
            {
                h[i] = run;
                // The last output of the row has no next window to slide to.
                if (i + cn < n)
                    run += sums[i + m_cols * cn] - sums[i];
            }
        }
    }
    if (SinglePrecisionExact(m_cols, m_rows))
    {
        const auto scale = static_cast<float>(m_scale);
        for (int i = 0; i < n; ++i)
        {
            out[i] = ScaleSingle(h[i], scale);
        }
    }
    else
    {
        for (int i = 0; i < n; ++i)
        {
            out[i] = static_cast<std::uint8_t>(
                static_cast<int>(static_cast<double>(h[i]) * m_scale + 0.5));
        }
    }
}

} // namespace kyv::ipl::detail
