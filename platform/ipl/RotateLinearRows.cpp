#include "platform/ipl/RotateLinearRows.h"

#include <algorithm>
#include <climits>

#include "platform/ipl/CpuFeatures.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace kyv::ipl::detail
{

namespace
{

constexpr int kFractionBits = 16;
constexpr std::int64_t kOne = std::int64_t{1} << kFractionBits;

template <class T> T FloorDiv(T n, T d)
{
    T q = n / d;
    if (n % d != 0 && ((n < 0) != (d < 0)))
    {
        --q;
    }
    return q;
}

template <class T> Span SpanOf(T start, T step, T low, T high, int width)
{
    T first = 0;
    T last = width - 1;
    if (step == 0)
    {
        if (start < low || start > high)
        {
            return {};
        }
    }
    else if (step > 0)
    {
        first = std::max(first, -FloorDiv<T>(start - low, step));
        last = std::min(last, FloorDiv<T>(high - start, step));
    }
    else
    {
        first = std::max(first, -FloorDiv<T>(start - high, step));
        last = std::min(last, FloorDiv<T>(low - start, step));
    }
    if (last < first)
    {
        return {};
    }
    return {static_cast<int>(first), static_cast<int>(last + 1)};
}

std::uint8_t SampleOne(const SourceRows& in, std::int64_t x, std::int64_t y)
{
    const std::uint8_t* p = in.origin + (y >> kFractionBits) * in.step + (x >> kFractionBits);
    const auto fx = static_cast<int>((x >> (kFractionBits - 8)) & 0xFF);
    const auto fy = static_cast<int>((y >> (kFractionBits - 8)) & 0xFF);
    const int top = p[0] * (256 - fx) + p[1] * fx;
    const int bottom = p[in.step] * (256 - fx) + p[in.step + 1] * fx;
    return static_cast<std::uint8_t>((top * (256 - fy) + bottom * fy + 32768) >> 16);
}

void SampleScalar(const SourceRows& in, const FixedLine& line, const Span& span, std::uint8_t* out)
{
    std::int64_t x = line.x + span.first * line.dx;
    std::int64_t y = line.y + span.first * line.dy;
    for (int k = span.first; k < span.end; ++k, x += line.dx, y += line.dy)
    {
        out[k] = SampleOne(in, x, y);
    }
}

// The vector code takes coordinates and byte offsets of 32 bits.
bool VectorUsable(const SourceRows& in)
{
#if defined(__x86_64__)
    return in.width <= INT_MAX / kOne && in.height <= INT_MAX / kOne &&
           std::int64_t{in.height} * in.step <= INT_MAX && HasAvx2();
#else
    (void)in;
    return false;
#endif
}

#if defined(__x86_64__)

#define KYV_TARGET_AVX2 __attribute__((target("avx2")))

// Eight samples: the two pixels of the top and of the bottom row of each
// are gathered as one 32-bit word each (its upper two bytes unused), then
// weighted by multiply-adds of 16-bit pairs. top (256 - fy) + bottom fy is
// taken as 256 top + (bottom - top) fy: the same integer.
KYV_TARGET_AVX2 inline __m256i SampleEight(const SourceRows& in, __m256i x, __m256i y)
{
    const __m256i lowByte = _mm256_set1_epi32(0xFF);
    const __m256i secondByte = _mm256_set1_epi32(0xFF00);
    const __m256i offset =
        _mm256_add_epi32(_mm256_mullo_epi32(_mm256_srli_epi32(y, 16), _mm256_set1_epi32(in.step)),
                         _mm256_srli_epi32(x, 16));
    const __m256i t = _mm256_i32gather_epi32(reinterpret_cast<const int*>(in.origin), offset, 1);
    const __m256i b =
        _mm256_i32gather_epi32(reinterpret_cast<const int*>(in.origin + in.step), offset, 1);
    // Each pixel pair as two 16-bit values: left in the low half, right in the high.
    const __m256i tPair = _mm256_or_si256(_mm256_and_si256(t, lowByte),
                                          _mm256_slli_epi32(_mm256_and_si256(t, secondByte), 8));
    const __m256i bPair = _mm256_or_si256(_mm256_and_si256(b, lowByte),
                                          _mm256_slli_epi32(_mm256_and_si256(b, secondByte), 8));
    const __m256i fx = _mm256_and_si256(_mm256_srli_epi32(x, 8), lowByte);
    const __m256i fy = _mm256_and_si256(_mm256_srli_epi32(y, 8), lowByte);
    const __m256i weights =
        _mm256_or_si256(_mm256_sub_epi32(_mm256_set1_epi32(256), fx), _mm256_slli_epi32(fx, 16));
    const __m256i top = _mm256_madd_epi16(tPair, weights);
    const __m256i bottom = _mm256_madd_epi16(bPair, weights);
    const __m256i sum =
        _mm256_add_epi32(_mm256_add_epi32(_mm256_slli_epi32(top, 8),
                                          _mm256_mullo_epi32(_mm256_sub_epi32(bottom, top), fy)),
                         _mm256_set1_epi32(32768));
    return _mm256_srli_epi32(sum, 16);
}

// Sixteen samples from column k.
KYV_TARGET_AVX2 void GatherSixteen(const SourceRows& in, const FixedLine& line, int k,
                                   std::uint8_t* out)
{
    const __m256i lanes = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    const __m256i x =
        _mm256_add_epi32(_mm256_set1_epi32(static_cast<int>(line.x + k * line.dx)),
                         _mm256_mullo_epi32(lanes, _mm256_set1_epi32(static_cast<int>(line.dx))));
    const __m256i y =
        _mm256_add_epi32(_mm256_set1_epi32(static_cast<int>(line.y + k * line.dy)),
                         _mm256_mullo_epi32(lanes, _mm256_set1_epi32(static_cast<int>(line.dy))));
    const __m256i eightX = _mm256_set1_epi32(static_cast<int>(8 * line.dx));
    const __m256i eightY = _mm256_set1_epi32(static_cast<int>(8 * line.dy));
    const __m256i a = SampleEight(in, x, y);
    const __m256i b = SampleEight(in, _mm256_add_epi32(x, eightX), _mm256_add_epi32(y, eightY));
    // The packs work within 128-bit halves: put the quarters back in order.
    const __m256i words = _mm256_permute4x64_epi64(_mm256_packus_epi32(a, b), 0xD8);
    const __m128i bytes =
        _mm_packus_epi16(_mm256_castsi256_si128(words), _mm256_extracti128_si256(words, 1));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + k), bytes);
}

// ---- small angles: sixteen samples from a few source rows ----
//
// Where the sixteen points lie on few source rows (rotations by small
// angles), 64 bytes of each of those rows are loaded once and every pixel
// pair is picked out of them with a byte permute, in place of gathers.

#define KYV_TARGET_VBMI __attribute__((target("avx512f,avx512bw,avx512vl,avx512vbmi")))

// Whole-register shifts through their zero-masked form: GCC 12 warns of the
// plain form's undefined pass-through operand.
template <unsigned N> KYV_TARGET_VBMI inline __m512i Right512(__m512i v)
{
    return _mm512_maskz_srli_epi32(0xFFFF, v, N);
}

template <unsigned N> KYV_TARGET_VBMI inline __m512i Left512(__m512i v)
{
    return _mm512_maskz_slli_epi32(0xFFFF, v, N);
}

// Rows loaded at most: the sixteen points' rows and the one below the last.
constexpr int kMaxWindowRows = 6;

// How far ahead (in destination rows) source rows are fetched into the cache.
constexpr int kRowsAhead = 6;

// False (nothing written) when the points span more rows than that.
KYV_TARGET_VBMI bool PermuteSixteen(const SourceRows& in, const FixedLine& line, int k,
                                    std::uint8_t* out)
{
    const std::int64_t x0 = line.x + k * line.dx;
    const std::int64_t y0 = line.y + k * line.dy;
    const auto rowA = static_cast<int>(y0 >> 16);
    const auto rowB = static_cast<int>((y0 + 15 * line.dy) >> 16);
    const int firstRow = std::min(rowA, rowB);
    const int windowRows = std::max(rowA, rowB) - firstRow + 2;
    if (windowRows > kMaxWindowRows)
    {
        return false;
    }
    const auto columnA = static_cast<int>(x0 >> 16);
    const auto columnB = static_cast<int>((x0 + 15 * line.dx) >> 16);
    const int firstColumn = std::min(columnA, columnB);
    // No byte past the row's last pixel is read (masked-off bytes are not
    // touched); the pairs need at most 17 bytes.
    const int available = std::min(64, in.width - firstColumn);
    const __mmask64 inRow = ~std::uint64_t{0} >> (64 - available);

    const __m512i lanes = _mm512_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
    const __m512i x =
        _mm512_add_epi32(_mm512_set1_epi32(static_cast<int>(x0)),
                         _mm512_mullo_epi32(lanes, _mm512_set1_epi32(static_cast<int>(line.dx))));
    const __m512i y =
        _mm512_add_epi32(_mm512_set1_epi32(static_cast<int>(y0)),
                         _mm512_mullo_epi32(lanes, _mm512_set1_epi32(static_cast<int>(line.dy))));
    // Per 32-bit lane: byte 0 indexes the left pixel, byte 2 the right one;
    // bytes 1 and 3 are zeroed, giving the pair as two 16-bit values.
    const __m512i column = _mm512_sub_epi32(Right512<16>(x), _mm512_set1_epi32(firstColumn));
    const __m512i index =
        _mm512_or_si512(column, Left512<16>(_mm512_add_epi32(column, _mm512_set1_epi32(1))));
    const __mmask64 pairBytes = 0x5555555555555555;
    const __m512i row = _mm512_sub_epi32(Right512<16>(y), _mm512_set1_epi32(firstRow));

    const std::uint8_t* start =
        in.origin + static_cast<std::ptrdiff_t>(firstRow) * in.step + firstColumn;
    __m512i top =
        _mm512_maskz_permutexvar_epi8(pairBytes, index, _mm512_maskz_loadu_epi8(inRow, start));
    __m512i bottom = top;
    // The same points of the destination row kRowsAhead rows further on
    // lie that many steps of (-sin, cos) away: fetch their rows now. The
    // rows a tile reads are too many streams for the processor to foresee.
    const std::ptrdiff_t ahead = kRowsAhead * ((line.dx * in.step - line.dy) >> 16);
    for (int r = 0; r < windowRows; ++r)
    {
        _mm_prefetch(
            reinterpret_cast<const char*>(start + static_cast<std::ptrdiff_t>(r) * in.step + ahead),
            _MM_HINT_T0);
    }
    for (int r = 1; r < windowRows; ++r)
    {
        const __m512i pairs = _mm512_maskz_permutexvar_epi8(
            pairBytes, index,
            _mm512_maskz_loadu_epi8(inRow, start + static_cast<std::ptrdiff_t>(r) * in.step));
        // Points on row r - 1 take these pairs as their bottom ones, points
        // on row r as their top ones.
        bottom = _mm512_mask_mov_epi32(
            bottom, _mm512_cmpeq_epi32_mask(row, _mm512_set1_epi32(r - 1)), pairs);
        top = _mm512_mask_mov_epi32(top, _mm512_cmpeq_epi32_mask(row, _mm512_set1_epi32(r)), pairs);
    }

    const __m512i lowByte = _mm512_set1_epi32(0xFF);
    const __m512i fx = _mm512_and_si512(Right512<8>(x), lowByte);
    const __m512i fy = _mm512_and_si512(Right512<8>(y), lowByte);
    const __m512i weights =
        _mm512_or_si512(_mm512_sub_epi32(_mm512_set1_epi32(256), fx), Left512<16>(fx));
    const __m512i topSum = _mm512_madd_epi16(top, weights);
    const __m512i bottomSum = _mm512_madd_epi16(bottom, weights);
    const __m512i sum = _mm512_add_epi32(
        _mm512_add_epi32(Left512<8>(topSum),
                         _mm512_mullo_epi32(_mm512_sub_epi32(bottomSum, topSum), fy)),
        _mm512_set1_epi32(32768));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + k),
                     _mm512_maskz_cvtepi32_epi8(0xFFFF, Right512<16>(sum)));
    return true;
}

template <bool Permute>
void SampleSixteen(const SourceRows& in, const FixedLine& line, int k, std::uint8_t* out)
{
    if constexpr (Permute)
    {
        if (PermuteSixteen(in, line, k, out))
        {
            return;
        }
    }
    GatherSixteen(in, line, k, out);
}

// A span of at least 16 columns, 16 at a time; the last step ends at the
// span's end, overlapping the one before (the samples are the same).
template <bool Permute>
void SampleVector(const SourceRows& in, const FixedLine& line, const Span& span, std::uint8_t* out)
{
    int k = span.first;
    for (; k + 16 <= span.end; k += 16)
    {
        SampleSixteen<Permute>(in, line, k, out);
    }
    if (k < span.end)
    {
        SampleSixteen<Permute>(in, line, span.end - 16, out);
    }
}

#endif

} // namespace

Span Intersect(const Span& a, const Span& b)
{
    const Span s{std::max(a.first, b.first), std::min(a.end, b.end)};
    return s.Empty() ? Span{} : s;
}

Span LinearSpan(std::int64_t start, std::int64_t step, std::int64_t low, std::int64_t high,
                int width)
{
    // Differences of values this far inside 64 bits cannot overflow.
    constexpr std::int64_t kSafe = std::int64_t{1} << 61;
    auto safe = [](std::int64_t v) { return v > -kSafe && v < kSafe; };
    if (safe(start) && safe(step) && safe(low) && safe(high))
    {
        return SpanOf<std::int64_t>(start, step, low, high, width);
    }
    return SpanOf<__int128>(start, step, low, high, width);
}

RowSpans LinearRowSpans(const SourceRows& in, const FixedLine& line, int width, bool oneChannel)
{
    const std::int64_t maxX = std::int64_t{in.width - 1} * kOne;
    const std::int64_t maxY = std::int64_t{in.height - 1} * kOne;
    RowSpans spans;
    spans.written = Intersect(LinearSpan(line.x, line.dx, 0, maxX, width),
                              LinearSpan(line.y, line.dy, 0, maxY, width));
    if (!oneChannel || spans.written.Empty())
    {
        return spans;
    }
    spans.inner =
        Intersect(spans.written, Intersect(LinearSpan(line.x, line.dx, 0, maxX - 1, width),
                                           LinearSpan(line.y, line.dy, 0, maxY - 1, width)));
    // The vector gathers read four bytes at each pixel pair of a row and of
    // the row below: two bytes beyond the pair, which on the source's last
    // row could end the buffer. The vector span keeps off the last two rows.
    if (!spans.inner.Empty() && VectorUsable(in))
    {
        spans.vector =
            Intersect(spans.inner, LinearSpan(line.y, line.dy, 0,
                                              std::int64_t{in.height - 2} * kOne - 1, width));
    }
    return spans;
}

void SampleLinear(const SourceRows& in, const FixedLine& line, const Span& span, bool vector,
                  std::uint8_t* out)
{
#if defined(__x86_64__)
    if (vector && span.end - span.first >= 16)
    {
        if (HasAvx512Vbmi())
        {
            SampleVector<true>(in, line, span, out);
        }
        else
        {
            SampleVector<false>(in, line, span, out);
        }
        return;
    }
#endif
    (void)vector;
    SampleScalar(in, line, span, out);
}

} // namespace kyv::ipl::detail
