/*
 * Passes each line to TraceInspectionUnit, whose last argument marks it as an error.
 */
#include "engine/acquisition/UnitLog.h"

#include "engine/frame/log/FileLog.h"

void UnitLogInfo(const char* stem, const std::string& text)
{
    TraceInspectionUnit(stem, text, false);
}

void UnitLogError(const char* stem, const std::string& text)
{
    TraceInspectionUnit(stem, text, true);
}
