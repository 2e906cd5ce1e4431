/*
 * Writes progress messages to a size-limited log file; if that file cannot be opened, the log
 * object is dropped and Info does nothing.
 */
#include "engine/results/reports/ReportLog.h"

namespace
{
constexpr std::uint64_t kReportLogMaximumSize = 100000;
}

ReportProgressLog::ReportProgressLog(const std::string& logFile)
    : log_(std::make_unique<CFileLog>())
{
    if (!log_->Open(logFile, kReportLogMaximumSize, true))
        log_.reset();
}

void ReportProgressLog::Info(const std::string& text) const
{
    if (log_)
        log_->Write(text, false);
}
