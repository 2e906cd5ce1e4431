#pragma once
// The progress log of the inspection-report and board-layout writers: one
// "[Info]" line per message (the file log marks it) when logging is on,
// nothing otherwise. Shared by
// the report writer (which opens it) and its layout writer; safe to write from
// several threads.

#include "engine/frame/log/FileLog.h"

#include <memory>
#include <string>

class ReportProgressLog
{
public:
    // Logging off: Info writes nothing.
    ReportProgressLog() = default;
    // Opens `logFile` (Windows-style) with a maximum size of 100000 bytes.
    explicit ReportProgressLog(const std::string& logFile);

    bool Logging() const { return log_ != nullptr; }
    void Info(const std::string& text) const;

private:
    std::unique_ptr<CFileLog> log_;
};
