/*
 * Reaches the engine over a bus service and hands out engine objects backed by proxies. The first
 * successful CreateObject builds the link, the event and console subscriptions and the proxies;
 * later calls reuse them but attach again. Incoming events and console lines go to the hub.
 */
#include "gui/runtime/engine/BusEngine.h"

#include "Veskor/VeskorProxy.h"
#include "gui/runtime/engine/EngineText.h"
#include "gui/runtime/errors/RuntimeError.h"
#include "platform/bus/ClientLink.h"
#include "platform/bus/Session.h"
#include "platform/bus/WaitHook.h"

namespace gui
{

// Makes no link yet, so a bus that cannot be reached shows up in CreateObject.
BusEngineConnection::BusEngineConnection(std::string service)
    : service_(std::move(service)),
      installedHook_(std::make_unique<kyv::bus::ScopedWaitHook>(hook_))
{
}

BusEngineConnection::~BusEngineConnection()
{
    // Subscriptions and proxies were made on the link and are released before it. Engine objects
    // already handed out hold their own shares of link and proxies.
    console_.reset();
    events_.reset();
    proxies_.reset();
    link_.reset();
    installedHook_.reset();
}

std::shared_ptr<EngineObject> BusEngineConnection::CreateObject()
{
    if (!link_)
    {
        try
        {
            auto link = std::make_shared<kyv::bus::ClientLink>(service_);
            // Subscribed before the engine is asked for: no event is missed.
            events_ =
                std::make_unique<kyv::bus::proxy::IEventSetSubscription>(*link, Hub().Incoming());
            // The callback holds a bare pointer, so the hub must outlive the subscription.
            EventHub* hub = &Hub();
            console_ = std::make_unique<kyv::bus::ConsoleLineSubscription>(
                *link, [hub](const kyv::com::Bstr& line)
                { hub->IncomingConsoleLine(FromEngineText(line)); });
            proxies_ = std::make_shared<kyv::bus::proxy::KT4Proxy>(*link);
            // Set last, as the sign that all parts exist: after a failure it is still empty and
            // the next call builds them again.
            link_ = std::move(link);
        }
        catch (const sdbus::Error&)
        {
            console_.reset();
            events_.reset();
            throw EngineError(RPC_E_SERVER_UNAVAILABLE);
        }
    }
    // Starts the engine through the bus when it does not run.
    Check(link_->Attach());
    auto& p = *proxies_;
    // These are bare addresses inside the shared proxy object, valid only while someone holds it.
    const EngineInterfaces interfaces{.kt4 = &p.kt4,
                                      .board = &p.board,
                                      .actionOnFailure = &p.actionOnFailure,
                                      .view = &p.view,
                                      .display = &p.display,
                                      .fiducial = &p.fiducial,
                                      .stage = &p.stage,
                                      .database = &p.database,
                                      .options = &p.options,
                                      .inspect = &p.inspect,
                                      .calibration = &p.calibration,
                                      .algorithm = &p.algorithm,
                                      .colour = &p.colour,
                                      .images = &p.images,
                                      .cad = &p.cad,
                                      .lightingController = &p.lightingController};
    // The object keeps the link and its proxies alive.
    auto keepAlive =
        std::make_shared<std::pair<std::shared_ptr<kyv::bus::ClientLink>,
                                   std::shared_ptr<kyv::bus::proxy::KT4Proxy>>>(link_, proxies_);
    // The pair's second member, the proxies, is released before the link they were made on.
    return MakeObject(interfaces, keepAlive);
}

} // namespace gui
