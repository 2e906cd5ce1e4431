#include "engine/acquisition/UnitLog.h"

#include "engine/frame/FileLog.h"
#include "engine/frame/Log.h"

#include <iomanip>
#include <mutex>
#include <sstream>

namespace {

// Several threads write; their lines must not interleave.
std::mutex& UnitLogMutex()
{
    static std::mutex mutex;
    return mutex;
}

void WriteUnitLine(const char* stem, const std::string& text, bool isError)
{
    std::ostringstream line;
    line << std::left << std::setw(20) << (stem ? stem : "") << ' ' << text;
    std::lock_guard<std::mutex> lock(UnitLogMutex());
    if (theInspectionUnitLog.is_open() && theInspectionUnitLog.good()) {
        theInspectionUnitLog << line.str();
        if (isError)
            theInspectionUnitLog << LogErrorEndl;
        else
            theInspectionUnitLog << LogEndl;
        return;
    }
    AppendLogHistory(line.str() + (isError ? " [Error]   <--------------" : ""));
}

} // namespace

void UnitLogInfo(const char* stem, const std::string& text)
{
    WriteUnitLine(stem, text, false);
}

void UnitLogError(const char* stem, const std::string& text)
{
    WriteUnitLine(stem, text, true);
}
