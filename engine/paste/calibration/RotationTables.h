#pragma once
// The rotation (0/90) calibration tables: one "Type+Oris" record per device
// type and orientation, written by the outside rotation program into
// "data/0_90_types_big.txt", completed at each load by one averaged global
// record ("*") per orientation group; the rotation calibration flag; the
// three rotation limits of data/config.txt. Nothing of the inspection reads
// the values: the load, its messages and the flag are the whole behaviour.
// One process-wide table under its own lock (board loads and calibration
// requests load it from different threads).

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

inline constexpr const char* kRotationTablesFile = "data/0_90_types_big.txt";
// The table holds this many records read from the file (the global records
// come on top of them).
inline constexpr std::size_t kRotationMaxRecords = 500;
// Lines are read up to this many characters; a longer line is no record.
inline constexpr std::size_t kRotationMaxLineLength = 199;
// Type names up to this many characters; a longer name is refused.
inline constexpr std::size_t kRotationMaxTypeName = 39;
// Larger files are refused whole.
inline constexpr std::size_t kRotationMaxFileBytes = 16u * 1024 * 1024;

struct RotationRecord
{
    std::string type;
    int orientation = 0;
    // In file order; the last five are the averaged ones.
    std::array<int, 14> values{};
};

struct RotationFileRead
{
    std::vector<RotationRecord> records;
    // The "s" line's value, when there was one.
    bool hasSetting = false;
    int setting = 0;
    // Lines that were refused, for the log.
    std::vector<std::string> notes;
};

// Reads the text of a rotation tables file: "s" and "t" lines, up to
// kRotationMaxRecords records; every other line is ignored.
RotationFileRead ParseRotationTables(std::string_view text);

// Appends the global record of orientation group 0 and then of 90 to
// records where that group has none: the truncated means of the last five
// values over the group's records whose eleventh or twelfth value is
// nonzero. Returns the records appended (each also announced on the console).
int AddGlobalRotationRecords(std::vector<RotationRecord>& records);

// Loads path into the table: the number of records read (0 when the file
// cannot be read: the table stays, its global records are completed). With
// force 0 a path equal to the last one loaded returns 1 at once.
int load_090_tables(const char* path, int force);
// The records in force (global ones included), for whoever shows them.
std::vector<RotationRecord> rotation_table_records();

void set_090_calibration(int flag);
int get_090_calibration();

// "<key> a b c": each value within 30..100 replaces its limit. Returns 0.
int parse_090_limits_line(const char* line);
std::array<int, 3> get_090_limits();
