/*
 * Serialises callers on one process-wide mutex for each object's lifetime, then claims the scan
 * context for the calling thread unless a board runs on another one.
 */
#include "engine/cominterfaces/database/oldercode/OlderRunAccess.h"

#include "engine/frame/log/Log.h"

namespace kyv::cominterfaces
{
namespace
{

std::mutex& OlderRunMutex()
{
    static std::mutex mutex;
    return mutex;
}

} // namespace

OlderRunAccess::OlderRunAccess(const char* caller) : lock_(OlderRunMutex())
{
    ScanContext& context = scan_context();
    if (context.ScanRunning() && !context.OnScanThread())
    {
        LogMessage(caller, "general", LOG_LEVEL_GENERAL, LOG_NEITHER,
                   "refused: a board is being inspected");
        // claim_ stays empty, so Granted() is false, but the lock is held until the object goes.
        return;
    }
    claim_.emplace(context);
}

} // namespace kyv::cominterfaces
