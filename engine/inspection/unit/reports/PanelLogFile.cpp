/*
 * Reads and writes the key lines of a panel log. On reading, characters are gathered into bounded
 * lines, each line is split into words, and the third word goes to the settings field that the
 * first one names. On writing, the setup lines are joined into one text and added at the file's
 * end, so that a later run's values replace earlier ones when the log is read. The blanks around
 * the colon make the value the third word, so writer and reader must change together.
 */
#include "engine/inspection/unit/reports/PanelLogFile.h"

#include "platform/paths/Paths.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <istream>
#include <string_view>
#include <vector>

namespace
{

// The blank- and tab-separated words of a line (at most three are needed).
std::vector<std::string_view> FirstWords(std::string_view line, std::size_t count)
{
    // The words are views into the caller's line and hold only while that line is unchanged.
    std::vector<std::string_view> words;
    std::size_t at = 0;
    while (words.size() < count)
    {
        at = line.find_first_not_of(" \t\r\n", at);
        if (at == std::string_view::npos)
            break;
        const std::size_t end = line.find_first_of(" \t\r\n", at);
        words.push_back(
            line.substr(at, end == std::string_view::npos ? line.size() - at : end - at));
        // After the last word this is npos; a search from npos finds nothing, so the next pass
        // ends the loop.
        at = end;
    }
    return words;
}

// The leading number of a word, as the older "%d" and "%lf" took it;
// nothing when it does not start with one, does not fit or is not finite.
template <typename Number> std::optional<Number> Leading(std::string_view word)
{
    // from_chars takes a minus sign but no plus sign, so "+5" has to lose its plus first.
    if (!word.empty() && word.front() == '+')
        word.remove_prefix(1);
    Number value{};
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
    // Text after the number is allowed: "12mm" gives 12, and "12.7" read as an int gives 12 too.
    // The finite test is for doubles, since from_chars accepts "inf" and "nan".
    if (error != std::errc{} || end == word.data() || !std::isfinite(static_cast<double>(value)))
        return std::nullopt;
    return value;
}

std::optional<int> LeadingInt(std::string_view word)
{
    return Leading<int>(word);
}

void Take(std::optional<int> read, int& into)
{
    // An unreadable value changes nothing: the default, or the number from an earlier line with
    // the same key, stays.
    if (read)
        into = *read;
}

void Take(std::optional<int> read, std::optional<int>& into)
{
    if (read)
        into = *read;
}

void ReadKeyLine(std::string_view line, PanelLogSettings& s)
{
    // "BandYStart\t: 120" splits into the key, ":" and "120". The middle word is not checked, but
    // "BandYStart: 120" has only two words and is passed over.
    const std::vector<std::string_view> words = FirstWords(line, 3);
    if (words.size() < 3)
        return;
    const std::string_view key = words[0];
    const std::string_view value = words[2];
    if (key == kLaserNominalYKey)
    {
        if (const std::optional<double> row = Leading<double>(value))
            s.laserNominalY = *row;
    }
    else if (key == kReferencePlaneKey)
        s.referencePlane = std::string(value);
    else if (key == "BandYStart")
        Take(LeadingInt(value), s.bandYStart);
    else if (key == "BandYHeight")
        Take(LeadingInt(value), s.bandYHeight);
    else if (key == "ScanRunIn")
        Take(LeadingInt(value), s.scanRunIn);
    else if (key == "ScanRunOut")
        Take(LeadingInt(value), s.scanRunOut);
    else if (key == "CADBorder")
        Take(LeadingInt(value), s.cadBorder);
    else if (key == "UseExtraImageDataForBridging")
        Take(LeadingInt(value), s.useExtraImageDataForBridging);
    else if (key == "ScanWidthReductionLeft")
        Take(LeadingInt(value), s.scanWidthReductionLeft);
    else if (key == "ScanWidthReductionRight")
        Take(LeadingInt(value), s.scanWidthReductionRight);
}

} // namespace

PanelLogSettings ReadPanelLog(std::istream& log)
{
    PanelLogSettings settings;
    std::string line;
    // Reading a line stops one character past the limit, so a line without
    // an end costs no more memory than one that has it.
    while (log)
    {
        line.clear();
        char c = 0;
        while (log.get(c) && c != '\n' && line.size() < kPanelLogLineLimit)
            line += c;
        // A line of 98 characters is still read; at 99 the reading ends, and the settings gathered
        // so far are returned.
        if (line.size() >= kPanelLogLineLimit)
            break;
        // Only the empty rest after the final line end stops here; a last line without a line end
        // still gets read.
        if (line.empty() && !log)
            break;
        ReadKeyLine(line, settings);
    }
    return settings;
}

PanelLogSettings ReadPanelLogFile(const std::string& enginePath)
{
    // Binary mode may leave a carriage return at the end of a line; FirstWords treats it as a
    // blank, so it never becomes part of a value.
    std::ifstream log(kyv::paths::ToNative(enginePath), std::ios::binary);
    if (!log)
        return {};
    return ReadPanelLog(log);
}

std::string PanelLogLine(const std::string& key, const std::string& value)
{
    return key + "\t: " + value + "\n";
}

std::string PanelLogLine(const std::string& key, double value)
{
    char text[64];
    // Six decimals are written, so 12.5 becomes "12.500000".
    std::snprintf(text, sizeof text, "%lf", value);
    return PanelLogLine(key, std::string(text));
}

std::string PanelSetupText(const PanelSetupLines& l)
{
    // The keys below must match those in ReadKeyLine letter for letter, or the value is passed
    // over on reading.
    const auto line = [](const char* key, int value)
    { return PanelLogLine(key, std::to_string(value)); };
    return line("BandYStart", l.bandYStart) + line("BandYHeight", l.bandYHeight) +
           line("ScanRunIn", l.scanRunIn) + line("ScanRunOut", l.scanRunOut) +
           line("CADBorder", l.cadBorder) +
           line("UseExtraImageDataForBridging", l.useExtraImageDataForBridging) +
           line("ScanWidthReductionLeft", l.scanWidthReductionLeft) +
           line("ScanWidthReductionRight", l.scanWidthReductionRight);
}

bool AppendToPanelLog(const std::string& enginePath, const std::string& text)
{
    std::FILE* file = std::fopen(kyv::paths::ToNative(enginePath).c_str(), "a");
    if (file == nullptr)
        return false;
    const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    // The file is closed first, even after a short write. Buffered text may reach the disk only
    // now, so a full disk can show up as a failed close.
    return std::fclose(file) == 0 && written;
}
