#pragma once
// The session members of the engine object beside the type library's
// interfaces: Attach (a client announces itself) and the ConsoleLine signal
// that carries the operator console lines.

#include "platform/bus/CallRouter.h"
#include "platform/bus/ClientLink.h"
#include "platform/com/Bstr.h"

#include <sdbus-c++/sdbus-c++.h>

#include <functional>
#include <memory>

namespace kyv::bus
{

// Server side: registers Attach (answers S_OK) and the ConsoleLine signal.
void RegisterSession(sdbus::IObject& object, CallRouter& router);
// Server side: sends one console line to every client.
void EmitConsoleLine(sdbus::IObject& object, const kyv::com::Bstr& line);

// Client side: calls `onLine` (on the link's bus thread) for every console
// line, until destroyed.
class ConsoleLineSubscription
{
public:
    ConsoleLineSubscription(ClientLink& link, std::function<void(const kyv::com::Bstr&)> onLine);
    ~ConsoleLineSubscription();

private:
    std::unique_ptr<sdbus::IProxy> proxy_;
};

} // namespace kyv::bus
