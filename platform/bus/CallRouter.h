#pragma once
// Server side of the engine's bus object: hands every incoming call to the
// call pool and answers it from there, so calls run concurrently, as in a
// multithreaded apartment. The caller's bus name is passed to a hook on the
// bus thread first, before any later message of the bus is looked at, so a
// client is always known before its disconnection can be seen.

#include "platform/bus/CallPool.h"

#include <sdbus-c++/sdbus-c++.h>

#include <functional>
#include <string>

namespace kyv::bus
{

class CallRouter
{
public:
    // Decodes the call, runs it and sends the reply (on a pool thread).
    using Body = std::function<void(sdbus::MethodCall&)>;
    using CallerHook = std::function<void(const std::string& sender)>;

    CallRouter(CallPool& pool, CallerHook onCaller);

    // The callback to register for one method. A body that throws is
    // answered with a bus error (invalid arguments for an undecodable call).
    sdbus::method_callback Route(Body body);

private:
    CallPool& pool_;
    CallerHook onCaller_;
};

} // namespace kyv::bus
