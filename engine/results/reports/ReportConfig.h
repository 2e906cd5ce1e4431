#pragma once
// The inspection reports' configuration file: where the reports go, which
// locations they list, and the machine name and extra word of their file
// names. Every element is visited in document order, so a later element of
// one name overrides an earlier one.

#include "engine/results/reports/ReportLog.h"

#include <optional>
#include <string>

enum class ReportContents
{
    All = 0,
    Failed = 1,
    Passed = 2,
};

struct ReportConfig
{
    std::string rootFolder;
    ReportContents contents = ReportContents::All;
    std::string machineName;
    std::string extraWord;
};

// "All", "Failed" or "Passed".
const char* ReportContentsText(ReportContents contents);

// Nothing when the file does not exist ("<path> doesn't exist" logged). A
// file that is not well-formed XML (or declares a DTD) reads as an empty
// configuration.
std::optional<ReportConfig> ReadReportConfig(const std::string& configFile,
                                             const ReportProgressLog& log);
