/*
 * Runs a callable and keeps exceptions derived from std::exception from leaving it, either
 * reporting or dropping them.
 */
#include "gui/runtime/errors/ErrorBoundary.h"

#include "gui/runtime/errors/RuntimeError.h"
#include "gui/runtime/trace/ErrorHandlers.h"

namespace gui
{

void RunGuarded(const char* module, const char* procedure, const std::function<void()>& body)
{
    try
    {
        body();
    }
    catch (const RuntimeError& error)
    {
        // This handler has to come before the next one: RuntimeError derives from std::exception
        // and would lose its own number there.
        General::KyvErrorHandler(error, QString::fromLatin1(module),
                                 QString::fromLatin1(procedure));
    }
    catch (const std::exception& error)
    {
        // A plain exception has no run-time number, so it is reported as 0 with its what() text.
        General::KyvErrorHandler(RuntimeError(0, QString::fromLocal8Bit(error.what())),
                                 QString::fromLatin1(module), QString::fromLatin1(procedure));
    }
}

void SkipOnError(const std::function<void()>& step)
{
    try
    {
        step();
    }
    catch (const std::exception&)
    {
        // Skipped, as the procedure's error style asks.
    }
}

} // namespace gui
