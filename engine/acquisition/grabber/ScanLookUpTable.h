#pragma once
// The frame grabber's look-up table for 3-D lines: the camera gives the
// laser's row inside its window of interest in sub-pixel steps; the table
// turns it into the grey level the height calibration reads, the step
// counted from the bottom of the window plus 9 ("no data" is 9, rows below
// the window give 0). The grabber loads it; the board synthesiser writes the
// scans a machine saved through it.

#include <array>
#include <cstdint>

inline constexpr int kScanLookUpEntries = 256;
inline constexpr std::uint8_t kScanNoDataGrey = 9;

std::array<std::uint8_t, kScanLookUpEntries> ScanLookUpTable(int windowHeight,
                                                             double subPixelFactor);
