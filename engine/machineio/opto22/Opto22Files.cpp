/*
 * Turns the two text files into tables and runs output words through the second one. Both readers
 * empty their table before opening the file, then cut, filter and split line after line, skipping
 * a line they cannot use and going on with the next. The order of accepted event lines matters:
 * the first drives bit 0 of the mapped word, the second bit 1. map_output_word reads the parsed
 * table without changing it and also accepts an empty one.
 */
#include "engine/machineio/opto22/Opto22Files.h"

#include "engine/frame/legacy/OlderLog.h"
#include "engine/frame/log/Console.h"
#include "platform/paths/Paths.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <sstream>

namespace
{

constexpr std::size_t kMapLineLimit = 89;
constexpr std::size_t kFlexLineLimit = 189;
// A line of up to 8 characters is skipped, since 8 + 1 is not above 9.
constexpr std::size_t kShortFlexLine = 9; // line end included

// Indexed by the FlexOperator codes 0-6, so the order must follow that enum; kFlexEnd (8) has no
// symbol.
const char* const kOperatorSymbols[] = {"0", "=", "!", "&", "&!", "|", "|!"};

// The next line cut to `limit` characters (the rest of a longer line is
// dropped); false at the end of the file.
bool ReadLine(std::istream& in, std::string& line, std::size_t limit)
{
    if (!std::getline(in, line))
        return false;
    // A CRLF file leaves the carriage return here. It goes before the cut, so it does not count
    // towards the limit.
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    if (line.size() > limit)
        line.resize(limit);
    return true;
}

std::string Lower(std::string text)
{
    // The unsigned char parameter keeps characters above 127 from reaching tolower as negative
    // values, which is undefined.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// Looks at the first character alone, so a mark after leading blanks does not make a comment.
bool IsComment(const std::string& line)
{
    return !line.empty() && (line[0] == '!' || line[0] == '#');
}

// Needs a word of at least one character, which reading with >> gives. Characters after the second
// are ignored: "&!x" is kFlexAndNot and "&x" is kFlexAnd.
int OperatorCode(const std::string& word)
{
    const char second = word.size() > 1 ? word[1] : '\0';
    switch (word[0])
    {
    case '=':
        return kFlexSet;
    case '!':
        return kFlexSetNot;
    case '&':
        return second == '!' ? kFlexAndNot : kFlexAnd;
    case '|':
        return second == '!' ? kFlexOrNot : kFlexOr;
    default:
        return kFlexIgnore;
    }
}

void PrintFlexTable(const FlexEvents& events)
{
    ConsolePrintf("!       Input1  Input2  Input3  Line_2  Reverse Finish  Inspect Fail   Alarm  "
                  "Green Red  Yellow\n");
    for (const FlexOutput& output : events.outputs)
    {
        ConsolePrintf("%-9s ", output.name.c_str());
        // The closing kFlexEnd fails the range test, so it is not printed and cannot index past
        // the symbols.
        for (int code : output.operators)
            if (code >= 0 && code <= kFlexOrNot)
                ConsolePrintf("%-8s", kOperatorSymbols[code]);
        ConsolePrintf("\n");
    }
}

} // namespace

int read_io_map(const std::string& path, IoMap& map, bool verbose)
{
    // Cleared before the open, so a missing file leaves an empty map rather than the old one.
    for (IoEntry& entry : map)
        entry = IoEntry{};
    std::ifstream file(kyv::paths::ToNative(path));
    if (!file)
        return -1;
    std::string line;
    while (ReadLine(file, line, kMapLineLimit))
    {
        // Lets "O" and "LOW" pass the letter tests below. Names are stored in lower case, so
        // lookups must use that too.
        line = Lower(line);
        if (IsComment(line))
            continue;
        std::istringstream words(line);
        std::string name;
        int index = -1;
        std::string kind;
        std::string polarity;
        if (!(words >> name >> index >> kind))
            continue;
        // The fourth word is optional, and without it the entry is active high. "Red 17 out low"
        // gives entry 17 the name red, kind 'o' and activeLow true.
        words >> polarity;
        if ((kind[0] != 'i' && kind[0] != 'o') || index < 0 || index >= kOptoBits)
            continue;
        if (name.size() > kOptoNameLimit)
        {
            log_printf("opto_new.cfg: the name %s is longer than %zu characters: line skipped",
                       name.c_str(), kOptoNameLimit);
            continue;
        }
        // A later line with the same index replaces the earlier one.
        IoEntry& entry = map[static_cast<std::size_t>(index)];
        entry.name = name;
        entry.kind = kind[0];
        entry.activeLow = !polarity.empty() && polarity[0] == 'l';
        log_printf("Loading %-20s to %2d for %d", name.c_str(), index, entry.activeLow ? 1 : 0);
        if (verbose)
            ConsolePrintf("Loading %-20s to %2d for %d\n", name.c_str(), index,
                          entry.activeLow ? 1 : 0);
    }
    // The size of the map, not the number of accepted lines.
    return kOptoBits;
}

int read_flex_file(const std::string& path, FlexEvents& events, bool print)
{
    events = FlexEvents{};
    std::ifstream file(kyv::paths::ToNative(path));
    if (!file)
        return -1;
    std::string line;
    while (ReadLine(file, line, kFlexLineLimit))
    {
        if (IsComment(line) || line.size() + 1 <= kShortFlexLine)
            continue;
        std::istringstream words(line);
        FlexOutput output;
        if (!(words >> output.name))
            continue;
        if (output.name.size() > kFlexNameLimit)
        {
            log_printf("flex_events.txt: the output name %s is longer than %zu characters: "
                       "line skipped",
                       output.name.c_str(), kFlexNameLimit);
            continue;
        }
        if (static_cast<int>(events.outputs.size()) >= kFlexOutputLimit)
        {
            log_printf("flex_events.txt: more than %d outputs: %s skipped", kFlexOutputLimit,
                       output.name.c_str());
            continue;
        }
        std::string word;
        while (words >> word)
        {
            if (static_cast<int>(output.operators.size()) >= kFlexInputs)
            {
                log_printf("flex_events.txt: %s has operators beyond input %d: they are skipped",
                           output.name.c_str(), kFlexInputs - 1);
                break;
            }
            output.operators.push_back(OperatorCode(word));
        }
        // Counted before kFlexEnd is added, so the end mark is not taken for an operator.
        events.maxOperators =
            std::max(events.maxOperators, static_cast<int>(output.operators.size()));
        output.operators.push_back(kFlexEnd);
        events.outputs.push_back(std::move(output));
    }
    ConsolePrintf("Flexible Events: Max Output = %d, Inp_max = %d\n",
                  static_cast<int>(events.outputs.size()), events.maxOperators);
    if (print)
        PrintFlexTable(events);
    return static_cast<int>(events.outputs.size());
}

// Works each row from left to right without precedence, operator j acting on bit j of the word.
// With "= | &!" the word 2 gives 0, then 1, then 1, which sets the output; the word 6 ends with 1
// & !1 = 0.
int map_output_word(const FlexEvents& events, int word)
{
    if (events.outputs.empty())
        return word & 0xfff0;
    int mapped = 0;
    const int outputs = std::min(static_cast<int>(events.outputs.size()), kFlexInputs);
    for (int i = 0; i < outputs; ++i)
    {
        const std::vector<int>& operators = events.outputs[static_cast<std::size_t>(i)].operators;
        // Starts at 0, so a row of nothing but & and &! stays 0.
        int value = 0;
        for (int j = 0; j < events.maxOperators && j < static_cast<int>(operators.size()); ++j)
        {
            const int input = (word >> j) & 1;
            switch (operators[static_cast<std::size_t>(j)])
            {
            case kFlexSet:
                value = input;
                break;
            case kFlexSetNot:
                value = !input;
                break;
            case kFlexAnd:
                value &= input;
                break;
            case kFlexAndNot:
                value &= !input;
                break;
            case kFlexOr:
                value |= input;
                break;
            case kFlexOrNot:
                value |= !input;
                break;
            // A row shorter than maxOperators meets its kFlexEnd here, which leaves the value as
            // it is, like kFlexIgnore.
            default:
                break;
            }
        }
        if (value)
            mapped |= 1 << i;
    }
    return mapped;
}
