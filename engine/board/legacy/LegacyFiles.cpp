/*
 * Does the file work of the older board code on paths in its own notation. Each function that
 * touches a file passes its path through Native first, so callers never convert paths themselves.
 * Failures come back as false or nullopt, and the error codes are dropped, so a caller cannot
 * learn the cause. IsPlainRelative checks only the text and is not called by the others; a caller
 * that needs the check must make it first.
 */
#include "engine/board/legacy/LegacyFiles.h"

#include "platform/com/Text.h"
#include "platform/paths/Files.h"
#include "platform/paths/Paths.h"

#include <fstream>
#include <system_error>

namespace legacy_files
{

std::filesystem::path Native(std::string_view olderPath)
{
    return kyv::paths::ToNative(olderPath);
}

bool IsPlainRelative(std::string_view path)
{
    // A colon anywhere rules the path out, not just after a drive letter.
    if (path.empty() || path.front() == '/' || path.front() == '\\' ||
        path.find(':') != std::string_view::npos)
        return false;
    std::size_t start = 0;
    while (start <= path.size())
    {
        const std::size_t end = path.find_first_of("/\\", start);
        const std::string_view part =
            path.substr(start, end == std::string_view::npos ? path.npos : end - start);
        // Whole parts are compared, split at both kinds of slash: "cad\..\x" is refused, while
        // "a..b" passes.
        if (part == "..")
            return false;
        if (end == std::string_view::npos)
            break;
        start = end + 1;
    }
    return true;
}

bool Exists(std::string_view olderPath)
{
    std::error_code ec;
    // With the error code a failed lookup gives false instead of an exception. A folder gives
    // false too.
    return std::filesystem::is_regular_file(Native(olderPath), ec);
}

std::optional<std::vector<std::string>> ReadLines(std::string_view olderPath,
                                                  std::size_t maxLineLength, std::size_t* cutLines)
{
    std::ifstream in(Native(olderPath), std::ios::binary);
    if (!in)
        return std::nullopt;
    std::vector<std::string> lines;
    std::string line;
    // One place is left for the old buffers' end mark: a length of 80 keeps 79 bytes. The test for
    // 0 stops the unsigned subtraction from wrapping round; with 0 every line is cut to nothing.
    const std::size_t keep = maxLineLength > 0 ? maxLineLength - 1 : 0;
    std::size_t cut = 0;
    while (std::getline(in, line))
    {
        // Every carriage return before the line end goes: a line read and
        // written back must read the same the next time.
        while (!line.empty() && line.back() == '\r')
            line.pop_back();
        // Engine text is UTF-8: a Latin-1 file's names are converted here.
        line = kyv::com::ToUtf8Text(line);
        // Measured after the conversion, which can lengthen a line: a Latin-1 accented letter
        // grows from one byte to two.
        const std::size_t kept = kyv::com::Utf8PrefixLength(line, keep);
        if (kept < line.size())
        {
            line.resize(kept);
            ++cut;
        }
        lines.push_back(line);
    }
    // Reached only when the file was opened; with nullopt the caller's count keeps its old value.
    if (cutLines != nullptr)
        *cutLines = cut;
    return lines;
}

bool WriteAtomic(std::string_view olderPath, std::string_view contents)
{
    std::error_code ec;
    return kyv::files::WriteFileAtomic(Native(olderPath), contents, ec);
}

bool Append(std::string_view olderPath, std::string_view text)
{
    std::ofstream out(Native(olderPath), std::ios::binary | std::ios::app);
    if (!out)
        return false;
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    // Flushed before the state is tested, because a write that fails only when the buffer is
    // emptied would otherwise go unnoticed.
    return static_cast<bool>(out.flush());
}

bool Remove(std::string_view olderPath)
{
    std::error_code ec;
    // Also false when there was nothing to remove, so false does not prove that the file is still
    // there.
    return std::filesystem::remove(Native(olderPath), ec);
}

bool Rename(std::string_view from, std::string_view to)
{
    std::error_code ec;
    return kyv::files::MoveFile(Native(from), Native(to), ec);
}

bool Copy(std::string_view from, std::string_view to)
{
    std::error_code ec;
    return kyv::files::CopyFile(Native(from), Native(to), false, ec);
}

} // namespace legacy_files
