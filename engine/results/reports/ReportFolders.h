#pragma once
// The folder rules both report writers share: the free-space guard of the
// destination folder and the check of file-name parts that come from outside
// (barcodes, machine names, image names), so that every file stays inside
// the root folder.

#include "engine/results/reports/ReportLog.h"

#include <optional>
#include <string>

// Free space below 2 MB: false ("Less than 2Mb ..." logged). Otherwise (also
// when the free space cannot be read) true when the folder exists or could
// be made with its parents; false when it could not. `folder` is
// Windows-style; `freeMegabytes` is the free space of its volume.
bool CheckReportFolder(const std::string& folder, const ReportProgressLog& log,
                       std::optional<long long> freeMegabytes);

// The free space of the folder's volume in megabytes; nothing when it cannot
// be read.
std::optional<long long> ReadFreeMegabytes(const std::string& folder);

// The part unchanged when it is a safe single name (or empty); otherwise
// with separators, ':' and control characters replaced by "_" and ".."
// broken up, logged.
std::string SafeFileNamePart(const std::string& part, const ReportProgressLog& log);

// "yyyy-mm-dd" and "hh-mm-ss" of the engine's clock now.
std::string ReportDateText();
std::string ReportTimeText();
