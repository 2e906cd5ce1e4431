#pragma once
// The engine's text log files besides the general log: CFileLog, a
// size-limited file with one stamped line per message, kept by device and
// service objects; LogStream, the time-stamped trace stream of the newer
// inspection code, with its one instance theInspectionUnitLog.

#include "engine/frame/log/LogFile.h"
#include "engine/frame/log/LogWriter.h"

#include <filesystem>
#include <initializer_list>
#include <mutex>
#include <ostream>
#include <streambuf>
#include <string>

class CFileLog : public CLog
{
public:
    CFileLog() = default;
    ~CFileLog() override;

    // path is a Windows-style path. append keeps an existing file's content.
    bool Open(const std::string& path, std::uint64_t maximumSize, bool append) override;
    bool Write(const std::string& text, bool isError) override;
    bool Close() override;

private:
    bool WriteText(const std::string& text);
    bool CloseLocked();
    bool TooLarge();

    std::mutex m_mutex; // callers on several threads share one log
    LogFileWriter m_file;
    bool m_lastWasError = false;
};

// A file buffer that writes the time ("hh:mm:ss ") before the first character
// that follows each flush. The mode `app` appends to the file; without it the
// file starts empty.
class LogStreamBuf : public std::streambuf
{
public:
    LogStreamBuf* open(const std::filesystem::path& file, std::ios_base::openmode mode);
    LogStreamBuf* close();
    bool is_open() const { return m_file.IsOpen(); }

    void SetAtLineStart(bool atLineStart) { m_atLineStart = atLineStart; }

protected:
    int_type overflow(int_type c) override;
    std::streamsize xsputn(const char* s, std::streamsize count) override;
    int sync() override;

private:
    bool StampIfAtLineStart();

    LogFileWriter m_file;
    bool m_atLineStart = false;
};

class LogStream : public std::ostream
{
public:
    LogStream();

    // The file itself, opened and closed by the owner (native path).
    void open(const std::filesystem::path& file,
              std::ios_base::openmode mode = std::ios_base::out | std::ios_base::app);
    void close();
    bool is_open() const { return m_buffer.is_open(); }

    // Write the opening and closing blocks of a log session.
    void Open();
    void Close();

private:
    void WriteBlock(const char* what, bool newlineAfterLastStars);

    LogStreamBuf m_buffer;
};

extern LogStream theInspectionUnitLog;

// One line of the inspection-unit trace: source left-aligned in a field of 20
// characters, a blank and the text; error lines carry the error marker. While
// theInspectionUnitLog is not open, or its stream has failed, the same line
// goes to the in-memory log history instead. Every writer goes through the
// same lock, so lines from different threads never interleave.
void TraceInspectionUnit(const char* source, const std::string& text, bool isError);

// The line TraceInspectionUnit writes, without the error mark.
std::string InspectionUnitTraceLine(const char* source, const std::string& text);

// Lines written as they stand (no source field), one after the other with no
// other writer's line between them; otherwise as TraceInspectionUnit.
void TraceInspectionUnitLines(std::initializer_list<std::string> lines, bool isError);
