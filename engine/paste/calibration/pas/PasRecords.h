#pragma once
// The PAS correction records: per device type and orientation, corrections
// of a deposit's height, area, volume and X/Y offset at points along the
// camera's columns. The records file's text is read here into a table, and
// the correction of one deposit is computed from a table; both are pure, so
// the reader can be tried on any input and the table shared between threads
// once it is built.

#include "engine/paste/calibration/PasteCalibrations.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// Bounds of the table (longer records, further records and longer names in
// a file are cut, with a note).
inline constexpr std::size_t kPasMaxPoints = 19;
inline constexpr std::size_t kPasMaxRecords = 2000;
inline constexpr std::size_t kPasMaxNameChars = 39;
// Characters of one line; a longer line is read in pieces of this size.
inline constexpr std::size_t kPasLineChars = 199;
// Columns of the camera image: a deposit outside (0, kPasImageColumns) is
// never corrected.
inline constexpr int kPasImageColumns = 2352;

struct PasPoint
{
    int column = 0;
    int height = 0;
    int area = 0;
    int volume = 0;
    int xOffset = 0;
    int yOffset = 0;
};

struct PasRecord
{
    // The device type name; its first character is "z" for a zero type.
    std::string typeName;
    int orientation = 0;
    // In ascending column order, at most kPasMaxPoints.
    std::vector<PasPoint> points;
};

struct PasRecordTable
{
    std::vector<PasRecord> records;
    int zeroTypes = 0;
};

struct PasRecordsRead
{
    PasRecordTable table;
    // What was skipped or cut, one text each, for the log.
    std::vector<std::string> notes;
};

// Reads the records file's text.
PasRecordsRead ParsePasRecords(std::string_view text);

// The record that corrects a deposit of that type and orientation: the exact
// one, else the nearest in size at the orientation's quarter turn, else the
// last "*" record of another orientation; null when none.
const PasRecord* FindPasRecord(const PasRecordTable& table, std::string_view typeName,
                               int orientation);

// Corrects the deposit's values from the table (the calibration flag is the
// caller's): nothing for a column outside (0, kPasImageColumns) or a type
// without a record.
void ApplyPasRecords(const PasRecordTable& table, std::string_view typeName, int orientation,
                     int column, PasValues& values);
