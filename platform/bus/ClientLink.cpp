/*
 * Turns asynchronous bus calls into blocking ones that answer an HRESULT. Call sends the message,
 * then waits while the event-loop thread stores the reply or error in a shared PendingCall and
 * signals its arrival. A thread with a wait hook pumps that hook while it waits, and a thread
 * without one sleeps on a condition variable. The decoder then reads the reply on the calling
 * thread, and bus errors are mapped to RPC_E codes.
 */
#include "platform/bus/ClientLink.h"

#include "platform/bus/BusNames.h"
#include "platform/bus/WaitHook.h"

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>

namespace kyv::bus
{

namespace
{

// How much longer than its time-out a call waits for the bus thread to report
// the time-out before it gives up on the bus thread too.
constexpr auto kBusThreadGrace = std::chrono::seconds(5);

// Shared by the waiting caller and the reply handler through a shared_ptr, so a reply that comes
// after the caller gave up still finds valid memory. The mutex guards all the fields, and either
// `reply` or `error` is set before `done` becomes true.
struct PendingCall
{
    std::mutex mutex;
    std::condition_variable arrived;
    bool done = false;
    // The caller has stopped waiting (its hook may be gone).
    bool abandoned = false;
    std::optional<sdbus::MethodReply> reply;
    std::optional<sdbus::Error> error;
};

// Tells the calling thread's hook (when it has one) that a call waits, and
// on every way out that it waits no longer.
class HookedCall
{
public:
    explicit HookedCall(WaitHook* hook) : hook_(hook)
    {
        if (hook_)
            hook_->CallStarted();
    }
    ~HookedCall()
    {
        if (hook_)
            hook_->CallEnded();
    }
    // A copy would report CallEnded twice for one CallStarted.
    HookedCall(const HookedCall&) = delete;
    HookedCall& operator=(const HookedCall&) = delete;

private:
    WaitHook* hook_;
};

bool IsNoReply(const sdbus::Error& error)
{
    return error.getName() == "org.freedesktop.DBus.Error.NoReply" ||
           error.getName() == "org.freedesktop.DBus.Error.Timeout";
}

} // namespace

// Names are compared exactly first, then by the Spawn prefix, so a service that the bus could not
// start counts as unavailable whatever the detailed reason. A name that matches nothing, such as
// org.freedesktop.DBus.Error.UnknownMethod, gives RPC_E_CALL_FAILED.
HRESULT HresultFromBusError(const sdbus::Error& error)
{
    static const char* const unavailable[] = {
        "org.freedesktop.DBus.Error.ServiceUnknown",    "org.freedesktop.DBus.Error.NoReply",
        "org.freedesktop.DBus.Error.Disconnected",      "org.freedesktop.DBus.Error.NameHasNoOwner",
        "org.freedesktop.DBus.Error.NoServer",          "org.freedesktop.DBus.Error.UnknownObject",
        "org.freedesktop.DBus.Error.Spawn.ChildExited", kEndingError,
    };
    for (const char* name : unavailable)
    {
        if (error.getName() == name)
            return RPC_E_SERVER_UNAVAILABLE;
    }
    if (error.getName().rfind("org.freedesktop.DBus.Error.Spawn.", 0) == 0)
        return RPC_E_SERVER_UNAVAILABLE;
    if (error.getName() == kBusyError)
        return RPC_E_SERVERCALL_RETRYLATER;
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
    // The proxy is complete before the event loop starts, so the loop thread does not see it half
    // set up.
    proxy_->finishRegistration();
    connection_->enterEventLoopAsync();
}

ClientLink::~ClientLink()
{
    // The loop is stopped first, so no handler is running on its thread while the proxy is
    // destroyed.
    connection_->leaveEventLoop();
    proxy_.reset();
}

sdbus::MethodCall ClientLink::NewCall(const char* interfaceName, const char* methodName)
{
    return proxy_->createMethodCall(interfaceName, methodName);
}

// Must not be called from a handler on this link's event-loop thread: that thread delivers the
// reply, so the wait could only end by giving up.
HRESULT ClientLink::Call(sdbus::MethodCall& call, const Decoder& decode)
{
    auto pending = std::make_shared<PendingCall>();
    WaitHook* hook = ThreadWaitHook();
    // Declared before the call is sent, so the hook hears CallStarted before the reply handler can
    // wake it.
    const HookedCall bracket(hook);
    const auto timeout = CallTimeout();
    const auto started = std::chrono::steady_clock::now();
    try
    {
        proxy_->callMethod(
            call,
            [pending, hook](sdbus::MethodReply& reply, const sdbus::Error* error)
            {
                // Runs on the event-loop thread; the reply or error is copied because the caller
                // reads it after this handler has returned.
                std::lock_guard lock(pending->mutex);
                if (error)
                    pending->error = *error;
                else
                    pending->reply = reply;
                pending->done = true;
                pending->arrived.notify_all();
                // Woken under the lock: the caller cannot return (and remove
                // its hook) before this is done.
                if (hook && !pending->abandoned)
                    hook->Wake();
            },
            static_cast<std::uint64_t>(
                std::chrono::duration_cast<std::chrono::microseconds>(timeout).count()));
    }
    catch (const sdbus::Error& error)
    {
        return HresultFromBusError(error);
    }

    // The bus thread reports the time-out; should it not, the caller stops
    // waiting a little later on its own.
    const auto giveUp = started + timeout + kBusThreadGrace;
    if (hook)
    {
        for (;;)
        {
            {
                // The lock is held only for the check and released before Pump, since the reply
                // handler needs it to set `done`.
                std::lock_guard lock(pending->mutex);
                if (pending->done)
                    break;
                if (std::chrono::steady_clock::now() > giveUp)
                {
                    pending->abandoned = true;
                    return RPC_E_TIMEOUT;
                }
            }
            hook->Pump();
        }
    }
    // After the hook loop `done` is already true and this returns at once; without a hook the
    // whole wait happens here.
    std::unique_lock lock(pending->mutex);
    if (!pending->arrived.wait_until(lock, giveUp, [&] { return pending->done; }))
    {
        pending->abandoned = true;
        return RPC_E_TIMEOUT;
    }
    if (pending->error)
    {
        // The same error name can mean an expired time-out or a peer that went away, and the
        // elapsed time tells them apart. With the default five minutes, NoReply after 2 seconds
        // gives RPC_E_SERVER_UNAVAILABLE, but after 300 seconds RPC_E_TIMEOUT.
        if (IsNoReply(*pending->error) && std::chrono::steady_clock::now() - started >= timeout)
            return RPC_E_TIMEOUT;
        return HresultFromBusError(*pending->error);
    }
    try
    {
        return decode(*pending->reply);
    }
    catch (const sdbus::Error&)
    {
        return RPC_E_CALL_FAILED;
    }
}

void ClientLink::SetCallTimeout(std::chrono::milliseconds timeout)
{
    // Zero must not get through, because sd-bus takes it as a request for its own default
    // time-out. Call reads the value once at its start, so calls already waiting keep the old one.
    callTimeout_.store(std::max(timeout, std::chrono::milliseconds(1)));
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
    // The proxy uses this link's connection, so it must be destroyed before the link. The caller
    // registers its signal handlers and then calls finishRegistration, which is not done here.
    return sdbus::createProxy(*connection_, service_, kEngineObjectPath);
}

} // namespace kyv::bus
