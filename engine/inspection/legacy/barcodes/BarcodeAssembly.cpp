/*
 * Joins the stored profiles of a split label into one. assemble_barcode_parts starts from part 1
 * and places each further part where barcode_part_overlap finds the best match with the part
 * before it. The match is made between the stored parts, so a running offset keeps track of where
 * the current part begins in the joined profile.
 */
#include "engine/inspection/legacy/barcodes/BarcodeAssembly.h"

#include "engine/inspection/legacy/barcodes/BarcodeDumps.h"
#include "engine/inspection/legacy/board/ScanLog.h"

#include <algorithm>
#include <array>

namespace
{

constexpr int kFirstShift = 10;
constexpr int kFirstChosenShift = 11;
constexpr int kShiftEnd = kBarcodeOverlapSamples; // shifts below it

} // namespace

int barcode_part_overlap(const int* previous, int previousLength, const int* next)
{
    std::array<double, kShiftEnd> mse{};
    for (int s = kFirstShift; s < kShiftEnd; ++s)
    {
        // Compares the last s + 1 samples of previous with the first s + 1 of next. With 200
        // samples and s = 19, samples 180..199 meet 0..19. At s = 59 the base is the length minus
        // 60, hence the minimum length.
        const int base = previousLength - s - 1;
        double sum = 0.0;
        for (int j = 0; j <= s; ++j)
        {
            const double d = static_cast<double>(next[j]) - previous[base + j];
            sum += d * d;
        }
        mse[static_cast<std::size_t>(s)] = sum / s;
    }
    int best = kFirstChosenShift;
    // The strict comparison keeps the smallest shift among equals.
    for (int s = kFirstChosenShift; s < kShiftEnd; ++s)
        if (mse[static_cast<std::size_t>(s)] < mse[static_cast<std::size_t>(best)])
            best = s;
    dump_double_vector("corr.gp", mse.data() + kFirstChosenShift, kShiftEnd - kFirstChosenShift);
    return best + 1;
}

std::vector<int> assemble_barcode_parts(const BarcodeParts& parts)
{
    const int count = std::clamp(parts.count, 1, kBarcodeMaxParts);
    // Lengths are indexed by the part number, profiles by the part number minus 1.
    const auto lengthOf = [&parts](int part)
    { return std::clamp(parts.length[static_cast<std::size_t>(part)], 0, kBarcodePartSamples); };
    const auto profileOf = [&parts](int part)
    { return parts.profile[static_cast<std::size_t>(part - 1)].data(); };

    std::vector<int> joined(profileOf(1), profileOf(1) + lengthOf(1));
    SCAN_LOG("assemble_barcode_parts", "barcode: copied in the first ruler out of %d", count);
    int offset = 0;
    for (int k = 2; k <= count; ++k)
    {
        const int previousLength = lengthOf(k - 1);
        const int length = lengthOf(k);
        if (previousLength < kBarcodeOverlapSamples || length < kBarcodeOverlapSamples)
        {
            SCAN_LOG("assemble_barcode_parts",
                     "barcode: refused the part after %d samples: %d and %d samples, under the "
                     "%d an overlap needs",
                     static_cast<int>(joined.size()), previousLength, length,
                     kBarcodeOverlapSamples);
            break;
        }
        const int overlap = barcode_part_overlap(profileOf(k - 1), previousLength, profileOf(k));
        // Lengths 200 and 150 with an overlap of 20 put the part at 180 and make 330 samples; its
        // samples 10..149 go to 190..329.
        offset += previousLength - overlap;
        // Both parts hold the overlap; a ruler's first samples carry no
        // edges (its differences start at 0), so the previous part keeps the
        // first half of it.
        const int kept = overlap / 2;
        joined.resize(static_cast<std::size_t>(offset + length));
        std::copy(profileOf(k) + kept, profileOf(k) + length, joined.begin() + offset + kept);
        SCAN_LOG("assemble_barcode_parts", "barcode: copied in ruler %d out of %d", k, count);
    }
    SCAN_LOG("assemble_barcode_parts", "assembled multi-part barcode. Length %d",
             static_cast<int>(joined.size()));
    return joined;
}
