/*
 * Registers the handlers under the names they report and passes each event to the one whose name
 * matches.
 */
#include "gui/startup/events/GeneralEventHandlers.h"

#include "gui/runtime/errors/RuntimeError.h"
#include "gui/startup/events/AWAEventHandler.h"

namespace gui::GeneralEvents
{

Handlers Initialise()
{
    Handlers handlers;
    auto awa = std::make_shared<AWAEventHandler>();
    handlers.Add(awa, awa->Name());
    return handlers;
}

QString Dispatch(Handlers& handlers, const QString& eventDetails)
{
    GeneralEvent ev;
    // The result can be ignored: after a failed parse the name is empty, and Initialise registers
    // no handler under an empty name.
    ev.Create(eventDetails);
    if (!handlers.Contains(ev.Name()))
        return {};
    try
    {
        handlers.Item(ev.Name())->HandleEvent(ev);
    }
    catch (const RuntimeError&)
    {
        return {};
    }
    return ev.Response;
}

} // namespace gui::GeneralEvents
