/*
 * Turns the correlation search parameters into one line of text and back, and moves that line to
 * and from a file. Loading reads a bounded piece of the file, parses it token by token and hands
 * over the parameters only when the whole line is good. Saving formats the line and replaces the
 * file in one atomic write. The order of the values in the format, the parser and the struct must
 * stay the same.
 */
#include "engine/inspection/legacy/correlation/CorrSearchParms.h"

#include "engine/frame/log/Console.h"
#include "platform/paths/Files.h"
#include "platform/text/WholeNumbers.h"

#include <array>
#include <cstdio>
#include <fstream>
#include <system_error>

namespace
{

// Carriage return counts as blank, so a line ending in CRLF parses too: the cut at '\n' leaves a
// '\r' that merely ends the last number.
bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

// Splits off the next blank-separated token of the line.
std::string_view NextToken(std::string_view& line)
{
    // At the end of the line the token comes back empty, which callers use as the sign that
    // something is missing.
    std::size_t start = 0;
    while (start < line.size() && IsBlank(line[start]))
        ++start;
    std::size_t end = start;
    while (end < line.size() && !IsBlank(line[end]))
        ++end;
    const std::string_view token = line.substr(start, end - start);
    line.remove_prefix(end);
    return token;
}

std::optional<int> ParmNumber(std::string_view token)
{
    const std::optional<int> value = kyv::text::WholeInt(token, kyv::text::PlusSign::Allowed);
    if (!value || *value < 0 || *value > kMaxCorrParmValue)
        return std::nullopt;
    return value;
}

} // namespace

std::string CorrSearchParmsLine(const CorrSearchParms& parms)
{
    // The fixed text takes 43 characters and five 32-bit ints at most 11 each, 98 in all, so the
    // line is not cut.
    char line[160];
    std::snprintf(line, sizeof line, "P trigger %3d jump_x %3d jump_y %3d leap_x %3d leap_y %3d\n",
                  parms.trigger, parms.jump_x, parms.jump_y, parms.leap_x, parms.leap_y);
    return line;
}

std::optional<CorrSearchParms> ParseCorrSearchParms(std::string_view text)
{
    std::string_view line = text.substr(0, text.find('\n'));
    if (line.size() > kMaxCorrParmsLine)
        return std::nullopt;
    if (NextToken(line) != "P")
        return std::nullopt;
    std::array<int, 5> values{};
    for (int& value : values)
    {
        // The word may be anything but must be there; "jumpx 3" reads like "jump_x 3", since
        // position alone decides which parameter a number fills.
        if (NextToken(line).empty())
            return std::nullopt;
        const std::optional<int> number = ParmNumber(NextToken(line));
        if (!number)
            return std::nullopt;
        value = *number;
    }
    return CorrSearchParms{values[0], values[1], values[2], values[3], values[4]};
}

int load_corr_search_parms(CorrSearchParms& parms, const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    if (!in)
    {
        ConsolePrintf("\n Error opening (%s) for reading !\n\a", file.string().c_str());
        return -1;
    }
    // One byte more than the limit is read, so that an overlong first line arrives as 513
    // characters and is refused instead of being cut to something that might parse.
    std::string text(kMaxCorrParmsLine + 1, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<std::size_t>(in.gcount()));
    const std::optional<CorrSearchParms> read = ParseCorrSearchParms(text);
    if (!read)
    {
        ConsolePrintf("\n Error reading (%s): not a search parameter line !\n\a",
                      file.string().c_str());
        return -1;
    }
    parms = *read;
    return 0;
}

int save_corr_search_parms(const CorrSearchParms& parms, const std::filesystem::path& file)
{
    std::error_code error;
    if (!kyv::files::WriteFileAtomic(file, CorrSearchParmsLine(parms), error))
    {
        ConsolePrintf("\n Error opening (%s) for writing !\n\a", file.string().c_str());
        return -1;
    }
    return 0;
}
