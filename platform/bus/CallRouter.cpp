/*
 * Wraps a method body in a callback that checks the closed flag, posts the call to the pool under
 * its sender's name and, when the pool refuses it, answers with an error on the spot. An
 * sdbus::Error or std::exception that leaves the body becomes the error reply, sent from the pool
 * thread.
 */
#include "platform/bus/CallRouter.h"

#include "platform/bus/BusNames.h"

#include <exception>
#include <memory>

namespace kyv::bus
{

namespace
{

void ReplyWithError(const sdbus::MethodCall& call, const sdbus::Error& error)
{
    try
    {
        call.createErrorReply(error).send();
    }
    catch (const sdbus::Error&)
    {
        // The caller has gone; nothing is left to answer.
    }
}

} // namespace

CallRouter::CallRouter(CallPool& pool) : pool_(pool) {}

CallKind CallRouter::KindOf(const sdbus::MethodCall& call) const
{
    if (waitingMethods_.empty())
        return CallKind::Working;
    const std::string method = call.getInterfaceName() + std::string(".") + call.getMemberName();
    return waitingMethods_.count(method) != 0 ? CallKind::Waiting : CallKind::Working;
}

sdbus::method_callback CallRouter::Route(Body body)
{
    // The callback and the tasks it posts share this one Body, so a queued task keeps it alive
    // even after the callback is gone, and concurrent calls run the same object. The callback also
    // holds `this`, so the router must outlive its registration.
    auto shared = std::make_shared<Body>(std::move(body));
    return [this, shared](sdbus::MethodCall call)
    {
        if (closed_.load())
        {
            ReplyWithError(call, sdbus::Error(kEndingError, "the engine is ending"));
            return;
        }
        const bool taken = pool_.Post(
            call.getSender(),
            [shared, call]() mutable
            {
                try
                {
                    (*shared)(call);
                }
                catch (const sdbus::Error& error)
                {
                    ReplyWithError(call, error);
                }
                catch (const std::exception& error)
                {
                    ReplyWithError(call,
                                   sdbus::Error("org.freedesktop.DBus.Error.Failed", error.what()));
                }
            },
            KindOf(call));
        if (!taken)
            ReplyWithError(call, sdbus::Error(kBusyError, "the engine cannot take more calls now"));
    };
}

} // namespace kyv::bus
