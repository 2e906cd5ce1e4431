#pragma once
// The text form of the height calibration's data file: one record a line,
// the record letter first, comments after "!". Pure text in and out, so the
// reader can be tried on any input; CCalPaste applies what it returns.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// Lines past this many are not read.
inline constexpr std::size_t kCalPasteMaxLines = 100;
// Characters of a line after its record word that are read.
inline constexpr std::size_t kCalPasteMaxRestOfLine = 1023;
// A data file holds a handful of short lines: anything larger is no data file.
inline constexpr std::size_t kCalPasteMaxFileBytes = 256 * 1024;

// A record line of a calibration text file: its 1-based line number, the
// first letter of its first word and the rest of the line after that word
// (at most kCalPasteMaxRestOfLine characters).
struct CalibrationRecord
{
    std::size_t lineNumber = 0;
    char letter = 0;
    std::string_view rest;
};

// The next record of the first kCalPasteMaxLines lines of text (blank lines
// and comments skipped), consuming text; false at the end. linesRead starts
// at 0.
bool NextCalibrationRecord(std::string_view& text, std::size_t& linesRead,
                           CalibrationRecord& record);
// Whether text is small enough to be a calibration text file; the reason in
// error when not.
bool CalibrationTextFits(std::string_view text, std::string& error);

struct CalPasteWoiRecord
{
    double endY = 0.0;
    int height = 0;
};

// The records a file held; a record the file did not hold stays empty.
struct CalPasteFileRecords
{
    std::optional<double> greyToHeight;        // "g", microns per grey level
    std::optional<double> laserAngleDegrees;   // "t"
    std::optional<double> yCorrectionNegative; // "y", first value
    std::optional<double> yCorrectionGlobal;   // "y", second value
    std::optional<double> bottomOffset;        // "z", microns
    std::optional<CalPasteWoiRecord> woi;      // "w"
    std::optional<double> laserMinimumWidth;   // "m"
};

// Every value the writer puts in a file.
struct CalPasteFileValues
{
    double greyToHeight = 0.0;
    double laserAngleDegrees = 0.0;
    double yCorrectionNegative = 0.0;
    double yCorrectionGlobal = 0.0;
    double bottomOffset = 0.0;
    int woiEndY = 0;
    int woiHeight = 0;
    double laserMinimumWidth = 0.0;
};

// Reads the records of the first kCalPasteMaxLines lines. A file the
// calibration cannot take whole gives nothing and the reason in error: too
// large, a known record whose values do not read as numbers, a value that is
// not finite, a grey-to-height factor that is not above 0, a window height
// beyond an int.
std::optional<CalPasteFileRecords> ParseCalPasteDataFile(std::string_view text, std::string& error);

// The files' line end (the older engine wrote text mode on its platform).
inline constexpr const char* kCalPasteLineEnd = "\r\n";

// What the calibration's files of a camera-view mode carry before ".txt":
// "_Scan" for mode 1, "_ROI" for mode 2, nothing for mode 0 (and any other).
const char* CalPasteModeSuffix(int mode);

// Lines 1 to 3: title with date and time, laser, calibration plate.
std::string CalPasteHeaderLines(const std::string& dateTime, const std::string& boardName);
// One record line ("g", "t", "y", "z", "w" or "m") with its comment and line
// end; the report repeats them.
std::string CalPasteRecordLine(char letter, const CalPasteFileValues& values);

// The whole file, CR LF line ends, reals in the stream's default form.
std::string FormatCalPasteDataFile(const CalPasteFileValues& values, const std::string& dateTime,
                                   const std::string& boardName);

// The calibration's line of the machine's summary file "res/overall_cmp.csv".
std::string FormatCalPasteSummaryLine(const CalPasteFileValues& values,
                                      const std::string& dateTime);
