#pragma once
// The collection of general-event handlers by event name (letter case
// aside) and the way one event description reaches its handler.

#include "gui/runtime/text/KeyedCollection.h"
#include "gui/startup/events/GeneralEvent.h"

#include <memory>

namespace gui::GeneralEvents
{

using Handlers = KeyedCollection<std::shared_ptr<IGeneralEventHandler>>;

// The GUI's handlers: the AWA handler.
Handlers Initialise();

// Parses the description, lets the handler of its name act and returns the
// event's response; empty when no handler serves it or the handler failed.
QString Dispatch(Handlers& handlers, const QString& eventDetails);

} // namespace gui::GeneralEvents
