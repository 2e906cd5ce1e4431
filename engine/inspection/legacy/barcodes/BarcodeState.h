#pragma once
// The state of the board's one-dimensional barcode labels, held in the scan
// context (scan thread only): the stored part profiles of a label split over
// several boxes, the decoder the readers use, and where the last label was
// read (for drawing).

#include <array>

// Parts of one label; a part numbered above this is refused.
inline constexpr int kBarcodeMaxParts = 10;
// Samples kept of one part's profile (a longer ruler is cut, logged).
inline constexpr int kBarcodePartSamples = 1024;
// Characters of one label's text, failure suffix included.
inline constexpr int kBarcodeTextChars = 52;

struct BarcodeParts
{
    int count = 0; // part profiles stored since the last reset
    // Indexed by part number 1..10; element 0 unused.
    std::array<int, kBarcodeMaxParts + 1> length{};
    std::array<int, kBarcodeMaxParts + 1> good{};
    // Part n's profile is slot n - 1.
    std::array<std::array<int, kBarcodePartSamples>, kBarcodeMaxParts> profile{};
};

enum class BarcodeDecoder
{
    Code39,
    Code128,
};

struct BarcodeLabelGeometry
{
    int left = 0, top = 0, width = 0, height = 0;
    int ori = 0;
    int rulerPosition = 0; // the chosen ruler's row (ori 0) or column
};

struct BarcodeLabelState
{
    BarcodeParts parts;
    BarcodeDecoder decoder = BarcodeDecoder::Code39;
    BarcodeLabelGeometry geometry;
};
