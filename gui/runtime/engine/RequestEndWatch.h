#pragma once
// A window's own connection to the engine's events that hears the end of
// asynchronous requests (EvAsynchRequest with the request id and its
// cause), for as long as the watch lives. The window then waits for the end
// of a request it started without blocking the GUI thread.

#include <QString>

#include <functional>
#include <memory>

namespace gui
{

class EngineObject;

class RequestEndWatch
{
public:
    using Ended = std::function<void(int requestId, int cause)>;
    RequestEndWatch(const QString& ownerName, Ended ended);
    ~RequestEndWatch();
    RequestEndWatch(const RequestEndWatch&) = delete;
    RequestEndWatch& operator=(const RequestEndWatch&) = delete;

private:
    class Sink;
    std::unique_ptr<Sink> sink_;
    std::shared_ptr<EngineObject> connection_;
};

} // namespace gui
