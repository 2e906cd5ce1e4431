#pragma once
// The scales file as a whole: its reading at start-up and before every board
// (with recovery from the backup copy), its saving through a backup copy, and
// the records of the scale state. Records of other modules go to their
// readers and writers; those whose module keeps no values of its own yet are
// held here and written back unchanged.
//
// The file name is the data-file name table's scales file name. Saving is
// refused until a scales file was read successfully, so that the defaults of
// a machine whose file could not be read never overwrite its file.

#include "engine/paste/calibration/scales/ScalesFileText.h"

#include <string>

// Recovers the scales file from its backup when it is missing, unwritable or
// empty, deletes the backup and reads the file: 1 when read, 0 when not.
int read_scales();
// Reads one scales file: 1 on success, 0 when it cannot be opened or is no
// scales file (too large); the not-read state then stays as it was.
int open_scales_file(const char* path);
// Applies one record (the text of one line).
void parse_scales_line(const char* line);
// Writes the scales file with a backup copy: 1 when written, 0 when refused
// (no scales file read yet, or a file name outside the working folder), -1
// when the write failed.
int save_scales();
// The board's view margins ("B") and view trim ("r") as the next save writes them.
void set_scales_view_records(const std::array<int, 2>& margins, const std::array<int, 2>& trim);
// Writes all records to path: 1 on success, -1 on failure (under 2 MB free
// on the file's volume, or the file cannot be written).
int write_scales_file(const char* path);

// A scales file name must name a file below the working folder (the board
// part of the per-board name comes from outside): false, logged under
// `where`, for any other.
bool scales_file_name_allowed(const std::string& path, const char* where);

// The backup copy of a scales file: its name cut at the first "." of its
// last component, followed by ".$$$".
std::string scales_backup_name(const std::string& scalesFile);
// True when a scales file was read successfully since the engine started.
bool scales_file_read();
// The scales file's values as last read or set (the scale state's own values
// are those of older_paste_scales()).
ScalesFileValues scales_file_values();

// What the scales file publishes to the intensity calibration: the weight
// ("w"), the base thresholds ("p") and the target grey mean ("n"). Copied
// without allocation: the 2-D paste asks once per deposit.
struct ScalesIntensityValues
{
    int weight = 1;
    std::array<int, 3> pasteThresholds{115, 30, 130};
    int targetGreyMean = 90;
};
ScalesIntensityValues scales_intensity_values();
// Sets the weight ("w"); the next save writes it.
void set_scales_intensity_weight(int weight);

// What the board threshold file keeps of the scales file's values: the "p"
// record's low and top base thresholds and the "S" record's fourth value.
struct BoardThresholdValues
{
    int lowBase = 115;
    int topBase = 130;
    int pasteFourth = 0;
};
BoardThresholdValues scales_board_thresholds();
void set_scales_board_thresholds(const BoardThresholdValues& values);

// Back to the state of an engine that has just started (tests).
void reset_scales_file_state();
