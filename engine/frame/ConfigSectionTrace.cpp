/*
 * Writes the trace and error lines of the configuration reader to the inspection unit log, or to
 * the log history while that log cannot take them. Both entry points format their text before
 * taking the shared mutex, then choose the destination while holding it.
 */
#include "engine/frame/ConfigSectionTrace.h"

#include "engine/frame/FileLog.h"
#include "engine/frame/Log.h"

#include <iomanip>
#include <mutex>
#include <sstream>

namespace {

// Sections are read from several threads; their lines must not interleave.
std::mutex& TraceMutex()
{
    // Created on first use, so tracing also works while static objects of other files are being
    // constructed.
    static std::mutex mutex;
    return mutex;
}

std::string UnitLine(const std::string& text)
{
    std::ostringstream line;
    // The name is padded to 20 characters, so the text starts after 21.
    line << std::left << std::setw(20) << "XMLConfig" << ' ' << text;
    return line.str();
}

bool TraceLogUsable()
{
    // An open log whose stream has failed does not count as usable.
    return theInspectionUnitLog.is_open() && theInspectionUnitLog.good();
}

// The text the error marker adds to a line (without its line end).
std::string ErrorMarked(const std::string& line)
{
    std::ostringstream marked;
    marked << line << LogErrorEndl;
    std::string text = marked.str();
    if (!text.empty() && text.back() == '\n')
        text.pop_back();
    return text;
}

} // namespace

void WriteConfigTrace(const std::string& text)
{
    const std::string line = UnitLine(text);
    std::lock_guard<std::mutex> lock(TraceMutex());
    if (TraceLogUsable())
        theInspectionUnitLog << line << LogEndl;
    else
        AppendLogHistory(line);
}

void WriteConfigErrorTrace(const std::string& errorText, const std::string& sectionPath)
{
    const std::string first = UnitLine(errorText);
    const std::string second = "AT: " + sectionPath;
    // One lock covers both lines, so the AT: line directly follows its error.
    std::lock_guard<std::mutex> lock(TraceMutex());
    if (TraceLogUsable()) {
        theInspectionUnitLog << first << LogErrorEndl;
        theInspectionUnitLog << second << LogErrorEndl;
    } else {
        AppendLogHistory(ErrorMarked(first));
        AppendLogHistory(ErrorMarked(second));
    }
}
