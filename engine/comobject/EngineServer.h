#pragma once
// The engine object on the session bus: the object at /KT4 with every
// interface of the type library, the session members, the well-known names
// "Veskor.KT4" and "Kyv.KT4", and the clients it serves, counted by their
// bus connections. A client counts from its first message of any kind
// (Introspect and Ping too) until its connection closes (it quits, or its
// process dies); each one holds a lock of the server module. The IEventSet
// signals go out through a sink advised on the object.

#include "engine/comobject/ComKT4.h"
#include "engine/comobject/ServerModule.h"
#include "platform/bus/CallPool.h"
#include "platform/bus/CallRouter.h"
#include "platform/kernel/Event.h"

#include <sdbus-c++/sdbus-c++.h>

#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <shared_mutex>
#include <string>
#include <sys/types.h>
#include <thread>

class EngineServer
{
public:
    // No limit for Close: wait as long as calls take.
    static constexpr std::chrono::milliseconds kNoLimit = std::chrono::milliseconds::max();

    EngineServer(CComKT4& object, ServerModule& module, kyv::bus::CallPoolLimits limits = {});
    // Closes without a limit.
    ~EngineServer();
    EngineServer(const EngineServer&) = delete;
    EngineServer& operator=(const EngineServer&) = delete;

    // Connects (to the session bus unless a connection is given), registers
    // the object and takes the names, then starts serving; false with the
    // reason on failure. The names are taken before any message is read, so
    // the call that activated the engine is served like any other.
    bool Start(std::string* problem, std::unique_ptr<sdbus::IConnection> connection = nullptr);

    // Ends serving, in this order: gives up the names (a call by name from
    // now on starts the next engine), answers every later call with
    // kEndingError, ends the engine object's requests (releasing it) so that
    // calls waiting for them return, waits for the calls still running, and
    // only then revokes the object and stops the bus thread. False when a
    // call or the release did not end within `limit`: the object then stays
    // registered, and the process must end without destroying it.
    bool Close(std::chrono::milliseconds limit);

    // Sends one operator console line to every client.
    void SendConsoleLine(const std::string& line);

    std::size_t ClientCount() const;
    // Set when the bus connection has failed (the bus daemon went away): no
    // client can reach the engine any more, so the serving ends.
    kyv::kernel::Event& BusLost() { return busLost_; }
    // Threads of the call pool now.
    std::size_t CallThreadCount() const { return pool_.ThreadCount(); }

private:
    void OnMessage(sdbus::Message& message);
    void OnCaller(const std::string& sender);
    void OnNameOwnerChanged(sdbus::Message& signal);
    void ReleaseNames();
    bool ReleaseObject(std::chrono::steady_clock::time_point deadline, bool limited);
    void Revoke();
    // The bus thread: serves the connection until Revoke leaves the loop or
    // the connection fails.
    void ServeBus();

    CComKT4& object_;
    ServerModule& module_;
    kyv::bus::CallPool pool_;
    kyv::bus::CallRouter router_;
    std::unique_ptr<sdbus::IConnection> connection_;
    std::unique_ptr<sdbus::IObject> busObject_;
    std::uint32_t sinkCookie_ = 0;
    mutable std::mutex clientsMutex_;
    std::set<std::string> clients_;
    std::map<std::string, pid_t> guiProcesses_;
    // Guards the bus object against senders while it is revoked.
    std::shared_mutex revokeMutex_;
    bool revoked_ = false;
    bool closing_ = false;
    bool closedCleanly_ = false;
    kyv::kernel::Event busLost_{kyv::kernel::EventReset::Manual};
    std::thread busThread_;
};
