#pragma once
// The engine program's serving: runs the server until the server module has
// seen no client for its idle time (counted from the start as well), the
// emergency kill event is set or the bus has gone, then ends it in order:
// `onEnding` runs first (the program gives up its single-instance lock there,
// so that a call that arrives now can start the next engine), then the
// server is closed (see EngineServer::Close).

#include "engine/comobject/EngineServer.h"
#include "engine/comobject/ServerModule.h"
#include "platform/kernel/SharedEvent.h"

#include <chrono>
#include <functional>

enum class ServeEnd
{
    Closed,            // every call answered, the object revoked
    CallsStillRunning, // a call or the release did not end in time
};

// How long the calls still running may take once the engine is ending.
inline constexpr std::chrono::milliseconds kEndingCallLimit{5000};

// `kill` may be null (then only the idle end ends it); it is reset when it
// ends the serving.
ServeEnd ServeUntilEnd(EngineServer& server, ServerModule& module, kyv::kernel::SharedEvent* kill,
                       const std::function<void()>& onEnding,
                       std::chrono::milliseconds callLimit = kEndingCallLimit);
