#include "gui/runtime/engine/QtWaitHook.h"

#include "gui/runtime/engine/EngineWork.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <vector>

namespace gui
{

namespace
{

// A reply or a delivery has come: the waiting call looks again. A ring that
// comes before the wait makes the next wait return at once.
class Doorbell
{
public:
    void Ring()
    {
        {
            std::lock_guard lock(mutex_);
            rung_ = true;
        }
        ringing_.notify_all();
    }
    // Bounded, so that the caller checks its own deadline now and then even
    // when nothing rings.
    void Wait()
    {
        std::unique_lock lock(mutex_);
        ringing_.wait_for(lock, std::chrono::milliseconds(200), [this] { return rung_; });
        rung_ = false;
    }

private:
    std::mutex mutex_;
    std::condition_variable ringing_;
    bool rung_ = false;
};

Doorbell& TheDoorbell()
{
    static Doorbell doorbell;
    return doorbell;
}

// UI thread only.
std::vector<QObject*>& Receivers()
{
    static std::vector<QObject*> receivers;
    return receivers;
}

} // namespace

void QtWaitHook::Pump()
{
    // A delivery's handler may add or remove receivers.
    const std::vector<QObject*> receivers = Receivers();
    for (QObject* receiver : receivers)
        if (std::find(Receivers().begin(), Receivers().end(), receiver) != Receivers().end())
            QCoreApplication::sendPostedEvents(receiver, QEvent::MetaCall);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
    TheDoorbell().Wait();
}

void QtWaitHook::Wake()
{
    TheDoorbell().Ring();
}

void QtWaitHook::CallStarted()
{
    EngineWork::CallStarted();
}

void QtWaitHook::CallEnded()
{
    EngineWork::CallEnded();
}

void QtWaitHook::AddDeliveryReceiver(QObject& receiver)
{
    Receivers().push_back(&receiver);
}

void QtWaitHook::RemoveDeliveryReceiver(QObject& receiver)
{
    std::erase(Receivers(), &receiver);
}

void QtWaitHook::DeliveryPosted()
{
    TheDoorbell().Ring();
}

} // namespace gui
