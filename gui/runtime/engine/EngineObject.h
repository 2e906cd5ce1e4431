#pragma once
// An engine object of the GUI: one reference to the engine's one object
// (/KT4), with its sixteen interfaces and the events its owner connected.
// Every object the windows create is such a reference on the one connection;
// the connection's event hub hands each event, on the UI thread, to every
// object that connected a sink (each sink handles the events it wants).
// The hub is shared by the connection and its objects: an object may outlive
// the connection (a window or the session still holding one when the program
// or a test ends) and still disconnects from a hub that lives, though the
// hub delivers nothing more once the connection has gone.

#include "Veskor/VeskorInterfaces.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

namespace gui
{

struct EngineInterfaces
{
    IKT4* kt4 = nullptr;
    IBoard* board = nullptr;
    IActionOnFailure* actionOnFailure = nullptr;
    IView* view = nullptr;
    IDisplay* display = nullptr;
    IFiducial* fiducial = nullptr;
    IStage* stage = nullptr;
    IDatabase* database = nullptr;
    IOptions* options = nullptr;
    IInspect* inspect = nullptr;
    ICalibration* calibration = nullptr;
    IAlgorithm* algorithm = nullptr;
    IColour* colour = nullptr;
    IImages* images = nullptr;
    ICad* cad = nullptr;
    ILightingController* lightingController = nullptr;
};

class EventHub;

class EngineObject
{
public:
    // keepAlive holds what the interfaces belong to for the object's life.
    EngineObject(EngineInterfaces interfaces, std::shared_ptr<void> keepAlive,
                 std::shared_ptr<EventHub> hub);
    ~EngineObject();
    EngineObject(const EngineObject&) = delete;
    EngineObject& operator=(const EngineObject&) = delete;

    IKT4& KT4() const { return *interfaces_.kt4; }
    const EngineInterfaces& Interfaces() const { return interfaces_; }

    // Connects the object's events to sink (null disconnects): from the next
    // event on, the sink's handlers run on the UI thread; an error one of
    // them raises is reported with ownerName.
    void ConnectEvents(IEventSet* sink, const QString& ownerName);

private:
    EngineInterfaces interfaces_;
    std::shared_ptr<void> keepAlive_;
    std::shared_ptr<EventHub> hub_;
};

// The one place where engine events and console lines cross from the bus
// thread (or a test's thread) to the UI thread. It lives on the UI thread.
class EventHub
{
public:
    EventHub();
    ~EventHub();
    EventHub(const EventHub&) = delete;
    EventHub& operator=(const EventHub&) = delete;

    // Called on any thread: queue the event (the console line) for the UI
    // thread, in arrival order.
    IEventSet& Incoming();
    void IncomingConsoleLine(const QString& line);

    void Connect(const EngineObject* object, IEventSet* sink, const QString& ownerName);
    void Disconnect(const EngineObject* object);

    // The connection has gone, and its feeds with it: what is still queued
    // is dropped and every sink disconnected.
    void Close();

private:
    class Entry;
    void Deliver(const std::function<void(IEventSet&)>& event);

    struct Connection
    {
        const EngineObject* object;
        IEventSet* sink;
        QString ownerName;
    };
    QObject uiThreadObject_;
    std::unique_ptr<Entry> entry_;
    std::vector<Connection> connections_;
};

// How the GUI reaches its engine: over the session bus, or a scripted fake
// in tests.
class EngineConnection
{
public:
    virtual ~EngineConnection() { hub_->Close(); }
    // A new engine object; raises the run-time error of the failure (462
    // when the engine cannot be started or reached).
    virtual std::shared_ptr<EngineObject> CreateObject() = 0;
    EventHub& Hub() { return *hub_; }

protected:
    // An object on this connection's hub, which it keeps alive.
    std::shared_ptr<EngineObject> MakeObject(EngineInterfaces interfaces,
                                             std::shared_ptr<void> keepAlive) const
    {
        return std::make_shared<EngineObject>(interfaces, std::move(keepAlive), hub_);
    }

private:
    std::shared_ptr<EventHub> hub_ = std::make_shared<EventHub>();
};

// The connection in use (set by the program or a test; the caller keeps it
// alive while it is set).
EngineConnection& Engine();
void SetEngineConnection(EngineConnection* connection);

} // namespace gui
