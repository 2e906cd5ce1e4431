/*
 * Turns older path texts into native paths, then writes, appends or reads through them. Both
 * writers and ReadText go through ResultPath, so rooting is decided in a single place. The writers
 * make missing folders first; the readers make nothing. ReadLines is ReadText followed by
 * SplitLines, so the byte limit cuts before the line limits do. No state is kept between calls,
 * and failure comes back as false or none.
 */
#include "engine/results/legacy/module/ResultFiles.h"

#include "engine/frame/registry/RootPaths.h"
#include "engine/results/ResultsLog.h"
#include "platform/paths/Files.h"
#include "platform/paths/Paths.h"

#include <cctype>
#include <fstream>
#include <limits>
#include <system_error>

namespace kyv::results
{

namespace
{

// A colon anywhere in the text counts as a drive, not just one at index 1.
bool IsRooted(const std::string& path)
{
    return !path.empty() &&
           (path.front() == '/' || path.front() == '\\' || path.find(':') != std::string::npos);
}

// An error is dropped here; the open or write that follows then fails and gives the caller its
// false.
void MakeParent(const std::filesystem::path& file)
{
    std::error_code error;
    if (file.has_parent_path())
        std::filesystem::create_directories(file.parent_path(), error);
}

} // namespace

std::filesystem::path ResultPath(const std::string& olderPath)
{
    return kyv::paths::ToNative(IsRooted(olderPath) ? olderPath : MakeRootedPath(olderPath));
}

bool WriteWholeFile(const std::string& olderPath, const std::string& content)
{
    const std::filesystem::path file = ResultPath(olderPath);
    MakeParent(file);
    std::error_code error;
    if (kyv::files::WriteFileAtomic(file, content, error))
        return true;
    kResultsLog.Line("WriteWholeFile", "%s not written: %s", olderPath.c_str(),
                     error.message().c_str());
    return false;
}

bool AppendToFile(const std::string& olderPath, const std::string& text)
{
    const std::filesystem::path file = ResultPath(olderPath);
    MakeParent(file);
    std::ofstream stream(file, std::ios::binary | std::ios::app);
    if (!stream)
        return false;
    stream << text;
    // Buffered text may reach the disk only at the flush, so a failed write shows in the state
    // after it.
    return static_cast<bool>(stream.flush());
}

std::vector<std::string> SplitLines(const std::string& text, std::size_t lineRoom,
                                    std::size_t maxLines)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size() && lines.size() < maxLines)
    {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        // The cut comes before the '\r' test: with room 5, "abcde\r" is cut to "abcde", while
        // "abcd\r" fits and loses its '\r' below.
        std::string line = text.substr(start, std::min(end - start, lineRoom));
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(std::move(line));
        // Steps over the '\n', so a closing newline adds no empty line: "a\n\nb\n" gives "a", ""
        // and "b".
        start = end + 1;
    }
    return lines;
}

std::optional<std::string> ReadText(const std::string& olderPath, std::uintmax_t maxBytes)
{
    std::ifstream stream(ResultPath(olderPath), std::ios::binary);
    if (!stream)
        return std::nullopt;
    std::string text;
    char buffer[8192];
    // The last, short block makes read() fail yet still has a gcount, so the count decides, not
    // the stream state. A whole block may overshoot maxBytes, hence the cut below.
    while (text.size() < maxBytes && stream.read(buffer, sizeof buffer).gcount() > 0)
        text.append(buffer, static_cast<std::size_t>(stream.gcount()));
    if (text.size() > maxBytes)
        text.resize(static_cast<std::size_t>(maxBytes));
    return text;
}

std::optional<std::vector<std::string>> ReadLines(const std::string& olderPath,
                                                  std::size_t lineRoom, std::size_t maxLines,
                                                  std::uintmax_t maxBytes)
{
    const std::optional<std::string> text = ReadText(olderPath, maxBytes);
    if (!text)
        return std::nullopt;
    return SplitLines(*text, lineRoom, maxLines);
}

int LeadingInt(const std::string& text)
{
    std::size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+'))
        negative = text[i++] == '-';
    long long value = 0;
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i)
    {
        value = value * 10 + (text[i] - '0');
        // Tested after each digit, so value cannot overflow however long the run of digits is.
        if (value > std::numeric_limits<int>::max())
            return 0;
    }
    return static_cast<int>(negative ? -value : value);
}

} // namespace kyv::results
