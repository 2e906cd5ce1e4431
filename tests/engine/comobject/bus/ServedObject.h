#pragma once
// A test's implementation object served at /KT4 under a bus name of its own,
// with a client proxy on it: calls made on the proxy go through the generated
// proxies, the bus and the generated dispatch to the implementation.

#include "Veskor/VeskorProxy.h"
#include "Veskor/VeskorServer.h"

#include <sdbus-c++/sdbus-c++.h>

#include <functional>
#include <memory>

class ServedObject
{
public:
    // `registerInterfaces` registers the implementation's interfaces.
    using Registration = std::function<void(sdbus::IObject&, kyv::bus::CallRouter&)>;

    ServedObject(const char* busName, const Registration& registerInterfaces)
    {
        connection_ = sdbus::createSessionBusConnection();
        object_ = sdbus::createObject(*connection_, "/KT4");
        registerInterfaces(*object_, router_);
        object_->finishRegistration();
        connection_->requestName(busName);
        connection_->enterEventLoopAsync();
        link_ = std::make_unique<kyv::bus::ClientLink>(busName);
        remote_ = std::make_unique<kyv::bus::proxy::KT4Proxy>(*link_);
    }
    ~ServedObject()
    {
        remote_.reset();
        link_.reset();
        connection_->leaveEventLoop();
        pool_.Shutdown();
    }
    ServedObject(const ServedObject&) = delete;
    ServedObject& operator=(const ServedObject&) = delete;

    kyv::bus::proxy::KT4Proxy& Remote() { return *remote_; }

private:
    kyv::bus::CallPool pool_;
    kyv::bus::CallRouter router_{pool_};
    std::unique_ptr<sdbus::IConnection> connection_;
    std::unique_ptr<sdbus::IObject> object_;
    std::unique_ptr<kyv::bus::ClientLink> link_;
    std::unique_ptr<kyv::bus::proxy::KT4Proxy> remote_;
};
