#pragma once
// A FakeEngine served as the engine object on the session bus (a private bus
// in tests): its methods through the generated server dispatch, each call on
// a pool thread; its events as signals; its console lines as the session's
// ConsoleLine signal. The GUI then reaches it through its real proxies.

#include "FakeEngine.h"

#include "platform/bus/CallPool.h"
#include "platform/bus/CallRouter.h"

#include <sdbus-c++/sdbus-c++.h>

#include <memory>

namespace kyv::bus::server
{
class IEventSetEmitter;
}

namespace guitest
{

class FakeEngineServer
{
public:
    // Takes the engine's bus names on the session bus.
    explicit FakeEngineServer(FakeEngine& engine);
    ~FakeEngineServer();

private:
    FakeEngine& engine_;
    kyv::bus::CallPool pool_;
    kyv::bus::CallRouter router_;
    std::unique_ptr<sdbus::IConnection> connection_;
    std::unique_ptr<sdbus::IObject> object_;
    std::unique_ptr<kyv::bus::server::IEventSetEmitter> emitter_;
};

} // namespace guitest
