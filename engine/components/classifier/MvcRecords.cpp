/*
 * Turns classifier samples into text records opened by a brace and reads such text back into the
 * database. The two append functions add to the caller's string and write no closing brace, so the
 * caller ends the text. Reading walks the text with one position that NextRecord moves from brace
 * to brace; each record is split into words, which are then taken by their place.
 */
#include "engine/components/classifier/MvcRecords.h"

#include "engine/board/legacy/LegacyText.h"
#include "engine/board/legacy/library/LibraryLookup.h"
#include "engine/board/legacy/model/BoardModel.h"
#include "engine/components/classifier/MvcClassify.h"
#include "engine/components/classifier/MvcFalseFails.h"
#include "engine/frame/legacy/OlderLog.h"
#include "engine/results/legacy/barcodes/BoardBarcodes.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <vector>

namespace
{

// The record that starts after the next '{' at or after at; empty with at
// at the end when a '}' or the end comes first.
std::string_view NextRecord(std::string_view text, std::size_t& at)
{
    const std::size_t open = text.find_first_of("{}", at);
    if (open == std::string_view::npos || text[open] == '}')
    {
        at = text.size();
        return {};
    }
    const std::size_t start = open + 1;
    std::size_t end = text.find_first_of("{}", start);
    if (end == std::string_view::npos)
        end = text.size();
    // The position stays on the brace that ended the record: a '{' there opens the next record, a
    // '}' makes the next call finish. It is set before the cut below, so the surplus of an
    // overlong record is dropped and not read as a new one.
    at = end;
    std::string_view record = text.substr(start, end - start);
    if (record.size() > kMvcRecordRoom)
    {
        log_printf("FF record cut to %zu characters", kMvcRecordRoom);
        record = record.substr(0, kMvcRecordRoom);
    }
    return record;
}

int WordInt(const std::vector<std::string>& words, std::size_t i, int& value)
{
    if (i >= words.size())
        return 0;
    const std::string& w = words[i];
    const auto [end, error] = std::from_chars(w.data(), w.data() + w.size(), value);
    // The whole word has to be a number: 12 passes, while 12x and an empty word give 0.
    return error == std::errc{} && end == w.data() + w.size() ? 1 : 0;
}

std::string WordAt(const std::vector<std::string>& words, std::size_t i)
{
    return i < words.size() ? words[i] : std::string();
}

} // namespace

void append_comp_record(std::string_view tag, std::string_view component, std::string_view type,
                        int value, const int* values, std::string& text)
{
    // The count comes from the type, so values must hold at least that many numbers; the clamp
    // keeps it within the vector the reader fills.
    const int n = std::clamp(mvc_feature_count(type), 0, kMvcVectorValues);
    text +=
        legacy_text::Format("%c %s %s %s %d %d ", '{', std::string(tag).c_str(),
                            std::string(component).c_str(), std::string(type).c_str(), n, value);
    for (int i = 0; i < n; ++i)
        text += legacy_text::Format("%d ", values[i]);
}

void append_comp_header_record(std::string& text)
{
    text += legacy_text::Format("%c header %s %s %s %s ", '{', get_board_name(),
                                get_database_name().c_str(), std::string(kMvcRecordVersion).c_str(),
                                get_current_barcode().c_str());
}

int load_mvc_false_fails(std::string_view text, bool good)
{
    int records = 0;
    int lastResult = 0;
    std::string lastTag;
    std::size_t at = 0;
    while (records < kMvcMaxRecords && at < text.size())
    {
        const std::string_view record = NextRecord(text, at);
        const std::vector<std::string> words = legacy_text::Words(record);
        if (words.empty())
            continue;
        if (words[0][0] == 'h')
        {
            log_printf("FF found the header %s %s %s %s", WordAt(words, 1).c_str(),
                       WordAt(words, 2).c_str(), WordAt(words, 3).c_str(),
                       WordAt(words, 4).c_str());
            continue;
        }
        std::array<int, kMvcVectorValues> values{};
        int count = 0;
        int value = 0;
        WordInt(words, 3, count);
        WordInt(words, 4, value);
        // For "c R1 r 2 7 10 20" the words from the sixth on give 10 and 20, and the remaining
        // values stay 0.
        for (std::size_t i = 0; i < values.size() && WordInt(words, 5 + i, values[i]) != 0; ++i)
        {
        }
        lastTag = words[0];
        // Records with other tags are not inserted but still count towards the limit.
        if (words[0][0] == 'c' || words[0][0] == 'p')
            lastResult =
                insert_mvc_false_fail(WordAt(words, 1), WordAt(words, 2), good, values.data());
        ++records;
    }
    log_printf("FFed %d pieces of data into the MVC database - LastRes= %d Tag= %s", records,
               lastResult, lastTag.c_str());
    return records;
}
