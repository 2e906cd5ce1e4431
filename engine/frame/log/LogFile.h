#pragma once
// Base of the engine's text log files: the state every log file shares and
// the texts that format a line.

#include <cstdint>
#include <string>

class CLog
{
public:
    CLog() = default;
    virtual ~CLog() = default;
    CLog(const CLog&) = delete;
    CLog& operator=(const CLog&) = delete;

    virtual bool Open(const std::string& path, std::uint64_t maximumSize, bool append) = 0;
    virtual bool Write(const std::string& text, bool isError) = 0;
    virtual bool Close() = 0;

    bool IsOpen() const { return m_open; }
    void SetEscapeControls(bool escape) { m_escapeControls = escape; }

    // Local date "dd/mm/yyyy".
    static void DateText(std::string& out);
    // Local time "hh:mm:ss".
    static void TimeText(std::string& out);
    // The local time of the engine's clock, formatted by strftime.
    static std::string FormatNow(const char* strftimeFormat);
    // When escaping is on: line feed -> "<LF>", carriage return -> "<CR>",
    // cancel (24) -> "<CAN>".
    void EscapeControls(std::string& text) const;

protected:
    bool m_open = false;
    bool m_escapeControls = true;
    std::uint64_t m_maximumSize = 0;
    int m_lineCount = 0;
};
