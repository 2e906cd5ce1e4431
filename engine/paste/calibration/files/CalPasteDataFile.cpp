/*
 * Reads and writes the height calibration's data file as text, and supplies the line splitter and
 * size check that the area calibration's reader also uses. Reading goes from the size check
 * through NextCalibrationRecord to a switch on the record letter, and the first bad record refuses
 * the whole text, so the caller never applies half a file. Writing builds each record line in
 * CalPasteRecordLine, with the number first and a "!" comment after it, in the order the reader
 * expects its values.
 */
#include "engine/paste/calibration/files/CalPasteDataFile.h"

#include "engine/paste/calibration/files/CalibrationTextForm.h"
#include "engine/paste/calibration/files/TextNumbers.h"

#include <cmath>

namespace
{

// The line feed is missing because lines are already split there. The carriage return is included
// so that an empty line ending in CR LF counts as blank.
bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

// Takes the text by reference so that a second call on the same view continues after the first
// number, which the "w" and "y" records depend on.
std::optional<double> ReadReal(std::string_view& text, const char* record, std::string& error)
{
    const std::optional<double> value = ReadTextNumber<double>(text);
    if (!value || !std::isfinite(*value))
    {
        error = std::string("the \"") + record + "\" record does not hold a finite number";
        return std::nullopt;
    }
    return value;
}

// Adds the line to the message ReadReal has already put in error, and returns nullopt so that a
// caller can refuse in one statement.
std::nullopt_t Refused(std::string& error, const std::string& where)
{
    error += where;
    return std::nullopt;
}

std::string Real(double value)
{
    return CalibrationReal(value);
}

} // namespace

// The record's rest is a view into the caller's text, not a copy, so that text must outlive the
// record.
bool NextCalibrationRecord(std::string_view& text, std::size_t& linesRead,
                           CalibrationRecord& record)
{
    while (linesRead < kCalPasteMaxLines && !text.empty())
    {
        const std::size_t lineEnd = text.find('\n');
        const std::string_view line = text.substr(0, lineEnd);
        // A last line without a line feed consumes all that is left, which ends the loop.
        text.remove_prefix(lineEnd == std::string_view::npos ? text.size() : lineEnd + 1);
        // Blank and comment lines count too, so the limit is on lines rather than records, and the
        // line number in an error matches the file.
        ++linesRead;
        std::size_t wordStart = 0;
        while (wordStart < line.size() && IsBlank(line[wordStart]))
            ++wordStart;
        std::size_t wordEnd = wordStart;
        while (wordEnd < line.size() && !IsBlank(line[wordEnd]))
            ++wordEnd;
        // The empty word is tested first, because on a blank line wordStart equals the line's size
        // and must not be used as an index.
        if (wordEnd == wordStart || line[wordStart] == '!')
            continue;
        // Only the first character of the word is kept, so "gain 2" is read as a "g" record with
        // the rest " 2".
        record = {linesRead, line[wordStart],
                  line.substr(wordEnd).substr(0, kCalPasteMaxRestOfLine)};
        return true;
    }
    return false;
}

bool CalibrationTextFits(std::string_view text, std::string& error)
{
    if (text.size() <= kCalPasteMaxFileBytes)
        return true;
    error = "the file is larger than " + std::to_string(kCalPasteMaxFileBytes) + " bytes";
    return false;
}

// When a letter occurs twice, the later record replaces the earlier one. Records that are absent
// are not an error; CCalPaste::ApplyLoadedLocked decides what stands in for them.
std::optional<CalPasteFileRecords> ParseCalPasteDataFile(std::string_view text, std::string& error)
{
    if (!CalibrationTextFits(text, error))
        return std::nullopt;
    CalPasteFileRecords records;
    std::size_t linesRead = 0;
    CalibrationRecord record;
    while (NextCalibrationRecord(text, linesRead, record))
    {
        std::string_view rest = record.rest;
        const std::string at = " (line " + std::to_string(record.lineNumber) + ")";
        switch (record.letter)
        {
        case 'g':
            records.greyToHeight = ReadReal(rest, "g", error);
            if (!records.greyToHeight)
                return Refused(error, at);
            if (*records.greyToHeight <= 0.0)
            {
                error = "the grey-to-height factor is not above 0" + at;
                return std::nullopt;
            }
            break;
        case 'm':
            records.laserMinimumWidth = ReadReal(rest, "m", error);
            if (!records.laserMinimumWidth)
                return Refused(error, at);
            break;
        case 't':
            records.laserAngleDegrees = ReadReal(rest, "t", error);
            if (!records.laserAngleDegrees)
                return Refused(error, at);
            break;
        case 'w':
        {
            const std::optional<double> endY = ReadReal(rest, "w", error);
            if (!endY)
                return Refused(error, at);
            // Reads on from where the end row stopped: "w 480 32" gives end row 480 and height 32.
            // The height's range is not checked here but when the records are applied.
            const std::optional<int> height = ReadTextNumber<int>(rest);
            if (!height)
            {
                error = "the \"w\" record does not hold a window height" + at;
                return std::nullopt;
            }
            records.woi = CalPasteWoiRecord{*endY, *height};
            break;
        }
        case 'y':
        {
            const std::optional<double> negative = ReadReal(rest, "y", error);
            // The second value is read only after the first succeeded, so one test of global
            // covers both, and the pair is stored together or not at all.
            const std::optional<double> global =
                negative ? ReadReal(rest, "y", error) : std::nullopt;
            if (!global)
                return Refused(error, at);
            records.yCorrectionNegative = negative;
            records.yCorrectionGlobal = global;
            break;
        }
        case 'z':
            records.bottomOffset = ReadReal(rest, "z", error);
            if (!records.bottomOffset)
                return Refused(error, at);
            break;
        default:
            break; // records of other letters are not ours
        }
    }
    return records;
}

const char* CalPasteModeSuffix(int mode)
{
    switch (mode)
    {
    case 1:
        return "_Scan";
    case 2:
        return "_ROI";
    default:
        return "";
    }
}

// Each line starts with "!", so the reader skips it, though it still counts towards the line
// limit.
std::string CalPasteHeaderLines(const std::string& dateTime, const std::string& boardName)
{
    return "! QM72 Z Calibration File Rev 1 " + dateTime + kCalPasteLineEnd + "! Laser: LaserID" +
           kCalPasteLineEnd + "! Calibration Plate: " + boardName + kCalPasteLineEnd;
}

// An unknown letter returns an empty string without a line end, so appending the result adds
// nothing.
std::string CalPasteRecordLine(char letter, const CalPasteFileValues& v)
{
    std::string line;
    switch (letter)
    {
    case 'g':
        line =
            "g " + Real(v.greyToHeight) + " ! Grey to Height conversion in microns per grey level";
        break;
    case 't':
        line = "t " + Real(v.laserAngleDegrees) + " ! Theta degrees";
        break;
    case 'y':
        line = "y " + Real(v.yCorrectionNegative) + " " + Real(v.yCorrectionGlobal) +
               " ! y correction for neg scan sense, and global y correction (pixels)";
        break;
    case 'z':
        line = "z " + Real(v.bottomOffset) + " ! Laser WOI bottom offset";
        break;
    case 'w':
        line = "w " + std::to_string(v.woiEndY) + " " + std::to_string(v.woiHeight) +
               " ! Laser WOI End Y Position, Laser WOI Height";
        break;
    case 'm':
        line = "m " + Real(v.laserMinimumWidth) + " ! Laser Minimum Width";
        break;
    default:
        return {};
    }
    return line + kCalPasteLineEnd;
}

// The reader accepts the records in any order; this order only fixes how the file looks.
std::string FormatCalPasteDataFile(const CalPasteFileValues& v, const std::string& dateTime,
                                   const std::string& boardName)
{
    std::string file = CalPasteHeaderLines(dateTime, boardName);
    for (char letter : {'g', 't', 'y', 'z', 'w', 'm'})
        file += CalPasteRecordLine(letter, v);
    return file;
}

std::string FormatCalPasteSummaryLine(const CalPasteFileValues& v, const std::string& dateTime)
{
    return "c," + dateTime + "," + Real(v.greyToHeight) + "," + Real(v.laserAngleDegrees) + "," +
           Real(v.yCorrectionNegative) + "," + Real(v.yCorrectionGlobal) + "\r\n";
}
