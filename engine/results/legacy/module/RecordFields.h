#pragma once
// A result record as the older results code reads it: its integers by the
// older code's columns, and the name, device type, feeder and part number of
// its location (empty texts for a record without one).

#include "engine/board/BoardElements.h"
#include "engine/results/ResultRecord.h"

#include <string>

namespace OlderColumn
{
constexpr int NameNumber = 0;
constexpr int X = 1;
constexpr int Y = 2;
constexpr int Orientation = 3;
constexpr int Presence = 4;  // paste: area
constexpr int TopOffset = 5; // paste: X offset
constexpr int BottomOffset = 6;
constexpr int EndOffset = 7; // paste: Y offset
constexpr int Skew = 8;
constexpr int Errors = 9;
constexpr int SavedErrors = 10;
constexpr int Row = 11;
constexpr int View = 12;
constexpr int PivX = 19;
constexpr int PivY = 20;
constexpr int ImageX = 21;
constexpr int ImageY = 22;
constexpr int Counted = 23;
constexpr int Height = 24;
constexpr int Volume = 25;
// A free-floating polarity box's measured value (the measurement's value 6).
constexpr int PolarityBoxValue = 26;
constexpr int PlaneFirst = 34;
constexpr int PlaneSecond = 35;
constexpr int NotMeasured = -9999;
// Error bits of the older code's own.
constexpr int LoggedFalseFail = 0x1000;
constexpr int BadDevice = 0x2000;
} // namespace OlderColumn

namespace kyv::results
{

inline int IntOf(const ResultRecord& record, int column)
{
    return column < record.IntegerCount() ? record.Int(column) : 0;
}
inline void SetInt(ResultRecord& record, int column, int value)
{
    if (column < record.IntegerCount())
        record.Int(column) = value;
}
inline std::string TextOf(const ResultRecord& record, int column)
{
    return column < record.StringCount() ? record.String(column) : std::string();
}
inline void SetText(ResultRecord& record, int column, const std::string& text)
{
    if (column < record.StringCount())
        record.String(column) = text;
}
inline void SetFlag(ResultRecord& record, int column, int value)
{
    if (column < record.FlagCount())
        record.Flag(column) = static_cast<std::uint8_t>(value);
}
inline int FlagOf(const ResultRecord& record, int column)
{
    return column < record.FlagCount() ? record.Flag(column) : 0;
}

inline std::string LocationName(const ResultRecord& record)
{
    return record.location != nullptr ? record.location->name : std::string();
}
inline std::string DeviceType(const ResultRecord& record)
{
    return record.location != nullptr ? record.location->DeviceType : std::string();
}
inline std::string Feeder(const ResultRecord& record)
{
    return record.location != nullptr ? record.location->MachineFeederHead : std::string();
}
inline std::string PartNumberName(const ResultRecord& record)
{
    return record.location != nullptr && record.location->ParentPartNumber != nullptr
               ? record.location->ParentPartNumber->Name
               : std::string();
}
// Counted with an area: the location holds a measurement.
inline bool IsMeasured(const ResultRecord& record)
{
    return IntOf(record, OlderColumn::Counted) > 0 &&
           IntOf(record, OlderColumn::Presence) != OlderColumn::NotMeasured;
}
inline bool TypeBeginsWith(const ResultRecord& record, char letter)
{
    const std::string type = DeviceType(record);
    return !type.empty() && type.front() == letter;
}

} // namespace kyv::results
