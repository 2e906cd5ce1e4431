/*
 * Formats printf-style messages into strings and appends text to one file through the C library's
 * buffered stream. Written bytes may wait in that buffer: Flush passes them to the system, and
 * Sync also waits for the disk.
 */
#include "engine/frame/log/LogWriter.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

std::string FormatLogText(std::size_t room, const char* format, va_list arguments)
{
    if (!format || room == 0)
        return {};
    // Most messages fit a line's room: formatted once, on the stack.
    char line[1024];
    // The first vsnprintf uses up the list it is given, so it gets a copy and `arguments` stays
    // good for a second pass.
    va_list first;
    va_copy(first, arguments);
    const int needed = std::vsnprintf(line, sizeof line, format, first);
    va_end(first);
    if (needed <= 0)
        return {};
    const std::size_t length = std::min(static_cast<std::size_t>(needed), room);
    // Tests the cut length: 5000 characters with room for 100 are served from the stack, while
    // 1024 without a limit need the second pass.
    if (length < sizeof line)
        return std::string(line, length);
    std::string text(static_cast<std::size_t>(needed), '\0');
    std::vsnprintf(text.data(), text.size() + 1, format, arguments);
    text.resize(length);
    return text;
}

std::string FormatText(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    std::string text = FormatLogText(kWholeLogText, format, arguments);
    va_end(arguments);
    return text;
}

LogFileWriter::~LogFileWriter()
{
    Close();
}

bool LogFileWriter::Open(const std::filesystem::path& file, Mode mode)
{
    Close();
    m_file = std::fopen(file.c_str(), mode == Mode::Append ? "abe" : "wbe");
    if (!m_file)
        return false;
    m_size = SizeOnDisk().value_or(0);
    return true;
}

bool LogFileWriter::Close()
{
    if (!m_file)
        return false;
    std::fclose(m_file);
    m_file = nullptr;
    m_size = 0;
    return true;
}

bool LogFileWriter::Write(std::string_view text)
{
    if (!m_file)
        return false;
    const std::size_t taken = std::fwrite(text.data(), 1, text.size(), m_file);
    // Counts a partial write too, so m_size follows what the stream accepted, flushed or not.
    m_size += taken;
    return taken == text.size();
}

bool LogFileWriter::Flush()
{
    return m_file && std::fflush(m_file) == 0;
}

bool LogFileWriter::Sync()
{
    return Flush() && ::fsync(fileno(m_file)) == 0;
}

std::optional<std::uint64_t> LogFileWriter::SizeOnDisk() const
{
    struct stat info
    {
    };
    if (!m_file || ::fstat(fileno(m_file), &info) != 0)
        return std::nullopt;
    return static_cast<std::uint64_t>(info.st_size);
}
