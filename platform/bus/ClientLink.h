#pragma once
// A client's link to the engine: one session-bus connection with its own
// event-loop thread, and the engine object's proxy. The generated interface
// proxies make their calls through it; signals reach their handlers on the
// link's event-loop thread.
//
// A call waits for its reply at most the link's call time-out (five minutes
// unless set otherwise: some engine operations run for minutes, so a link
// that waits for long requests sets a longer one) and then answers
// RPC_E_TIMEOUT; a client never hangs on an engine that does not answer. A
// call that cannot reach the engine answers RPC_E_SERVER_UNAVAILABLE (also
// when the engine is ending), one the engine has no room for
// RPC_E_SERVERCALL_RETRYLATER; any other failure below the interface answers
// RPC_E_CALL_FAILED.

#include "platform/com/HResult.h"

#include <sdbus-c++/sdbus-c++.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>

namespace kyv::bus
{

inline constexpr std::chrono::milliseconds kDefaultCallTimeout = std::chrono::minutes(5);

class ClientLink
{
public:
    // Reads the reply's values; answers the method's HRESULT.
    using Decoder = std::function<HRESULT(sdbus::MethodReply&)>;

    // Connects to the session bus; throws sdbus::Error when there is none.
    explicit ClientLink(std::string service = "Veskor.KT4");
    ClientLink(std::unique_ptr<sdbus::IConnection> connection, std::string service);
    ~ClientLink();
    ClientLink(const ClientLink&) = delete;
    ClientLink& operator=(const ClientLink&) = delete;

    sdbus::MethodCall NewCall(const char* interfaceName, const char* methodName);
    HRESULT Call(sdbus::MethodCall& call, const Decoder& decode);

    // Announces this client to the engine (starting it through the bus when it
    // does not run yet): the engine keeps running while it is connected.
    HRESULT Attach();

    // A new proxy of the engine object on this link, for a signal subscription.
    std::unique_ptr<sdbus::IProxy> NewObjectProxy();

    // The longest a call of this link waits for its reply (at least 1 ms).
    void SetCallTimeout(std::chrono::milliseconds timeout);
    std::chrono::milliseconds CallTimeout() const { return callTimeout_.load(); }

    sdbus::IConnection& Connection() { return *connection_; }
    const std::string& Service() const { return service_; }

private:
    std::unique_ptr<sdbus::IConnection> connection_;
    std::string service_;
    std::unique_ptr<sdbus::IProxy> proxy_;
    std::atomic<std::chrono::milliseconds> callTimeout_{kDefaultCallTimeout};
};

// The HRESULT for a bus failure.
HRESULT HresultFromBusError(const sdbus::Error& error);

} // namespace kyv::bus
