/*
 * Writes the AWA trace lines under one source name and keeps the text of the latest failure. Fail
 * writes its line first and then replaces the stored text, which the get and clear functions reach
 * under the same mutex.
 */
#include "engine/machineio/awa/AWATrace.h"

#include "engine/frame/log/FileLog.h"
#include "engine/machineio/awa/AWAHelper.h"

#include <mutex>

namespace
{

constexpr const char* kSource = "AWAHelper";

struct LastError
{
    std::mutex mutex;
    std::string text;
};

LastError& TheLastAWAError()
{
    // Built on first use, so it does not depend on the order in which other static objects are
    // made.
    static LastError lastError;
    return lastError;
}

} // namespace

const std::string& GetLastAWAError()
{
    // One procedure at a time writes it; the reference is read after it.
    LastError& last = TheLastAWAError();
    std::lock_guard lock(last.mutex);
    return last.text;
}

void ClearLastAWAError()
{
    LastError& last = TheLastAWAError();
    std::lock_guard lock(last.mutex);
    last.text.clear();
}

namespace awa
{

void Info(const std::string& text)
{
    TraceInspectionUnit(kSource, text, false);
}

void Error(const std::string& text)
{
    TraceInspectionUnit(kSource, text, true);
}

void Fail(const std::string& text)
{
    Error(text);
    LastError& last = TheLastAWAError();
    std::lock_guard lock(last.mutex);
    last.text = text;
}

} // namespace awa
