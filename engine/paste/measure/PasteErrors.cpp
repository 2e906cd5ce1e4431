/*
 * Holds the paste error bits with their texts and colours in one static table, built on first use
 * and shared by reference, and derives the measures' text map from it, so that an entry added to
 * the table appears in the map too.
 */
#include "engine/paste/measure/PasteErrors.h"

const std::vector<PasteErrorEntry>& PasteErrorTable()
{
    static const std::vector<PasteErrorEntry> table = {
        {kPasteOk, "OK.", "OK ", 0xFFFFFF},
        {kPasteLowArea, "<Area.", "<Area ", 0x0000FF},
        {kPasteLowX, "<XOffset.", "<XOffset", 0x00FFFF},
        {kPasteLowY, "<YOffset.", "<YOffset", 0x00FFFF},
        {kPasteHighArea, ">Area.", ">Area ", 0x00FF00},
        {kPasteHighHeight, ">Height.", ">Height ", 0xFFFF00},
        {kPasteLowHeight, "<Height.", "<Height ", 0x00FF00},
        {kPasteHighVolume, ">Volume.", ">Volume ", 0xFF00FF},
        {kPasteLowVolume, "<Volume.", "<Volume ", 0xFFFF00},
        {kPasteBridging, "Bridging.", "Bridging ", 0xFF0000},
        {kPasteHighX, ">XOffset.", ">XOffset", 0xFFFF00},
        {kPasteHighY, ">YOffset.", ">YOffset", 0xFFFF00},
    };
    return table;
}

std::map<int, std::string> PasteMeasureErrorTexts()
{
    std::map<int, std::string> texts;
    // Copies each text into a map the caller owns; of two entries with the same bit, the later
    // would win.
    for (const PasteErrorEntry& e : PasteErrorTable())
        texts[e.bit] = e.measureText;
    return texts;
}
