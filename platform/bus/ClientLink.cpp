#include "platform/bus/ClientLink.h"

#include "platform/bus/BusNames.h"
#include "platform/bus/WaitHook.h"

#include <condition_variable>
#include <cstdint>
#include <limits>
#include <mutex>
#include <optional>

namespace kyv::bus
{

namespace
{

// sd-bus takes the largest time-out as "none".
constexpr std::uint64_t kNoTimeout = std::numeric_limits<std::uint64_t>::max();

struct PendingCall
{
    std::mutex mutex;
    std::condition_variable arrived;
    bool done = false;
    std::optional<sdbus::MethodReply> reply;
    std::optional<sdbus::Error> error;
};

} // namespace

HRESULT HresultFromBusError(const sdbus::Error& error)
{
    static const char* const unavailable[] = {
        "org.freedesktop.DBus.Error.ServiceUnknown",    "org.freedesktop.DBus.Error.NoReply",
        "org.freedesktop.DBus.Error.Disconnected",      "org.freedesktop.DBus.Error.NameHasNoOwner",
        "org.freedesktop.DBus.Error.NoServer",          "org.freedesktop.DBus.Error.UnknownObject",
        "org.freedesktop.DBus.Error.Spawn.ChildExited",
    };
    for (const char* name : unavailable)
    {
        if (error.getName() == name)
            return RPC_E_SERVER_UNAVAILABLE;
    }
    if (error.getName().rfind("org.freedesktop.DBus.Error.Spawn.", 0) == 0)
        return RPC_E_SERVER_UNAVAILABLE;
    return RPC_E_CALL_FAILED;
}

ClientLink::ClientLink(std::string service)
    : ClientLink(sdbus::createSessionBusConnection(), std::move(service))
{
}

ClientLink::ClientLink(std::unique_ptr<sdbus::IConnection> connection, std::string service)
    : connection_(std::move(connection)), service_(std::move(service))
{
    proxy_ = sdbus::createProxy(*connection_, service_, kEngineObjectPath);
    proxy_->finishRegistration();
    connection_->enterEventLoopAsync();
}

ClientLink::~ClientLink()
{
    connection_->leaveEventLoop();
    proxy_.reset();
}

sdbus::MethodCall ClientLink::NewCall(const char* interfaceName, const char* methodName)
{
    return proxy_->createMethodCall(interfaceName, methodName);
}

HRESULT ClientLink::Call(sdbus::MethodCall& call, const Decoder& decode)
{
    auto pending = std::make_shared<PendingCall>();
    WaitHook* hook = ThreadWaitHook();
    try
    {
        proxy_->callMethod(
            call,
            [pending, hook](sdbus::MethodReply& reply, const sdbus::Error* error)
            {
                std::lock_guard lock(pending->mutex);
                if (error)
                    pending->error = *error;
                else
                    pending->reply = reply;
                pending->done = true;
                pending->arrived.notify_all();
                // Woken under the lock: the caller cannot return (and remove
                // its hook) before this is done.
                if (hook)
                    hook->Wake();
            },
            kNoTimeout);
    }
    catch (const sdbus::Error& error)
    {
        return HresultFromBusError(error);
    }

    if (hook)
    {
        for (;;)
        {
            {
                std::lock_guard lock(pending->mutex);
                if (pending->done)
                    break;
            }
            hook->Pump();
        }
    }
    std::unique_lock lock(pending->mutex);
    pending->arrived.wait(lock, [&] { return pending->done; });
    if (pending->error)
        return HresultFromBusError(*pending->error);
    try
    {
        return decode(*pending->reply);
    }
    catch (const sdbus::Error&)
    {
        return RPC_E_CALL_FAILED;
    }
}

HRESULT ClientLink::Attach()
{
    auto call = NewCall(kSessionInterface, kAttachMethod);
    return Call(call,
                [](sdbus::MethodReply& reply)
                {
                    std::int32_t result = 0;
                    reply >> result;
                    return static_cast<HRESULT>(result);
                });
}

std::unique_ptr<sdbus::IProxy> ClientLink::NewObjectProxy()
{
    return sdbus::createProxy(*connection_, service_, kEngineObjectPath);
}

} // namespace kyv::bus
