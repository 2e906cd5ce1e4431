#pragma once
// The engine object on the session bus: the object at /KT4 with every
// interface of the type library, the session members, the well-known names
// "Veskor.KT4" and "Kyv.KT4", and the clients it serves, counted by their
// bus connections. A client counts from its first call until its connection
// closes (it quits, or its process dies); each one holds a lock of the server
// module. The IEventSet signals go out through a sink advised on the object.

#include "engine/comobject/ComKT4.h"
#include "engine/comobject/ServerModule.h"
#include "platform/bus/CallPool.h"
#include "platform/bus/CallRouter.h"

#include <sdbus-c++/sdbus-c++.h>

#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <sys/types.h>

class EngineServer
{
public:
    EngineServer(CComKT4& object, ServerModule& module);
    ~EngineServer();
    EngineServer(const EngineServer&) = delete;
    EngineServer& operator=(const EngineServer&) = delete;

    // Connects (to the session bus unless a connection is given), registers
    // the object and takes the names; false with the reason on failure.
    bool Start(std::string* problem, std::unique_ptr<sdbus::IConnection> connection = nullptr);

    // Revokes the object: gives up the names, unregisters the object and the
    // event sink, and stops the bus thread. Calls still running finish on
    // their own threads.
    void Revoke();

    // Waits up to `limit` for running calls to end; false when some still run.
    bool FinishCalls(std::chrono::milliseconds limit);

    // Sends one operator console line to every client.
    void SendConsoleLine(const std::string& line);

    std::size_t ClientCount() const;

private:
    void OnCaller(const std::string& sender);
    void OnNameOwnerChanged(sdbus::Message& signal);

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
    bool revoked_ = false;
};
