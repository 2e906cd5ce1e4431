#pragma once
// Paste error bits, their texts (the measures' and the display's) and the
// display colours (0xBBGGRR).

#include <map>
#include <string>
#include <vector>

enum PasteErrorBit : int
{
    kPasteOk = 0,
    kPasteLowArea = 1,
    kPasteLowX = 2,
    kPasteLowY = 4,
    kPasteHighArea = 16,
    kPasteHighHeight = 32,
    kPasteLowHeight = 64,
    kPasteHighVolume = 128,
    kPasteLowVolume = 256,
    kPasteBridging = 512,
    kPasteHighX = 1024,
    kPasteHighY = 2048,
};

struct PasteErrorEntry
{
    int bit;
    const char* measureText;
    const char* displayText;
    unsigned colour;
};

// The twelve entries in ascending bit order.
const std::vector<PasteErrorEntry>& PasteErrorTable();
// The measures' error-text map: bit -> text with a trailing point.
std::map<int, std::string> PasteMeasureErrorTexts();

// The measure kind of the paste measures in the display tables.
constexpr int kPasteMeasureKind = 2;
