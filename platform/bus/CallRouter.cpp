#include "platform/bus/CallRouter.h"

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

CallRouter::CallRouter(CallPool& pool, CallerHook onCaller)
    : pool_(pool), onCaller_(std::move(onCaller))
{
}

sdbus::method_callback CallRouter::Route(Body body)
{
    auto shared = std::make_shared<Body>(std::move(body));
    return [this, shared](sdbus::MethodCall call)
    {
        if (onCaller_)
            onCaller_(call.getSender());
        pool_.Post(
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
            });
    };
}

} // namespace kyv::bus
