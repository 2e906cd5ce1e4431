#include "engine/image/legacy/analysis/TemplateCorrelationKernels.h"

#include "platform/ipl/CpuFeatures.h"

#include <algorithm>
#include <climits>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#define KYV_CORRELATION_VECTOR_KERNELS 1
#endif

namespace template_correlation
{

namespace
{

// Largest magnitude one 32-bit lane may reach.
constexpr std::int64_t kLaneLimit = INT32_MAX;

// Per lane and packed row: the word kernel adds four products of at most
// largest x 255 for every 32 pixels; the byte kernel four products of at
// most 255 x 128 for every 64 pixels.
int WordRowsPerFold(int width, std::int64_t largest)
{
    const std::int64_t perRow = (width + 31) / 32 * 4 * largest * 255;
    return static_cast<int>(std::min<std::int64_t>(kLaneLimit / perRow, INT_MAX));
}

int ByteRowsPerFold(int width)
{
    const std::int64_t perRow = std::int64_t{(width + 63) / 64} * 4 * 255 * 128;
    return static_cast<int>(std::min<std::int64_t>(kLaneLimit / perRow, INT_MAX));
}

// The largest magnitude of one term of the byte kernel: a pixel times a
// value less 128.
constexpr std::int64_t kLargestByteTerm = 255 * 128;

} // namespace

// The window kernel of this machine for a packed template, or null.
WindowKernel ChooseWindowKernel(const PackedTemplate& packed);

void PackTemplate(const int* templ, int width, int height, int rowStep, PackedTemplate& packed)
{
    packed.kind = PackedTemplate::Kind::None;
    packed.windowKernel = nullptr;
    packed.width = width;
    packed.rowStep = std::max(rowStep, 1);
    packed.rows = height > 0 ? (height + packed.rowStep - 1) / packed.rowStep : 0;
    packed.allValid = true;
    if (!templ || width < 1 || packed.rows < 1)
        return;
    std::int64_t lowest = 0;
    std::int64_t highest = 0;
    for (int r = 0; r < packed.rows; ++r)
    {
        const int* line = templ + static_cast<std::ptrdiff_t>(r) * packed.rowStep * width;
        for (int c = 0; c < width; ++c)
        {
            if (line[c] == -1)
            {
                packed.allValid = false;
                continue;
            }
            lowest = std::min<std::int64_t>(lowest, line[c]);
            highest = std::max<std::int64_t>(highest, line[c]);
        }
    }
    const bool bytes = lowest >= 0 && highest <= 255;
    const bool words = lowest >= INT16_MIN && highest <= INT16_MAX;
    if (!words)
        return;
    packed.wordRowsPerFold =
        WordRowsPerFold(width, std::max<std::int64_t>({255, -lowest, highest}));
    packed.byteRowsPerFold = ByteRowsPerFold(width);
    packed.smallWindow = false;
    if (bytes && packed.byteRowsPerFold > 0)
    {
        packed.kind = PackedTemplate::Kind::Byte;
        packed.smallWindow =
            width <= 64 && std::int64_t{width} * packed.rows * kLargestByteTerm <= kLaneLimit;
    }
    else if (packed.wordRowsPerFold > 0)
        packed.kind = PackedTemplate::Kind::Word;
    else
        return;

    packed.stride = width <= 32 ? 32 : (width + 63) / 64 * 64;
    // One spare row: the kernels read whole steps, two narrow rows at a time.
    const std::size_t size =
        static_cast<std::size_t>(packed.rows + 1) * static_cast<std::size_t>(packed.stride);
    packed.words.assign(size, 0);
    packed.biased.assign(size, 0);
    packed.mask.assign(size, 0);
    for (int r = 0; r < packed.rows; ++r)
    {
        const int* line = templ + static_cast<std::ptrdiff_t>(r) * packed.rowStep * width;
        const std::size_t row =
            static_cast<std::size_t>(r) * static_cast<std::size_t>(packed.stride);
        for (int c = 0; c < width; ++c)
        {
            if (line[c] == -1)
                continue;
            const std::size_t i = row + static_cast<std::size_t>(c);
            packed.words[i] = static_cast<std::int16_t>(line[c]);
            if (bytes)
                packed.biased[i] = static_cast<std::int8_t>(line[c] - 128);
            packed.mask[i] = 0xFF;
        }
    }
    packed.windowKernel = ChooseWindowKernel(packed);
}

#if defined(KYV_CORRELATION_VECTOR_KERNELS)

namespace
{

// ---- 16-bit template values: 32 pixels a step, multiply-add of words ----

struct WordLanes
{
    __m256i products;
    __m256i squares;
    __m256i pixels; // 64-bit lanes
};

#define KYV_TARGET_AVX2 __attribute__((target("avx2")))

KYV_TARGET_AVX2 inline std::int64_t SumWide(__m256i lanes32)
{
    const __m256i wide =
        _mm256_add_epi64(_mm256_cvtepi32_epi64(_mm256_castsi256_si128(lanes32)),
                         _mm256_cvtepi32_epi64(_mm256_extracti128_si256(lanes32, 1)));
    const __m128i half =
        _mm_add_epi64(_mm256_castsi256_si128(wide), _mm256_extracti128_si256(wide, 1));
    return _mm_cvtsi128_si64(half) + _mm_extract_epi64(half, 1);
}

KYV_TARGET_AVX2 inline std::int64_t SumLanes64(__m256i lanes64)
{
    const __m128i half =
        _mm_add_epi64(_mm256_castsi256_si128(lanes64), _mm256_extracti128_si256(lanes64, 1));
    return _mm_cvtsi128_si64(half) + _mm_extract_epi64(half, 1);
}

KYV_TARGET_AVX2 inline void ClearLanes(WordLanes& lanes)
{
    lanes.products = lanes.squares = lanes.pixels = _mm256_setzero_si256();
}

KYV_TARGET_AVX2 inline void FoldLanes(WordLanes& lanes, WindowSums& sums)
{
    sums.templateTimesPixel += SumWide(lanes.products);
    sums.pixelSquares += SumWide(lanes.squares);
    sums.pixels += SumLanes64(lanes.pixels);
    ClearLanes(lanes);
}

template <bool AllValid, bool PixelSums>
KYV_TARGET_AVX2 inline void WordStep(__m256i v, const std::int16_t* weights,
                                     const std::uint8_t* mask, WordLanes& lanes)
{
    if constexpr (!AllValid)
        v = _mm256_and_si256(v, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(mask)));
    const __m256i low = _mm256_cvtepu8_epi16(_mm256_castsi256_si128(v));
    const __m256i high = _mm256_cvtepu8_epi16(_mm256_extracti128_si256(v, 1));
    const __m256i wLow = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(weights));
    const __m256i wHigh = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(weights + 16));
    lanes.products =
        _mm256_add_epi32(lanes.products, _mm256_add_epi32(_mm256_madd_epi16(low, wLow),
                                                          _mm256_madd_epi16(high, wHigh)));
    if constexpr (PixelSums)
    {
        lanes.squares =
            _mm256_add_epi32(lanes.squares, _mm256_add_epi32(_mm256_madd_epi16(low, low),
                                                             _mm256_madd_epi16(high, high)));
        lanes.pixels = _mm256_add_epi64(lanes.pixels, _mm256_sad_epu8(v, _mm256_setzero_si256()));
    }
}

template <bool AllValid, bool PixelSums>
KYV_TARGET_AVX2 inline void WordRow(const PackedTemplate& t, int r, const unsigned char* pixels,
                                    WordLanes& lanes)
{
    const std::size_t offset = static_cast<std::size_t>(r) * static_cast<std::size_t>(t.stride);
    const std::int16_t* weights = t.words.data() + offset;
    const std::uint8_t* mask = t.mask.data() + offset;
    const int whole = t.width & ~31;
    int c = 0;
    for (; c < whole; c += 32)
        WordStep<AllValid, PixelSums>(
            _mm256_loadu_si256(reinterpret_cast<const __m256i*>(pixels + c)), weights + c, mask + c,
            lanes);
    if (c < t.width)
    {
        // The row's last pixels may end the image buffer: read them through
        // a zeroed copy (zero pixels add nothing).
        alignas(32) unsigned char tail[32] = {};
        std::memcpy(tail, pixels + c, static_cast<std::size_t>(t.width - c));
        WordStep<AllValid, PixelSums>(_mm256_load_si256(reinterpret_cast<const __m256i*>(tail)),
                                      weights + c, mask + c, lanes);
    }
}

// PixelSums: all three sums; otherwise the products alone (the other two
// are left as they are).
template <bool AllValid, bool PixelSums>
KYV_TARGET_AVX2 void SumWindowWords(const PackedTemplate& t, const unsigned char* origin,
                                    std::ptrdiff_t pitch, WindowSums& sums)
{
    // Two sets of lanes, even and odd rows, so that consecutive rows do not
    // wait on each other's additions.
    WordLanes even;
    WordLanes odd;
    ClearLanes(even);
    ClearLanes(odd);
    const std::ptrdiff_t rowPitch = pitch * t.rowStep;
    int sinceFold = 0;
    int r = 0;
    for (; r + 1 < t.rows; r += 2)
    {
        WordRow<AllValid, PixelSums>(t, r, origin + r * rowPitch, even);
        WordRow<AllValid, PixelSums>(t, r + 1, origin + (r + 1) * rowPitch, odd);
        if (++sinceFold == t.wordRowsPerFold)
        {
            FoldLanes(even, sums);
            FoldLanes(odd, sums);
            sinceFold = 0;
        }
    }
    FoldLanes(odd, sums);
    if (r < t.rows)
    {
        if (sinceFold == t.wordRowsPerFold)
            FoldLanes(even, sums);
        WordRow<AllValid, PixelSums>(t, r, origin + r * rowPitch, even);
    }
    FoldLanes(even, sums);
}

// ---- template values 0..255: 64 pixels a step, byte dot products ----
//
// vpdpbusd multiplies unsigned by signed bytes, so both products are taken
// against a value less 128 and the 128 x pixel sum is added back at the end:
// sum t v = sum (t - 128) v + 128 sum v, sum v v = sum (v - 128) v + 128 sum v.

#define KYV_TARGET_VNNI __attribute__((target("avx512f,avx512bw,avx512vl,avx512vnni")))

struct ByteLanes
{
    __m512i products;
    __m512i squares;
    __m512i pixels;
};

// The halves of a 512-bit register as two 256-bit ones (through the merge
// form: the plain one leaves its pass-through operand undefined).
KYV_TARGET_VNNI inline __m256i LowHalf(__m512i v)
{
    return _mm512_mask_extracti64x4_epi64(_mm256_setzero_si256(), 0xFF, v, 0);
}

KYV_TARGET_VNNI inline __m256i HighHalf(__m512i v)
{
    return _mm512_mask_extracti64x4_epi64(_mm256_setzero_si256(), 0xFF, v, 1);
}

KYV_TARGET_VNNI inline std::int64_t SumWide(__m512i lanes32)
{
    return SumWide(LowHalf(lanes32)) + SumWide(HighHalf(lanes32));
}

KYV_TARGET_VNNI inline void ClearLanes(ByteLanes& lanes)
{
    lanes.products = lanes.squares = lanes.pixels = _mm512_setzero_si512();
}

KYV_TARGET_VNNI inline void FoldLanes(ByteLanes& lanes, WindowSums& sums)
{
    sums.templateTimesPixel += SumWide(lanes.products);
    sums.pixelSquares += SumWide(lanes.squares);
    sums.pixels += SumWide(lanes.pixels);
    ClearLanes(lanes);
}

template <bool AllValid>
KYV_TARGET_VNNI inline void ByteStep(__m512i v, const std::int8_t* biased, const std::uint8_t* mask,
                                     ByteLanes& lanes)
{
    if constexpr (!AllValid)
        v = _mm512_and_si512(v, _mm512_loadu_si512(mask));
    lanes.products = _mm512_dpbusd_epi32(lanes.products, v, _mm512_loadu_si512(biased));
    lanes.squares =
        _mm512_dpbusd_epi32(lanes.squares, v, _mm512_xor_si512(v, _mm512_set1_epi8(-128)));
    lanes.pixels = _mm512_dpbusd_epi32(lanes.pixels, v, _mm512_set1_epi8(1));
}

// One row of any width, 64 pixels a step.
template <bool AllValid>
KYV_TARGET_VNNI inline void ByteRow(const PackedTemplate& t, std::size_t offset,
                                    const unsigned char* pixels, ByteLanes& lanes)
{
    const std::int8_t* biased = t.biased.data() + offset;
    const std::uint8_t* mask = t.mask.data() + offset;
    const int whole = t.width & ~63;
    int c = 0;
    for (; c < whole; c += 64)
        ByteStep<AllValid>(_mm512_loadu_si512(pixels + c), biased + c, mask + c, lanes);
    if (c < t.width)
    {
        // A masked load reads nothing past the row's last pixel.
        const __mmask64 inside = ~std::uint64_t{0} >> (64 - (t.width - c));
        ByteStep<AllValid>(_mm512_maskz_loadu_epi8(inside, pixels + c), biased + c, mask + c,
                           lanes);
    }
}

// Rows of at most 64 pixels: one masked step a row.
template <bool AllValid>
KYV_TARGET_VNNI inline void ShortRow(const PackedTemplate& t, std::size_t offset,
                                     const unsigned char* pixels, __mmask64 inside,
                                     ByteLanes& lanes)
{
    ByteStep<AllValid>(_mm512_maskz_loadu_epi8(inside, pixels), t.biased.data() + offset,
                       t.mask.data() + offset, lanes);
}

// Two rows of at most 32 pixels in one register (packed rows are 32
// elements apart then); second false when the first is the last row.
template <bool AllValid>
KYV_TARGET_VNNI inline void NarrowRows(const PackedTemplate& t, std::size_t offset,
                                       const unsigned char* pixels, std::ptrdiff_t rowPitch,
                                       __mmask64 inside, bool second, ByteLanes& lanes)
{
    __m512i v = _mm512_maskz_loadu_epi8(inside, pixels);
    if (second)
        v = _mm512_mask_inserti64x4(
            v, 0xFF, v, _mm256_maskz_loadu_epi8(static_cast<__mmask32>(inside), pixels + rowPitch),
            1);
    ByteStep<AllValid>(v, t.biased.data() + offset, t.mask.data() + offset, lanes);
}

enum class RowShape
{
    Narrow, // up to 32 pixels: two rows a step
    Short,  // up to 64 pixels: one step a row
    Long    // longer: 64-pixel steps and a masked tail
};

// Window sums over "units": one row each, or two narrow rows each. Units
// alternate between two sets of lanes so that consecutive units do not wait
// on each other's additions.
template <bool AllValid, RowShape Shape>
KYV_TARGET_VNNI void SumWindowBytes(const PackedTemplate& t, const unsigned char* origin,
                                    std::ptrdiff_t pitch, WindowSums& sums)
{
    const std::ptrdiff_t rowPitch = pitch * t.rowStep;
    constexpr int rowsPerUnit = Shape == RowShape::Narrow ? 2 : 1;
    const __mmask64 inside = ~std::uint64_t{0} >> (64 - std::min(t.width, 64));
    const int units = (t.rows + rowsPerUnit - 1) / rowsPerUnit;
    const auto stride = static_cast<std::size_t>(t.stride) * rowsPerUnit;
    auto unit = [&](int u, ByteLanes& lanes) KYV_TARGET_VNNI
    {
        const unsigned char* pixels =
            origin + static_cast<std::ptrdiff_t>(u) * rowsPerUnit * rowPitch;
        if constexpr (Shape == RowShape::Narrow)
            NarrowRows<AllValid>(t, u * stride, pixels, rowPitch, inside, 2 * u + 1 < t.rows,
                                 lanes);
        else if constexpr (Shape == RowShape::Short)
            ShortRow<AllValid>(t, u * stride, pixels, inside, lanes);
        else
            ByteRow<AllValid>(t, u * stride, pixels, lanes);
    };
    ByteLanes even;
    ByteLanes odd;
    ClearLanes(even);
    ClearLanes(odd);
    WindowSums biasedSums;
    int sinceFold = 0;
    int u = 0;
    for (; u + 1 < units; u += 2)
    {
        unit(u, even);
        unit(u + 1, odd);
        if (++sinceFold == t.byteRowsPerFold)
        {
            FoldLanes(even, biasedSums);
            FoldLanes(odd, biasedSums);
            sinceFold = 0;
        }
    }
    FoldLanes(odd, biasedSums);
    if (u < units)
    {
        if (sinceFold == t.byteRowsPerFold)
            FoldLanes(even, biasedSums);
        unit(u, even);
    }
    FoldLanes(even, biasedSums);
    sums.pixels = biasedSums.pixels;
    sums.templateTimesPixel = biasedSums.templateTimesPixel + 128 * biasedSums.pixels;
    sums.pixelSquares = biasedSums.pixelSquares + 128 * biasedSums.pixels;
}

template <bool AllValid>
KYV_TARGET_VNNI void SumWindowBytes(const PackedTemplate& t, const unsigned char* origin,
                                    std::ptrdiff_t pitch, WindowSums& sums)
{
    if (t.width <= 32)
        SumWindowBytes<AllValid, RowShape::Narrow>(t, origin, pitch, sums);
    else if (t.width <= 64)
        SumWindowBytes<AllValid, RowShape::Short>(t, origin, pitch, sums);
    else
        SumWindowBytes<AllValid, RowShape::Long>(t, origin, pitch, sums);
}

// ---- small windows: no folds, one reduction of all three sums ----
//
// Every partial sum of such a window stays within 32 bits whatever the order
// of its terms, so the four sets of lanes are added and the three sums reduced
// together in 32 bits, with no fold on the way. Rows of up to 32 pixels go two
// to a register (packed rows are 32 elements apart then), longer ones one to a
// register.

struct SmallLanes
{
    __m512i products;
    __m512i squares;
    __m512i pixels;
};

// acc += the dot products of u's unsigned and s's signed bytes, four to a
// 32-bit lane, in place: written as the intrinsic, GCC copies the
// accumulator before and after each one, which lengthens the chain of
// additions the loop waits on.
KYV_TARGET_VNNI inline void DotAdd(__m512i& acc, __m512i u, __m512i s)
{
    asm("vpdpbusd %2, %1, %0" : "+v"(acc) : "v"(u), "vm"(s));
}

template <bool AllValid>
KYV_TARGET_VNNI inline SmallLanes SmallStep(SmallLanes lanes, __m512i v, const std::int8_t* biased,
                                            const std::uint8_t* mask)
{
    if constexpr (!AllValid)
        v = _mm512_and_si512(v, _mm512_loadu_si512(mask));
    DotAdd(lanes.products, v, _mm512_loadu_si512(biased));
    DotAdd(lanes.squares, v, _mm512_xor_si512(v, _mm512_set1_epi8(-128)));
    DotAdd(lanes.pixels, v, _mm512_set1_epi8(1));
    return lanes;
}

// The sum of each of three registers' 32-bit lanes: products, squares,
// pixels in the first three.
KYV_TARGET_VNNI inline __m128i SumThree(const SmallLanes& lanes)
{
    const __m256i p = _mm256_add_epi32(LowHalf(lanes.products), HighHalf(lanes.products));
    const __m256i q = _mm256_add_epi32(LowHalf(lanes.squares), HighHalf(lanes.squares));
    const __m256i s = _mm256_add_epi32(LowHalf(lanes.pixels), HighHalf(lanes.pixels));
    const __m256i all = _mm256_hadd_epi32(_mm256_hadd_epi32(p, q), _mm256_hadd_epi32(s, s));
    return _mm_add_epi32(_mm256_castsi256_si128(all), _mm256_extracti128_si256(all, 1));
}

KYV_TARGET_VNNI inline SmallLanes AddLanes(const SmallLanes& a, const SmallLanes& b)
{
    return {_mm512_add_epi32(a.products, b.products), _mm512_add_epi32(a.squares, b.squares),
            _mm512_add_epi32(a.pixels, b.pixels)};
}

template <bool AllValid, RowShape Shape>
KYV_TARGET_VNNI void SumSmallWindowBytes(const PackedTemplate& t, const unsigned char* origin,
                                         std::ptrdiff_t pitch, WindowSums& sums)
{
    static_assert(Shape != RowShape::Long);
    // A unit is one register: two narrow rows or one short row.
    constexpr int rowsPerUnit = Shape == RowShape::Narrow ? 2 : 1;
    const std::ptrdiff_t rowPitch = pitch * t.rowStep;
    const std::ptrdiff_t unitPitch = rowPitch * rowsPerUnit;
    const int rows = t.rows;
    // Units with all their rows; a narrow template of an odd number of rows
    // ends with a unit of one row.
    const int whole = rows / rowsPerUnit;
    // Packed rows are 32 elements apart for narrow rows and 64 for short
    // ones: a unit's values are one register either way.
    constexpr std::ptrdiff_t unitStride = 64;
    const std::int8_t* biased = t.biased.data();
    const std::uint8_t* mask = t.mask.data();
    // The masked loads read nothing past a row's last pixel (and leave the
    // rest of the register 0).
    const __mmask64 inside = ~std::uint64_t{0} >> (64 - t.width);
    const auto step = [&](const SmallLanes& lanes, int u, bool secondRow) KYV_TARGET_VNNI
    {
        const unsigned char* pixels = origin + u * unitPitch;
        __m512i v = _mm512_maskz_loadu_epi8(inside, pixels);
        if (secondRow)
            v = _mm512_mask_inserti64x4(
                v, 0xFF, v,
                _mm256_maskz_loadu_epi8(static_cast<__mmask32>(inside), pixels + rowPitch), 1);
        return SmallStep<AllValid>(lanes, v, biased + u * unitStride, mask + u * unitStride);
    };
    constexpr bool pairs = Shape == RowShape::Narrow;
    // Four sets of lanes, so that no multiply-add waits on the one before.
    const __m512i zero = _mm512_setzero_si512();
    SmallLanes a{zero, zero, zero}, b = a, c = a, d = a;
    int u = 0;
    for (; u + 4 <= whole; u += 4)
    {
        a = step(a, u, pairs);
        b = step(b, u + 1, pairs);
        c = step(c, u + 2, pairs);
        d = step(d, u + 3, pairs);
    }
    if (u < whole)
        a = step(a, u, pairs);
    if (u + 1 < whole)
        b = step(b, u + 1, pairs);
    if (u + 2 < whole)
        c = step(c, u + 2, pairs);
    if (pairs && rows % 2 != 0)
        d = step(d, whole, false);
    const __m128i total = SumThree(AddLanes(AddLanes(a, b), AddLanes(c, d)));
    const std::int64_t pixelSum = _mm_extract_epi32(total, 2);
    sums.pixels = pixelSum;
    sums.templateTimesPixel = _mm_cvtsi128_si32(total) + 128 * pixelSum;
    sums.pixelSquares = _mm_extract_epi32(total, 1) + 128 * pixelSum;
}

// ---- the cross term alone, of several windows at once ----
//
// sum t v = sum (t - 128) v + 128 sum v, with sum v given. "Don't care"
// cells have a packed value of 0, so they add nothing without a mask. The
// windows (a few pixels apart along a row) share each load of the template
// and keep their own lanes, so that no window waits on its own additions.

template <int N, RowShape Shape>
KYV_TARGET_VNNI void CrossTermsBytes(const PackedTemplate& t, const unsigned char* origin,
                                     std::ptrdiff_t pitch, int leap, WindowSums* sums)
{
    // Locals, so that the loop keeps them (and the lanes) in registers.
    const int width = t.width;
    const int rows = t.rows;
    const int unitsPerFold = t.byteRowsPerFold;
    const std::int8_t* packed = t.biased.data();
    const std::ptrdiff_t rowPitch = pitch * t.rowStep;
    constexpr int rowsPerUnit = Shape == RowShape::Narrow ? 2 : 1;
    const __mmask64 inside = ~std::uint64_t{0} >> (64 - std::min(width, 64));
    const int units = (rows + rowsPerUnit - 1) / rowsPerUnit;
    const auto stride = static_cast<std::size_t>(t.stride) * rowsPerUnit;
    __m512i lanes[N];
    std::int64_t biased[N] = {};
    for (int k = 0; k < N; ++k)
        lanes[k] = _mm512_setzero_si512();
    int sinceFold = 0;
    for (int u = 0; u < units; ++u)
    {
        const unsigned char* pixels =
            origin + static_cast<std::ptrdiff_t>(u) * rowsPerUnit * rowPitch;
        const std::int8_t* weights = packed + u * stride;
        if constexpr (Shape == RowShape::Long)
        {
            const int whole = width & ~63;
            int c = 0;
            for (; c < whole; c += 64)
            {
                const __m512i w = _mm512_loadu_si512(weights + c);
#pragma GCC unroll 4
                for (int k = 0; k < N; ++k)
                    lanes[k] =
                        _mm512_dpbusd_epi32(lanes[k], _mm512_loadu_si512(pixels + k * leap + c), w);
            }
            if (c < width)
            {
                // A masked load reads nothing past the row's last pixel.
                const __mmask64 tail = ~std::uint64_t{0} >> (64 - (width - c));
                const __m512i w = _mm512_loadu_si512(weights + c);
#pragma GCC unroll 4
                for (int k = 0; k < N; ++k)
                    lanes[k] = _mm512_dpbusd_epi32(
                        lanes[k], _mm512_maskz_loadu_epi8(tail, pixels + k * leap + c), w);
            }
        }
        else
        {
            // Narrow: two rows in one register (packed rows are 32 apart);
            // the last unit of an odd count has no second row.
            const bool second = Shape == RowShape::Narrow && 2 * u + 1 < rows;
            const __m512i w = _mm512_loadu_si512(weights);
#pragma GCC unroll 4
            for (int k = 0; k < N; ++k)
            {
                const unsigned char* p = pixels + k * leap;
                __m512i v = _mm512_maskz_loadu_epi8(inside, p);
                if (second)
                    v = _mm512_mask_inserti64x4(
                        v, 0xFF, v,
                        _mm256_maskz_loadu_epi8(static_cast<__mmask32>(inside), p + rowPitch), 1);
                lanes[k] = _mm512_dpbusd_epi32(lanes[k], v, w);
            }
        }
        if (++sinceFold == unitsPerFold)
        {
#pragma GCC unroll 4
            for (int k = 0; k < N; ++k)
            {
                biased[k] += SumWide(lanes[k]);
                lanes[k] = _mm512_setzero_si512();
            }
            sinceFold = 0;
        }
    }
#pragma GCC unroll 4
    for (int k = 0; k < N; ++k)
        sums[k].templateTimesPixel = biased[k] + SumWide(lanes[k]) + 128 * sums[k].pixels;
}

template <int N>
KYV_TARGET_VNNI void CrossTermsBytes(const PackedTemplate& t, const unsigned char* origin,
                                     std::ptrdiff_t pitch, int leap, WindowSums* sums)
{
    if (t.width <= 32)
        CrossTermsBytes<N, RowShape::Narrow>(t, origin, pitch, leap, sums);
    else if (t.width <= 64)
        CrossTermsBytes<N, RowShape::Short>(t, origin, pitch, leap, sums);
    else
        CrossTermsBytes<N, RowShape::Long>(t, origin, pitch, leap, sums);
}

bool HasByteKernel(const PackedTemplate& packed)
{
    return packed.kind == PackedTemplate::Kind::Byte && kyv::ipl::HasAvx512Vnni();
}

bool HasWordKernel(const PackedTemplate& packed)
{
    return packed.kind != PackedTemplate::Kind::None && packed.wordRowsPerFold > 0 &&
           kyv::ipl::HasAvx2();
}

} // namespace

WindowKernel ChooseWindowKernel(const PackedTemplate& packed)
{
    if (HasByteKernel(packed) && packed.smallWindow)
    {
        if (packed.width <= 32)
            return packed.allValid ? &SumSmallWindowBytes<true, RowShape::Narrow>
                                   : &SumSmallWindowBytes<false, RowShape::Narrow>;
        return packed.allValid ? &SumSmallWindowBytes<true, RowShape::Short>
                               : &SumSmallWindowBytes<false, RowShape::Short>;
    }
    if (HasByteKernel(packed))
        return packed.allValid ? &SumWindowBytes<true> : &SumWindowBytes<false>;
    if (HasWordKernel(packed))
        return packed.allValid ? &SumWindowWords<true, true> : &SumWindowWords<false, true>;
    return nullptr;
}

bool SumCrossTerms(const PackedTemplate& packed, const unsigned char* origin, std::ptrdiff_t pitch,
                   int leap, int count, WindowSums* sums)
{
    if (HasByteKernel(packed))
    {
        int k = 0;
        for (; k + kCrossTermWindows <= count; k += kCrossTermWindows)
            CrossTermsBytes<kCrossTermWindows>(packed, origin + k * leap, pitch, leap, sums + k);
        for (; k < count; ++k)
            CrossTermsBytes<1>(packed, origin + k * leap, pitch, leap, sums + k);
        return true;
    }
    if (HasWordKernel(packed))
    {
        for (int k = 0; k < count; ++k)
        {
            sums[k].templateTimesPixel = 0;
            if (packed.allValid)
                SumWindowWords<true, false>(packed, origin + k * leap, pitch, sums[k]);
            else
                SumWindowWords<false, false>(packed, origin + k * leap, pitch, sums[k]);
        }
        return true;
    }
    return false;
}

#else

WindowKernel ChooseWindowKernel(const PackedTemplate&)
{
    return nullptr;
}

bool SumCrossTerms(const PackedTemplate&, const unsigned char*, std::ptrdiff_t, int, int,
                   WindowSums*)
{
    return false;
}

#endif

} // namespace template_correlation
