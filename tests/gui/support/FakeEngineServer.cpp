#include "FakeEngineServer.h"

#include "Veskor/VeskorServer.h"
#include "platform/bus/BusNames.h"
#include "platform/bus/Session.h"

namespace guitest
{

FakeEngineServer::FakeEngineServer(FakeEngine& engine)
    : engine_(engine), router_(pool_, [](const std::string&) {}),
      connection_(sdbus::createSessionBusConnection())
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
    connection_->requestName(kyv::bus::kEngineServiceName);
}

FakeEngineServer::~FakeEngineServer()
{
    engine_.SetEventTarget(nullptr);
    engine_.SetConsoleTarget({});
    connection_->releaseName(kyv::bus::kEngineServiceName);
    connection_->leaveEventLoop();
    object_->unregister();
    pool_.ShutdownWithin(std::chrono::seconds(5));
}

} // namespace guitest
