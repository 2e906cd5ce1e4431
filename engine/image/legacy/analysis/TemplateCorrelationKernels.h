#pragma once
// Internal to coor_no: the window sums of a template whose columns are all
// sampled, over image rows of contiguous pixels, with the vector units of the
// machine. The template is packed once (template_stats); every window then
// runs integer multiply-adds over contiguous memory. The sums are exact, so
// they equal those of the plain loop bit for bit.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace template_correlation
{

// Sums over the valid cells of a window: template x pixel, pixel squared,
// pixel.
struct WindowSums
{
    std::int64_t templateTimesPixel = 0;
    std::int64_t pixelSquares = 0;
    std::int64_t pixels = 0;
};

struct PackedTemplate;

// Sums one window of a packed template (the caller has zeroed the sums).
using WindowKernel = void (*)(const PackedTemplate& packed, const unsigned char* origin,
                              std::ptrdiff_t pitch, WindowSums& sums);

struct PackedTemplate
{
    // Byte: every valid value is 0..255; Word: every valid value fits 16
    // bits; None: neither (or the sums could leave 32 bits within one row),
    // so only the plain loop can take it.
    enum class Kind
    {
        None,
        Word,
        Byte
    };

    Kind kind = Kind::None;
    int width = 0;        // pixels of a window row (all sampled)
    int rows = 0;         // sampled rows
    int rowStep = 1;      // image rows between sampled rows
    int stride = 0;       // packed elements per row: 32, or width rounded up to 64
    bool allValid = true; // no "don't care" cell
    // Sampled rows after which the 32-bit lanes are folded into 64-bit sums
    // before they could overflow, per kernel.
    int wordRowsPerFold = 0;
    int byteRowsPerFold = 0;
    // Byte kind, rows of at most 64 pixels and so few cells that no partial
    // sum of a window can leave 32 bits (each term is at most 255 x 128):
    // such a window is summed without folds, in one reduction at the end.
    bool smallWindow = false;
    // The kernel of this machine for the template's kind and shape, chosen
    // once when it is packed; null when there is none.
    WindowKernel windowKernel = nullptr;
    std::vector<std::int16_t> words; // value; 0 for "don't care" and padding
    std::vector<std::int8_t> biased; // value - 128 (Byte kind); 0 elsewhere
    std::vector<std::uint8_t> mask;  // 0xFF valid, 0 "don't care" and padding
};

// Packs the sampled rows (every rowStep-th) of a width x height template,
// columns all sampled; -1 marks "don't care".
void PackTemplate(const int* templ, int width, int height, int rowStep, PackedTemplate& packed);

// Sums of the window whose top-left pixel is origin, rows pitch bytes apart,
// pixels contiguous. False (nothing summed) when this machine has no vector
// kernel for the template's kind; the caller then runs the plain loop.
inline bool SumWindow(const PackedTemplate& packed, const unsigned char* origin,
                      std::ptrdiff_t pitch, WindowSums& sums)
{
    sums = {};
    if (packed.windowKernel == nullptr)
        return false;
    packed.windowKernel(packed, origin, pitch, sums);
    return true;
}

// Windows SumCrossTerms takes at once at most (more are taken in turns).
constexpr int kCrossTermWindows = 4;

// The cross terms alone (templateTimesPixel) of count windows, leap pixels
// apart along a row from origin, given in each sums[k].pixels the sum of
// that window's pixels under the template's valid cells (taken from
// elsewhere, such as running sums of the image). False (nothing summed) as
// for SumWindow.
bool SumCrossTerms(const PackedTemplate& packed, const unsigned char* origin, std::ptrdiff_t pitch,
                   int leap, int count, WindowSums* sums);

} // namespace template_correlation
