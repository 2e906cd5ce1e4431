#pragma once
// The text of the scales file: one record a line, its first character
// selecting the record. Pure text in and out over a ScalesFileValues, so the
// reader can be tried on any input; the scales file module applies the
// values to the scale state and hands the records of other modules over.

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/paste/calibration/PasteScales.h"

// Characters of one record: a longer line is read in pieces of this many
// characters, each piece as a record of its own (the line end counts).
inline constexpr std::size_t kScalesRecordChars = 79;
// A scales file holds a few dozen short lines: anything larger is no scales
// file, and pieces past the line cap are not read.
inline constexpr std::size_t kScalesMaxFileBytes = 64 * 1024;
inline constexpr std::size_t kScalesMaxRecords = 2000;

// Up to five integers read after the record letter; a value missing, not a
// number or beyond an int ends the reading and it and the values after it
// keep their defaults 0, 0, 1, 0, 0.
struct ScalesRecordInts
{
    std::array<int, 5> values{0, 0, 1, 0, 0};
    int count = 0;
};
ScalesRecordInts ReadScalesRecordInts(std::string_view text);

// Values of records other modules own that this module holds until their
// module takes them: each is written back as it was read. A record the file
// did not hold stays empty and is not written.
struct ScalesKeptRecords
{
    std::optional<std::array<int, 5>> fiducialAndResults; // "P"
    std::optional<int> maximumViews;                      // "n", first value
    std::optional<std::array<int, 2>> viewBorder;         // "B"
    std::optional<std::array<int, 2>> viewMargins;        // "r"
    std::optional<std::array<int, 5>> paste2dSettings;    // "S"
    std::optional<std::array<int, 4>> imageAndViewport;   // "v"
    std::optional<std::string> snapSettings;              // "t", text after the letter
    std::optional<std::string> paste2dRecord;             // "E", text after the letter
    std::optional<std::array<int, 2>> fileOnlyM;          // "m"
};

// Everything the scales file holds besides the records handed to the
// readers of other modules ("q", "c", "C", "b").
struct ScalesFileValues : ScaleSet
{
    bool cameraSkewRead = false; // an "s" record was read
    // Published to the intensity calibration through the scales module.
    int targetGreyMean = 90;                          // "n", second value
    int nThird = 1;                                   // "n", third value (kept for the file)
    int intensityWeight = 1;                          // "w"
    std::array<int, 3> pasteThresholds{115, 30, 130}; // "p": low base, middle, top base
    ScalesKeptRecords kept;
};

// The records another module reads itself.
enum class ScalesHandOver
{
    None,     // the record was applied to the values or ignored
    QRecord,  // "q": the text after the letter
    LineCorr, // "c": the whole record
    Corr,     // "C": the whole record
    Camera,   // "b": brightness and contrast (the first two integers)
    ARecord,  // "A": the view window of the board's view offsets, the text after the letter
    // "q", "c" or "C" holding a number beyond an int: not handed over, the
    // module keeps its values.
    Unreadable,
};

// Applies one record (one piece of at most kScalesRecordChars characters) to
// values; says which reader the record belongs to when it is not ours.
ScalesHandOver ApplyScalesRecord(std::string_view record, ScalesFileValues& values);

// Cuts a file's text into its records (pieces of at most kScalesRecordChars
// characters, each ending at a line end), at most kScalesMaxRecords.
std::vector<std::string_view> SplitScalesRecords(std::string_view text);

// The lines the writer puts before the handed-over records, "#" to "A", in
// file order; dateTime goes into the header. aRecord is the A record's line
// as its owner writes it (empty when the file has none).
std::string FormatScalesRecords(const ScalesFileValues& values, const std::string& dateTime,
                                const std::string& aRecord = {});
