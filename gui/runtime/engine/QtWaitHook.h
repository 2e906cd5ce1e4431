#pragma once
// The bus wait of the UI thread. While one of its engine calls is
// outstanding the thread hands out only what the engine sends it - its
// events, console lines and the questions whose answers the engine may wait
// for - and repaints what asked for it. No timer ticks, no user input and no
// other work posted to the thread run meanwhile, so no window's handler is
// entered from inside another handler's (or its own) engine call: a timer
// ticks, and posted work runs, once the outermost call has returned. It tells
// EngineWork when a call begins and ends to wait, so that the event
// handlers' own work runs after the call.

#include "platform/bus/WaitHook.h"

class QObject;

namespace gui
{

class QtWaitHook final : public kyv::bus::WaitHook
{
public:
    void Pump() override;
    void Wake() override;
    void CallStarted() override;
    void CallEnded() override;

    // The objects (on the UI thread) the engine's deliveries are posted to:
    // a waiting call hands out what is posted to them.
    static void AddDeliveryReceiver(QObject& receiver);
    static void RemoveDeliveryReceiver(QObject& receiver);
    // Called on any thread after a delivery was posted: a waiting call wakes
    // to hand it out.
    static void DeliveryPosted();
};

} // namespace gui
