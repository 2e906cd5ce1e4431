#include "engine/paste/calibration/files/CalPasteDataFile.h"

#include <charconv>
#include <cmath>
#include <sstream>

namespace
{

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

// Reads one number of the text the way "%lf" / "%d" read it: leading blanks
// skipped, the longest number taken, what follows left for the next value.
template <typename T> std::optional<T> ReadNumber(std::string_view& text)
{
    std::size_t start = 0;
    while (start < text.size() && IsBlank(text[start]))
        ++start;
    const char* first = text.data() + start;
    const char* last = text.data() + text.size();
    // A leading "+" reads as scanf reads it.
    if (first != last && *first == '+')
        ++first;
    T value{};
    const auto [end, ec] = std::from_chars(first, last, value);
    if (ec != std::errc())
        return std::nullopt;
    text.remove_prefix(static_cast<std::size_t>(end - text.data()));
    return value;
}

std::optional<double> ReadReal(std::string_view& text, const char* record, std::string& error)
{
    const std::optional<double> value = ReadNumber<double>(text);
    if (!value || !std::isfinite(*value))
    {
        error = std::string("the \"") + record + "\" record does not hold a finite number";
        return std::nullopt;
    }
    return value;
}

std::nullopt_t Refused(std::string& error, const std::string& where)
{
    error += where;
    return std::nullopt;
}

std::string Real(double value)
{
    std::ostringstream text;
    text << value;
    return text.str();
}

} // namespace

std::optional<CalPasteFileRecords> ParseCalPasteDataFile(std::string_view text, std::string& error)
{
    if (text.size() > kCalPasteMaxFileBytes)
    {
        error = "the file is larger than " + std::to_string(kCalPasteMaxFileBytes) + " bytes";
        return std::nullopt;
    }
    CalPasteFileRecords records;
    for (std::size_t lineNumber = 0; lineNumber < kCalPasteMaxLines && !text.empty(); ++lineNumber)
    {
        const std::size_t lineEnd = text.find('\n');
        std::string_view line = text.substr(0, lineEnd);
        text.remove_prefix(lineEnd == std::string_view::npos ? text.size() : lineEnd + 1);

        std::size_t wordStart = 0;
        while (wordStart < line.size() && IsBlank(line[wordStart]))
            ++wordStart;
        std::size_t wordEnd = wordStart;
        while (wordEnd < line.size() && !IsBlank(line[wordEnd]))
            ++wordEnd;
        if (wordEnd == wordStart || line[wordStart] == '!')
            continue;
        std::string_view rest = line.substr(wordEnd).substr(0, kCalPasteMaxRestOfLine);
        const std::string at = " (line " + std::to_string(lineNumber + 1) + ")";
        switch (line[wordStart])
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
            const std::optional<int> height = ReadNumber<int>(rest);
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

std::string FormatCalPasteDataFile(const CalPasteFileValues& v, const std::string& dateTime,
                                   const std::string& boardName)
{
    constexpr const char* kEnd = "\r\n";
    std::string file;
    file += "! QM72 Z Calibration File Rev 1 " + dateTime + kEnd;
    file += std::string("! Laser: LaserID") + kEnd;
    file += "! Calibration Plate: " + boardName + kEnd;
    file += "g " + Real(v.greyToHeight) + " ! Grey to Height conversion in microns per grey level" +
            kEnd;
    file += "t " + Real(v.laserAngleDegrees) + " ! Theta degrees" + kEnd;
    file += "y " + Real(v.yCorrectionNegative) + " " + Real(v.yCorrectionGlobal) +
            " ! y correction for neg scan sense, and global y correction (pixels)" + kEnd;
    file += "z " + Real(v.bottomOffset) + " ! Laser WOI bottom offset" + kEnd;
    file += "w " + std::to_string(v.woiEndY) + " " + std::to_string(v.woiHeight) +
            " ! Laser WOI End Y Position, Laser WOI Height" + kEnd;
    file += "m " + Real(v.laserMinimumWidth) + " ! Laser Minimum Width" + kEnd;
    return file;
}

std::string FormatCalPasteSummaryLine(const CalPasteFileValues& v, const std::string& dateTime)
{
    return "c," + dateTime + "," + Real(v.greyToHeight) + "," + Real(v.laserAngleDegrees) + "," +
           Real(v.yCorrectionNegative) + "," + Real(v.yCorrectionGlobal) + "\r\n";
}
