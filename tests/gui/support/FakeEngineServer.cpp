/*
 * Puts a FakeEngine on the session bus for as long as this object lives, sending its events and
 * console lines out through the bus object. The engine is held by reference and must outlive the
 * server.
 */
#include "FakeEngineServer.h"

#include "Veskor/VeskorServer.h"
#include "platform/bus/BusNames.h"
#include "platform/bus/Session.h"

namespace guitest
{

FakeEngineServer::FakeEngineServer(FakeEngine& engine)
    : engine_(engine), router_(pool_), connection_(sdbus::createSessionBusConnection())
{
    object_ = sdbus::createObject(*connection_, kyv::bus::kEngineObjectPath);
    kyv::bus::server::RegisterKT4(*object_, router_, engine_);
    kyv::bus::RegisterSession(*object_, router_);
    object_->finishRegistration();
    emitter_ = std::make_unique<kyv::bus::server::IEventSetEmitter>(*object_);
    engine_.SetEventTarget(emitter_.get());
    sdbus::IObject* object = object_.get();
    engine_.SetConsoleTarget(
        [object](const QString& line)
        { kyv::bus::EmitConsoleLine(*object, kyv::com::Bstr(line.toStdString())); });
    connection_->enterEventLoopAsync();
    // Taken last: a client that finds the name meets a fully registered object with its event
    // targets set.
    connection_->requestName(kyv::bus::kEngineServiceName);
}

FakeEngineServer::~FakeEngineServer()
{
    // The engine lives on, so it must drop its pointers to the emitter and the object before they
    // are destroyed.
    engine_.SetEventTarget(nullptr);
    engine_.SetConsoleTarget({});
    // As the engine ends: no new calls, those in flight answered, then the
    // object goes.
    connection_->releaseName(kyv::bus::kEngineServiceName);
    router_.Close();
    pool_.Close();
    pool_.WaitUntilIdle(std::chrono::seconds(5));
    connection_->leaveEventLoop();
    object_->unregister();
    pool_.Shutdown();
}

} // namespace guitest
