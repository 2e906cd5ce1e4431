/*
 * Implements two kinds of text log: a size-limited file that stamps each message itself, and an
 * output stream whose buffer puts the time before the first character after a flush. CFileLog does
 * its work under its own mutex and closes itself once the file has grown past its limit. The
 * inspection-unit trace goes through one global stream under a lock shared by its writers, and
 * falls back to the in-memory history while that stream is not usable.
 */
#include "engine/frame/log/FileLog.h"

#include "engine/frame/log/Log.h"
#include "platform/paths/Paths.h"

#include <iomanip>
#include <sstream>
#include <string>

namespace
{

const char kTooLarge[] = "Log File too Large, Closing Log";

std::string TimeNow()
{
    std::string time;
    CLog::TimeText(time);
    return time;
}

std::string DateNow()
{
    std::string date;
    CLog::DateText(date);
    return date;
}

} // namespace

LogStream theInspectionUnitLog;

// ---------------------------------------------------------------- CFileLog

CFileLog::~CFileLog()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    CloseLocked();
}

// Flushes even when the write failed, and reports success only if both worked.
bool CFileLog::WriteText(const std::string& text)
{
    const bool ok = m_file.Write(text);
    return m_file.Flush() && ok;
}

// A size that cannot be read counts as 0, so it does not close the log. A file of exactly the
// maximum size is still accepted.
bool CFileLog::TooLarge()
{
    return m_file.SizeOnDisk().value_or(0) > m_maximumSize;
}

bool CFileLog::Open(const std::string& path, std::uint64_t maximumSize, bool append)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_open)
        return false;
    m_maximumSize = maximumSize;
    if (!m_file.Open(kyv::paths::ToNative(path),
                     append ? LogFileWriter::Mode::Append : LogFileWriter::Mode::Truncate))
        return false;
    WriteText("\r\n" + TimeNow() + " Log Opened (" + DateNow() + ") \r\n");
    // Must be set before the size check, because CloseLocked does nothing while m_open is false
    // and the file would stay open.
    m_open = true;
    if (TooLarge())
    {
        WriteText(kTooLarge);
        CloseLocked();
        return false;
    }
    return true;
}

bool CFileLog::Write(const std::string& text, bool isError)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_open)
        return false;
    // The size is asked for only when the count is a multiple of 20: at 40 it is checked, from 41
    // to 59 it is not. The file can therefore pass its limit by the lines written in between.
    if (m_lineCount % 20 == 0 && TooLarge())
    {
        WriteText(kTooLarge);
        CloseLocked();
        return false;
    }
    ++m_lineCount;
    std::string line;
    // An empty line separates runs of errors from runs of information. The flag starts as false,
    // so a first message gets the empty line only when it is an error.
    if (isError != m_lastWasError)
    {
        line += "\r\n";
        m_lastWasError = isError;
    }
    // EscapeControls works in place, hence the copy of the caller's text.
    std::string escaped = text;
    EscapeControls(escaped);
    line += TimeNow() + " " + escaped + (isError ? " [Error]" : " [Info]") + "\r\n";
    WriteText(line);
    return true;
}

bool CFileLog::Close()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return CloseLocked();
}

// The caller holds m_mutex. Open and Write use this and not Close, which would lock the same
// non-recursive mutex again.
bool CFileLog::CloseLocked()
{
    if (!m_open)
        return false;
    WriteText("\r\n" + TimeNow() + " log Closed (" + DateNow() + ")");
    m_file.Close();
    m_open = false;
    return true;
}

// ------------------------------------------------------------ LogStreamBuf

LogStreamBuf* LogStreamBuf::open(const std::filesystem::path& file, std::ios_base::openmode mode)
{
    if (m_file.IsOpen())
        return nullptr;
    const bool append = (mode & std::ios_base::app) != 0;
    return m_file.Open(file, append ? LogFileWriter::Mode::Append : LogFileWriter::Mode::Truncate)
               ? this
               : nullptr;
}

LogStreamBuf* LogStreamBuf::close()
{
    m_atLineStart = false;
    return m_file.Close() ? this : nullptr;
}

// The flag is cleared before the time is written, so one flush leads to at most one stamp.
bool LogStreamBuf::StampIfAtLineStart()
{
    if (!m_atLineStart)
        return true;
    m_atLineStart = false;
    return m_file.Write(CLog::FormatNow("%H:%M:%S "));
}

// No put area is ever set, so single characters arrive here one by one and go straight to m_file.
// An eof argument carries no character and is answered with success.
LogStreamBuf::int_type LogStreamBuf::overflow(int_type c)
{
    if (traits_type::eq_int_type(c, traits_type::eof()))
        return traits_type::not_eof(c);
    const char character = traits_type::to_char_type(c);
    if (!m_file.IsOpen() || !StampIfAtLineStart() || !m_file.Write({&character, 1}))
        return traits_type::eof();
    return c;
}

// The time can only go before the block as a whole; line breaks inside it start no new stamp.
std::streamsize LogStreamBuf::xsputn(const char* s, std::streamsize count)
{
    if (count <= 0)
        return 0;
    if (!m_file.IsOpen() || !StampIfAtLineStart())
        return 0;
    return m_file.Write({s, static_cast<std::size_t>(count)}) ? count : 0;
}

// Only a flush asks for the next stamp. After "a" and std::endl the next text gets the time; after
// "a\n" it does not.
int LogStreamBuf::sync()
{
    m_atLineStart = true;
    return m_file.Flush() ? 0 : -1;
}

// --------------------------------------------------------------- LogStream

LogStream::LogStream() : std::ostream(nullptr)
{
    // The base class is constructed before m_buffer exists, so it starts with no buffer and gets
    // it here. rdbuf also clears the error state that a null buffer causes.
    rdbuf(&m_buffer);
}

void LogStream::open(const std::filesystem::path& file, std::ios_base::openmode mode)
{
    if (m_buffer.open(file, mode))
        clear();
    else
        setstate(std::ios_base::failbit);
}

void LogStream::close()
{
    if (!m_buffer.close())
        setstate(std::ios_base::failbit);
}

// Writes its own time, so callers clear the pending stamp first; otherwise a second one could
// appear. The final flush makes the next text start with a time.
void LogStream::WriteBlock(const char* what, bool newlineAfterLastStars)
{
    const std::string stars(80, '*');
    *this << CLog::FormatNow("%H:%M:%S ") << what << " (" << CLog::FormatNow("%d-%m-%Y") << ")\n"
          << stars;
    if (newlineAfterLastStars)
        *this << '\n';
    flush();
}

void LogStream::Open()
{
    m_buffer.SetAtLineStart(false);
    *this << '\n' << std::string(80, '*') << '\n';
    WriteBlock("Log Opened", true);
}

void LogStream::Close()
{
    m_buffer.SetAtLineStart(false);
    *this << std::string(80, '*') << '\n';
    // The last row of stars stays without a line end; the line break that Open writes first ends
    // it when a new session follows.
    WriteBlock("Log Closed", false);
}

// ------------------------------------------------- inspection-unit trace

namespace
{

std::mutex& InspectionUnitTraceMutex()
{
    static std::mutex mutex;
    return mutex;
}

} // namespace

void TraceInspectionUnitLines(std::initializer_list<std::string> lines, bool isError)
{
    std::lock_guard<std::mutex> lock(InspectionUnitTraceMutex());
    // Decided once under the lock, so the lines of one call all take the same route.
    const bool logUsable = theInspectionUnitLog.is_open() && theInspectionUnitLog.good();
    for (const std::string& line : lines)
    {
        // The stream gets its error mark from LogErrorEndl, while the history takes plain strings
        // and needs the mark added here. Both manipulators flush, which gives the following line
        // its time.
        if (logUsable)
            theInspectionUnitLog << line << (isError ? LogErrorEndl : LogEndl);
        else
            AppendLogHistory(isError ? line + kLogErrorMark : line);
    }
}

// "Lift" is filled up to 20 characters before the blank; a longer source is not cut and pushes the
// text to the right. A null source leaves the field blank.
std::string InspectionUnitTraceLine(const char* source, const std::string& text)
{
    std::ostringstream line;
    line << std::left << std::setw(20) << (source ? source : "") << ' ' << text;
    return line.str();
}

void TraceInspectionUnit(const char* source, const std::string& text, bool isError)
{
    TraceInspectionUnitLines({InspectionUnitTraceLine(source, text)}, isError);
}
