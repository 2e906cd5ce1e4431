/*
 * Carries engine events and console lines to the UI thread and hands each event to the connected
 * sinks. Entry takes an event on whatever thread calls it, posts it to the hub's QObject and rings
 * the wait hook; the UI thread later runs Deliver, from its event loop or from inside a waiting
 * engine call. Connections are changed and read without a lock, so Connect, Disconnect, Close and
 * Deliver belong on the UI thread.
 */
#include "gui/runtime/engine/EngineObject.h"

#include "Veskor/VeskorEventBases.h"
#include "gui/runtime/engine/ConsoleLists.h"
#include "gui/runtime/engine/QtWaitHook.h"
#include "gui/runtime/errors/ErrorBoundary.h"
#include "gui/runtime/errors/RuntimeError.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <algorithm>

namespace gui
{

EngineObject::EngineObject(EngineInterfaces interfaces, std::shared_ptr<void> keepAlive,
                           std::shared_ptr<EventHub> hub)
    : interfaces_(interfaces), keepAlive_(std::move(keepAlive)), hub_(std::move(hub))
{
}

EngineObject::~EngineObject()
{
    hub_->Disconnect(this);
}

void EngineObject::ConnectEvents(IEventSet* sink, const QString& ownerName)
{
    // Dropping the old connection first leaves the object at most one sink, so connecting again
    // replaces it.
    hub_->Disconnect(this);
    if (sink)
        hub_->Connect(this, sink, ownerName);
}

class EventHub::Entry final : public kyv::bus::forward::IEventSetForwarder
{
public:
    explicit Entry(EventHub& hub) : hub_(hub) {}
    void Forward(std::function<void(::IEventSet&)> event) override
    {
        EventHub* hub = &hub_;
        QMetaObject::invokeMethod(
            &hub_.uiThreadObject_, [hub, event = std::move(event)] { hub->Deliver(event); },
            Qt::QueuedConnection);
        // Rung after posting, so a waiting call that wakes finds the event already queued.
        QtWaitHook::DeliveryPosted();
    }

private:
    EventHub& hub_;
};

EventHub::EventHub() : entry_(std::make_unique<Entry>(*this))
{
    QtWaitHook::AddDeliveryReceiver(uiThreadObject_);
}

EventHub::~EventHub()
{
    QtWaitHook::RemoveDeliveryReceiver(uiThreadObject_);
}

IEventSet& EventHub::Incoming()
{
    return *entry_;
}

void EventHub::IncomingConsoleLine(const QString& line)
{
    QMetaObject::invokeMethod(
        &uiThreadObject_, [line] { ConsoleLists::Append(line); }, Qt::QueuedConnection);
    QtWaitHook::DeliveryPosted();
}

void EventHub::Connect(const EngineObject* object, IEventSet* sink, const QString& ownerName)
{
    connections_.push_back({object, sink, ownerName});
}

void EventHub::Disconnect(const EngineObject* object)
{
    std::erase_if(connections_,
                  [object](const Connection& connection) { return connection.object == object; });
}

void EventHub::Close()
{
    // Objects may keep the hub alive after this, so clearing the connections is not enough: a
    // queued console line goes to ConsoleLists without looking at them.
    QCoreApplication::removePostedEvents(&uiThreadObject_);
    connections_.clear();
}

void EventHub::Deliver(const std::function<void(IEventSet&)>& event)
{
    // A handler may connect or disconnect objects: each delivery checks that
    // its connection still stands.
    const std::vector<Connection> connections = connections_;
    // Walking a copy keeps the loop valid when a handler changes connections_; a sink connected
    // during this event is not in the copy and does not get it.
    for (const Connection& connection : connections)
    {
        const bool standing =
            std::any_of(connections_.begin(), connections_.end(),
                        [&](const Connection& c)
                        { return c.object == connection.object && c.sink == connection.sink; });
        if (!standing)
            continue;
        const QByteArray owner = connection.ownerName.toLatin1();
        // Each sink has its own guard, so an error from one is reported and the rest still get the
        // event.
        RunGuarded(owner.constData(), "EngineEvent", [&] { event(*connection.sink); });
    }
}

namespace
{
EngineConnection* currentConnection = nullptr;
}

EngineConnection& Engine()
{
    if (!currentConnection)
        Raise(kErrServerUnavailable);
    return *currentConnection;
}

void SetEngineConnection(EngineConnection* connection)
{
    currentConnection = connection;
}

} // namespace gui
