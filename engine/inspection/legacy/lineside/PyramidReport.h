#pragma once
// The per-feeder placement statistics ("pyramid" report): running sums of
// the placement offsets, rotation, height, area and volume and the failures
// of the inspected locations, kept per feeder (and, when asked, per device
// type, part number and a fourth key) and written every N-th board, or every
// so many minutes, to the numbered file rep/pyr<nnn>.txt that line-side
// programs read to rank feeders.
//
// The results module feeds one call per inspected location after each board
// and asks for the report; the worst-feeder report reads the file numbers.
// Every entry takes the module's one lock: the board worker, the start-up
// and the console reach it on their threads.

#include "engine/inspection/legacy/images/ImageSaveState.h"

#include <array>
#include <string>

// The record table: a fixed hash table probed in steps of 30 (the table size
// and the step have no common divisor, so one cycle visits every slot).
inline constexpr int kPyramidSlots = 3029;
inline constexpr int kPyramidProbeStep = 30;
// Keys are cut to this length (a log line says so).
inline constexpr int kPyramidKeyLimit = 127;
// File numbers run 1 .. limit, then start again at 1.
inline constexpr int kPyramidDefaultFileLimit = 5120;
inline constexpr int kPyramidErrorBits = 12;

// Categories of a key.
inline constexpr int kPyramidFeeder = 1;
inline constexpr int kPyramidType = 2;
inline constexpr int kPyramidPartNumber = 4;
inline constexpr int kPyramidFourthKey = 8;

// One slot of the table. (The results module's PyramidRecord is the sample
// of one location it hands over; this is what the table keeps per key.)
struct PyramidKeyRecord
{
    std::string key; // empty: the slot is free
    double sumX = 0, sumXX = 0;
    double sumY = 0, sumYY = 0;
    double sumRotation = 0, sumRotation2 = 0;
    double sumHeight = 0, sumHeight2 = 0;
    double sumArea = 0, sumArea2 = 0;
    double sumVolume = 0, sumVolume2 = 0;
    double n = 0;
    std::array<int, kPyramidErrorBits> bitCounts{};
    int failures = 0;
    int inspections = 0;
    int category = 0;
};

// The settings of the pyramid line of data/config.txt.
struct PyramidSettings
{
    // 0: no report; bit 1 (2) per-type records, bit 2 (4) per part number,
    // bit 3 (8) per fourth key.
    int flags = 0;
    int period = 10;
    int limit = kPyramidDefaultFileLimit;
    int badnessMode = 0;
    int intervalMinutes = 0;
    // One program name, run with the report's path after each report.
    std::string command;
    // The machine's orientation: bit 1 negates y offsets, bit 3 x offsets.
    int orientationSwitches = 0;
};

// Parses "<keyword> flags period limit-or-mode interval command"; fields
// that are missing keep their defaults. 0.
int parse_pyramid_config_line(const char* line);
int get_pyramid_period();
int get_pyramid_limit();
// The flags of the pyramid line (0 until one is read).
int get_pyramid_flags();
PyramidSettings get_pyramid_settings();
void set_pyramid_settings(const PyramidSettings& settings);

// One location: recorded under the whole feeder key, its parts before the
// first '-' and before the first '_', and (by the flags) the type, part
// number and fourth key. 1, or 0 when the report is off or the type begins
// with 'n'.
int add_pyramid_record(const char* feeder, int x, int y, int rotation, int flags, const char* type,
                       const char* partNumber, const char* fourthKey, int height, int area,
                       int volume);
// One sample under one key. 0 (a sample with no free slot is dropped and
// logged).
int accumulate_pyramid_data(const char* key, double x, double y, double rotation, int flags,
                            const char* type, int category, double area, double height,
                            double volume);
// The report of the board count `boards` when it is due: the number of
// records written, or 0.
int save_pyramid_report(int boards);
int get_pyramid_file_number();
int get_next_pyramid_file_number();
void clear_pyramid_records();

// The slot a key hashes to before any probing (tests).
int pyramid_home_slot(const std::string& key);
// A copy of the record of `key`; empty key when there is none (tests).
PyramidKeyRecord find_pyramid_record(const std::string& key);
// Everything back to its start (tests): settings, records, the file count
// (read again from log/last_pyramid_file.txt), the report time and how the
// report command is started.
void reset_pyramid_report(ProgramRunner runner = {});
