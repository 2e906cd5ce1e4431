/*
 * Builds the 3-D output table: entry 0 holds the no-data grey, and the later entries fall by one
 * per step from a start set by window height times sub-pixel factor.
 */
#include "engine/acquisition/grabber/ScanLookUpTable.h"

#include <algorithm>
#include <cmath>

std::array<std::uint8_t, kScanLookUpEntries> ScanLookUpTable(int windowHeight,
                                                             double subPixelFactor)
{
    std::array<std::uint8_t, kScanLookUpEntries> table{};
    const double scaled = windowHeight * subPixelFactor;
    const int offset = static_cast<int>(std::trunc(kScanLookUpEntries - scaled));
    table[0] = kScanNoDataGrey;
    for (int i = 1; i < kScanLookUpEntries; ++i)
    {
        // With 256 entries, height 48 and factor 4, the offset is 64 and the value is 192 - i plus
        // the no-data grey, held within 0..255.
        const int value = kScanLookUpEntries - offset - i + kScanNoDataGrey;
        table[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(std::clamp(value, 0, 255));
    }
    return table;
}
