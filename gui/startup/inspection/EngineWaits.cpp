/*
 * Lets a caller stay in place until the engine has finished a request or reached a state. Each
 * public wait hands a test over shared globals to one bounded loop, which also watches for a
 * stopped machine. A false result has already been traced and shown to the user, so callers only
 * need to give up.
 */
#include "gui/startup/inspection/EngineWaits.h"

#include "Veskor/VeskorTypes.h"
#include "gui/runtime/forms/WaitLoop.h"
#include "gui/runtime/globals/Globals.h"
#include "gui/runtime/services/MessageBoxFlags.h"
#include "gui/runtime/services/Services.h"
#include "gui/runtime/text/Conversions.h"
#include "gui/runtime/text/GuiText.h"
#include "gui/runtime/trace/TraceLog.h"
#include "gui/startup/general/CRegistry.h"

#include <functional>

namespace gui::General
{

namespace
{

constexpr int kDefaultSeconds = 120;
constexpr int kMaxSeconds = 24 * 60 * 60;
constexpr int kStoppedText = 3007;
constexpr int kTimedOutText = 3008;

bool MachineStopped()
{
    return systemState == kyvEmergencyStop || systemState == kyvErrorInMachine;
}

// Waits until done holds; false (after telling the user) when the machine
// stopped first or the bound passed.
bool BoundedWait(const std::function<bool()>& done, const char* what)
{
    bool stopped = false;
    const bool ended = WaitUntil(
        [&]
        {
            // The condition is tested before the stop, so a wait for kyvEmergencyStop itself
            // succeeds.
            if (done())
                return true;
            stopped = MachineStopped();
            return stopped;
        },
        EngineWaitSeconds() * 1000);
    // A stop also ends WaitUntil with true, so the flag is needed to tell it from success.
    if (ended && !stopped)
        return true;
    TraceLog(what, 0,
             stopped ? QStringLiteral("Ended: the machine stopped")
                     : QStringLiteral("Ended: the wait bound passed"));
    Dialogs().StandardBox({TextOrEmpty(stopped ? kStoppedText : kTimedOutText), box::kExclamation,
                           QString(), QString(), 0});
    return false;
}

} // namespace

int EngineWaitSeconds()
{
    const QString text = sharedRegistry().QueryValue(
        HKEY_LOCAL_MACHINE, registryRoot + QStringLiteral("KT-4\\GUISettings"),
        QStringLiteral("EngineWaitSeconds"), QString::number(kDefaultSeconds));
    bool ok = false;
    const int seconds = text.trimmed().toInt(&ok);
    // Text that is no number, 0 and -5 all give 120; 90000 is cut to 86400, which keeps the
    // milliseconds (86,400,000) within a 32-bit int.
    if (!ok || seconds < 1)
        return kDefaultSeconds;
    return seconds > kMaxSeconds ? kMaxSeconds : seconds;
}

bool WaitForAsyncRequest()
{
    return BoundedWait([] { return !asyncRequestPending; }, "General::WaitForAsyncRequest");
}

bool WaitForEngineState(int state)
{
    return BoundedWait([state] { return systemState == state; }, "General::WaitForEngineState");
}

} // namespace gui::General
