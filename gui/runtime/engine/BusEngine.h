#pragma once
// The GUI's engine over the session bus: one client link (made when the
// first engine object is created, which starts the engine through the bus
// when it does not run), the proxies of the engine object's interfaces, the
// subscriptions to its events and console lines, and the UI thread's bus
// wait. Every engine object the GUI creates is a reference on this link.

#include "gui/runtime/engine/EngineObject.h"
#include "gui/runtime/engine/QtWaitHook.h"

#include <memory>
#include <string>

namespace kyv::bus
{
class ClientLink;
class ConsoleLineSubscription;
class ScopedWaitHook;
namespace proxy
{
struct KT4Proxy;
class IEventSetSubscription;
} // namespace proxy
} // namespace kyv::bus

namespace gui
{

class BusEngineConnection final : public EngineConnection
{
public:
    // Made on the UI thread; `service` is the engine's bus name.
    explicit BusEngineConnection(std::string service = "Veskor.KT4");
    ~BusEngineConnection() override;

    std::shared_ptr<EngineObject> CreateObject() override;

private:
    std::string service_;
    QtWaitHook hook_;
    std::unique_ptr<kyv::bus::ScopedWaitHook> installedHook_;
    std::shared_ptr<kyv::bus::ClientLink> link_;
    std::shared_ptr<kyv::bus::proxy::KT4Proxy> proxies_;
    std::unique_ptr<kyv::bus::proxy::IEventSetSubscription> events_;
    std::unique_ptr<kyv::bus::ConsoleLineSubscription> console_;
};

} // namespace gui
