#pragma once
// Server side of the engine's bus object: hands every incoming call to the
// call pool and answers it from there, so calls run concurrently, as in a
// multithreaded apartment. A call the pool cannot take is answered at once
// with kBusyError; once the router is closed (the engine is ending) every new
// call is answered with kEndingError. No call is left without an answer.

#include "platform/bus/CallPool.h"

#include <sdbus-c++/sdbus-c++.h>

#include <atomic>
#include <functional>
#include <set>
#include <string>

namespace kyv::bus
{

class CallRouter
{
public:
    // Decodes the call, runs it and sends the reply (on a pool thread).
    using Body = std::function<void(sdbus::MethodCall&)>;

    explicit CallRouter(CallPool& pool);

    // The callback to register for one method. A body that throws is
    // answered with a bus error (invalid arguments for an undecodable call).
    sdbus::method_callback Route(Body body);

    // The methods ("Interface.Method") whose calls wait until another
    // caller's call ends what they wait for: they run as CallKind::Waiting.
    // Set before the first Route.
    void SetWaitingMethods(std::set<std::string> methods) { waitingMethods_ = std::move(methods); }

    // From now on every new call is answered with kEndingError.
    void Close() { closed_.store(true); }

private:
    CallKind KindOf(const sdbus::MethodCall& call) const;

    CallPool& pool_;
    std::set<std::string> waitingMethods_;
    std::atomic<bool> closed_{false};
};

} // namespace kyv::bus
