#pragma once
// The end of one asynchronous request of the engine, as a window that
// started it waits for it: the engine's EvAsynchRequest for that request's
// id, or a poll that finds no request running at all (then none of this
// window's runs either). The end of another request is not this one's.

#include "gui/runtime/engine/RequestEndWatch.h"
#include "gui/runtime/services/Services.h"

#include <functional>
#include <memory>

namespace gui
{

class RequestWatch
{
public:
    // ownerName names the window in the event hub's error reports.
    RequestWatch(const QString& ownerName, int pollMs, std::function<void()> ended);
    ~RequestWatch();
    RequestWatch(const RequestWatch&) = delete;
    RequestWatch& operator=(const RequestWatch&) = delete;

    // Watches the request (an id of 0 or more).
    void Watch(int requestId);
    // Stops watching; the request runs on.
    void Forget();
    bool Watching() const { return requestId_ >= 0; }
    int RequestId() const { return requestId_; }
    GuiTimer& PollTimer() { return *poll_; }

    // The engine's event, as the hub delivers it on the UI thread.
    void EvAsynchRequest(int requestId);

private:
    void Poll();
    void End();

    QString ownerName_;
    std::function<void()> ended_;
    std::unique_ptr<GuiTimer> poll_;
    std::unique_ptr<RequestEndWatch> requestEnds_;
    int requestId_ = -1;
};

} // namespace gui
