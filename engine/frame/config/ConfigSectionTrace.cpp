/*
 * Turns messages of the configuration sections into trace lines under one unit name, with a flag
 * that sets errors apart from plain information.
 */
#include "engine/frame/config/ConfigSectionTrace.h"

#include "engine/frame/log/FileLog.h"

namespace
{

const char kTraceSource[] = "XMLConfig";

} // namespace

void WriteConfigTrace(const std::string& text)
{
    TraceInspectionUnit(kTraceSource, text, false);
}

void WriteConfigErrorTrace(const std::string& errorText, const std::string& sectionPath)
{
    TraceInspectionUnitLines(
        {InspectionUnitTraceLine(kTraceSource, errorText), "AT: " + sectionPath}, true);
}
