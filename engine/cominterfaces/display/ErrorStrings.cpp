// The defect texts, codes and colours the GUI lists by position: entry 0 a
// result without error, then the error bits upwards. The texts keep their
// trailing blanks; the high X offset has no colour of its own.

#include "engine/cominterfaces/display/CIDisplay.h"

#include <array>
#include <optional>

namespace
{

struct DefectEntry
{
    std::int32_t code;
    const char* text;
    std::optional<std::int32_t> colour; // 0x00BBGGRR
};

constexpr std::array<DefectEntry, 12> kDefectEntries = {{
    {0, "OK ", 0xFFFFFF},
    {1, "<Area ", 0x0000FF},
    {2, "<XOffset", 0x00FFFF},
    {4, "<YOffset", 0x00FFFF},
    {16, ">Area ", 0x00FF00},
    {32, ">Height ", 0xFFFF00},
    {64, "<Height ", 0x00FF00},
    {128, ">Volume ", 0xFF00FF},
    {256, "<Volume ", 0xFFFF00},
    {512, "Bridging ", 0xFF0000},
    {1024, ">XOffset", std::nullopt},
    {2048, ">YOffset", 0xFFFF00},
}};

} // namespace

int CIDisplay::GetErrorStrings(std::vector<std::string>* errorString,
                               std::vector<std::int32_t>* errorCode,
                               std::vector<std::int32_t>* ErrorColour)
{
    errorString->clear();
    errorCode->clear();
    ErrorColour->clear();
    for (const DefectEntry& entry : kDefectEntries)
    {
        errorString->push_back(entry.text);
        errorCode->push_back(entry.code);
        if (entry.colour)
            ErrorColour->push_back(*entry.colour);
    }
    return 0;
}
