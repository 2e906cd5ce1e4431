#pragma once
// The one writer under the engine's text outputs. LogMessage, log_printf,
// ConsolePrintf, legacy_output and TraceInspectionUnit keep their names and
// line formats, but each formats its message with FormatLogText, and each
// log file (the general log, the older code's log, the inspection-unit trace,
// the device logs of CFileLog) is written through a LogFileWriter. Nothing of
// it writes to the terminal: the engine runs without one.

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

// No limit on a formatted text.
inline constexpr std::size_t kWholeLogText = std::numeric_limits<std::size_t>::max();

// A printf-style message as text, cut after `room` characters. The text is
// only ever data from here on (a '%' in it is no format). A null format or a
// format the C library refuses gives an empty text.
std::string FormatLogText(std::size_t room, const char* format, va_list arguments);
// FormatLogText of the arguments given here, without a limit.
std::string FormatText(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Appends to one log file. Not locked: each owner serialises its writers with
// its own lock, which also covers the rules it keeps around a write (size
// limits, error lines).
class LogFileWriter
{
public:
    enum class Mode
    {
        Append,   // keeps the content, creates a missing file
        Truncate, // starts empty
    };

    LogFileWriter() = default;
    ~LogFileWriter();
    LogFileWriter(const LogFileWriter&) = delete;
    LogFileWriter& operator=(const LogFileWriter&) = delete;

    // Opens a native path (closing a file open before); false when it cannot
    // be opened.
    bool Open(const std::filesystem::path& file, Mode mode);
    bool IsOpen() const { return m_file != nullptr; }
    // False when no file was open.
    bool Close();

    // Appends text as it stands; false when no file is open or not all of it
    // was taken.
    bool Write(std::string_view text);
    // Hands what is buffered to the system; false when no file is open or
    // the system refused it.
    bool Flush();
    // Flush, then waits until the file is on disk.
    bool Sync();

    // Bytes in the file: its size when opened plus what was taken since.
    std::uint64_t Size() const { return m_size; }
    // The size the system reports for the open file; nothing when none is open.
    std::optional<std::uint64_t> SizeOnDisk() const;

private:
    std::FILE* m_file = nullptr;
    std::uint64_t m_size = 0;
};
