/*
 * Turns reference-plane text into a vendor record and table entries, and back again. Reading goes
 * word by word: a known tag or "d" decides how the words after it are taken, and unknown words are
 * passed over. Statistics go to the caller's record and offsets to the caller's table, while a bad
 * item is logged and counted without stopping the read. Reader and writer spell the tags
 * separately, so a changed tag must be changed in both.
 */
#include "engine/paste/refplanes/RefFileText.h"

#include "engine/frame/log/Log.h"
#include "platform/text/WholeNumbers.h"

#include <array>
#include <cctype>
#include <charconv>
#include <cstdlib>
#include <sstream>

namespace
{

constexpr std::string_view kRefLineEnd = "\r\n";

template <class... Values> void LogRefFile(const char* format, Values... values)
{
    LogMessage("ReadRefFile", "general", LOG_LEVEL_GENERAL, LOG_NEITHER, format, values...);
}

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

// Splits a text into whitespace-separated words, and hands out the rest of
// the current line.
class RefWordReader
{
public:
    // The words handed out are views into this text, so it must outlive them.
    explicit RefWordReader(std::string_view text) : text_(text) {}

    // Line ends count as blanks here, so the next word may come from a later line. On false,
    // `word` keeps its old value.
    bool NextWord(std::string_view& word)
    {
        while (pos_ < text_.size() && IsBlank(text_[pos_]))
            ++pos_;
        if (pos_ >= text_.size())
            return false;
        const std::size_t start = pos_;
        while (pos_ < text_.size() && !IsBlank(text_[pos_]))
            ++pos_;
        word = text_.substr(start, pos_ - start);
        return true;
    }

    // The rest of the line after the last word, without its line end.
    std::string_view RestOfLine()
    {
        const std::size_t end = text_.find('\n', pos_);
        const std::size_t stop = end == std::string_view::npos ? text_.size() : end;
        std::string_view rest = text_.substr(pos_, stop - pos_);
        // The line feed itself is left in place; the next NextWord skips it as a blank.
        pos_ = stop;
        if (!rest.empty() && rest.back() == '\r')
            rest.remove_suffix(1);
        return rest;
    }

private:
    std::string_view text_;
    std::size_t pos_ = 0;
};

bool ParseInteger(std::string_view word, int& value)
{
    return kyv::text::ReadWholeInt(word, value);
}

bool ParseReal(std::string_view word, double& value)
{
    // The whole word must be a number: "1.5" passes, while "1.5x" stops early and fails, as does a
    // value too large for a double.
    const char* end = word.data() + word.size();
    const auto [ptr, error] = std::from_chars(word.data(), end, value);
    return error == std::errc() && ptr == end;
}

// "d" line: location, second text, offset, second value.
struct OffsetLine
{
    std::string_view location;
    std::string_view second;
    int offset = 0;
    int secondValue = 0;
};

// Words after the fourth are ignored. "R12 A 35 4" gives offset 35 and second value 4; "R12 A 35"
// fails, and `line` is then partly filled.
bool ParseOffsetLine(std::string_view rest, OffsetLine& line)
{
    RefWordReader words(rest);
    std::string_view offset;
    std::string_view secondValue;
    return words.NextWord(line.location) && words.NextWord(line.second) && words.NextWord(offset) &&
           words.NextWord(secondValue) && ParseInteger(offset, line.offset) &&
           ParseInteger(secondValue, line.secondValue);
}

enum class StatisticKind
{
    Mean,
    Median,
    Kurtosis,
    Skewness,
    StdDev,
};

struct StatisticTag
{
    std::string_view prefix;
    StatisticKind kind;
};

constexpr std::array<StatisticTag, 5> kStatisticTags{{
    {"#MeanGreyLevelAtFid", StatisticKind::Mean},
    {"#MedianGreyLevelAtFid", StatisticKind::Median},
    {"#KurtOfGreyAtFid", StatisticKind::Kurtosis},
    {"#SkewOfGreyAtFid", StatisticKind::Skewness},
    {"#StdDevOfGreyAtFid", StatisticKind::StdDev},
}};

// The statistic and slot (Fid1-3 give slots 0-2) a tag names.
bool FindStatistic(std::string_view word, StatisticKind& kind, int& slot)
{
    for (const StatisticTag& tag : kStatisticTags)
    {
        // The length test allows exactly one character after the prefix, so "#MeanGreyLevelAtFid2"
        // gives the mean of slot 1, while an ending of "Fid12" matches nothing.
        if (word.size() != tag.prefix.size() + 1 || word.substr(0, tag.prefix.size()) != tag.prefix)
            continue;
        const char digit = word.back();
        if (digit < '1' || digit > '3')
            return false;
        kind = tag.kind;
        slot = digit - '1';
        return true;
    }
    return false;
}

// False means that the word did not parse or that the record refused the value; ReadRefText counts
// both alike.
bool AddStatistic(RefPlaneRecord& record, StatisticKind kind, int slot, std::string_view word)
{
    if (kind == StatisticKind::Mean || kind == StatisticKind::Median)
    {
        int value = 0;
        if (!ParseInteger(word, value))
            return false;
        return kind == StatisticKind::Mean ? record.AddMean(value, slot)
                                           : record.AddMedian(value, slot);
    }
    double value = 0.0;
    if (!ParseReal(word, value))
        return false;
    switch (kind)
    {
    case StatisticKind::Kurtosis:
        return record.AddKurtosis(value, slot);
    case StatisticKind::Skewness:
        return record.AddSkewness(value, slot);
    default:
        return record.AddStdDev(value, slot);
    }
}

void WriteStatistics(std::ostringstream& out, const RefPlaneRecord& record, int slot)
{
    // Slots count from 0 and tags from 1, the reverse of the step in FindStatistic: slot 2 is
    // written as Fid3 and read back as slot 2.
    const int fid = slot + 1;
    out << "#MeanGreyLevelAtFid" << fid << ' ' << record.GetMean(slot) << kRefLineEnd;
    out << "#MedianGreyLevelAtFid" << fid << ' ' << record.GetMedian(slot) << kRefLineEnd;
    out << "#KurtOfGreyAtFid" << fid << ' ' << record.GetKurtosis(slot) << kRefLineEnd;
    out << "#SkewOfGreyAtFid" << fid << ' ' << record.GetSkewness(slot) << kRefLineEnd;
    out << "#StdDevOfGreyAtFid" << fid << ' ' << record.GetStdDev(slot) << kRefLineEnd;
}

} // namespace

int ReadRefText(std::string_view text, RefPlaneRecord& record, RefPlaneOffsetTable& table,
                int vendor, int largestSecondValue)
{
    RefWordReader reader(text);
    int skipped = 0;
    std::string_view word;
    while (reader.NextWord(word))
    {
        StatisticKind kind{};
        int slot = 0;
        if (word == "d")
        {
            // Taking the rest of the line before parsing consumes a malformed line whole, so its
            // words are not mistaken for tags.
            const std::string_view rest = reader.RestOfLine();
            OffsetLine line;
            if (rest.size() > kRefFileMaxLine || !ParseOffsetLine(rest, line))
            {
                ++skipped;
                LogRefFile("Skipped a malformed offset line of %zu characters", rest.size());
                continue;
            }
            // An out-of-range value is replaced, not clamped, and does not count as skipped: with
            // a largest value of 50, 50 stays while 51 and -1 become 0.
            if (line.secondValue < 0 || line.secondValue > largestSecondValue)
                line.secondValue = 0;
            table.Insert(std::string(line.location), std::string(line.second), line.offset,
                         line.secondValue, vendor);
        }
        else if (word == "#Vendor")
        {
            // The name's first word; a name with blanks keeps only it.
            if (reader.NextWord(word))
                record.SetName(std::string(word));
        }
        else if (word == "#Date")
        {
            // The date is two words joined by one blank, the form TrainingDateNow produces. With a
            // word missing, the record keeps the date it had.
            std::string_view day;
            std::string_view time;
            if (reader.NextWord(day) && reader.NextWord(time))
                record.SetDate(std::string(day) + " " + std::string(time));
        }
        else if (FindStatistic(word, kind, slot))
        {
            std::string_view value;
            if (!reader.NextWord(value) || !AddStatistic(record, kind, slot, value))
            {
                ++skipped;
                LogRefFile("Skipped the value of %.*s", static_cast<int>(word.size()), word.data());
            }
        }
    }
    return skipped;
}

// First and Next change the table's position, so the caller must keep other users of the table out
// until this returns.
std::string RefFileText(const RefPlaneRecord& record, RefPlaneOffsetTable& table, int vendor,
                        const RefFileProgress& progress)
{
    std::ostringstream out;
    out << "#QM72 Reference Plane File" << kRefLineEnd << kRefLineEnd;
    out << "#Vendor " << record.GetName() << kRefLineEnd;
    out << "#Date " << record.GetDate() << kRefLineEnd;
    out << "#RefPlaneAverage " << record.GetPlaneAverage() << kRefLineEnd;
    for (int slot = 0; slot < 3; ++slot)
        WriteStatistics(out, record, slot);
    out << "#FidHeights " << record.GetFidHeightsText() << kRefLineEnd << kRefLineEnd;
    out << "#Start of Ref Offsets" << kRefLineEnd;
    RefPlaneOffsetTable::Averages averages;
    int written = 0;
    for (bool more = table.First(vendor, averages); more; more = table.Next(vendor, averages))
    {
        // A negative second value goes out as 0, which is also what ReadRefText would make of it.
        out << "d " << averages.name << ' ' << averages.secondText << ' ' << averages.offset << ' '
            << (averages.second < 0 ? 0 : averages.second) << kRefLineEnd;
        // `written` counts up even without a callback. With 250 lines the callback runs at 100 and
        // 200, so the caller has to report the end itself.
        if (++written % 100 == 0 && progress)
            progress(written);
    }
    out << "#RefDes Collisions " << table.Collisions() << kRefLineEnd;
    return out.str();
}
