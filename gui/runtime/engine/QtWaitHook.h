#pragma once
// The bus wait of the UI thread: while one of its engine calls is
// outstanding the Qt loop keeps running with user input held back, so engine
// events and the GUI's answers to engine questions get through during the
// call. It tells EngineWork when a call begins and ends to wait, so that
// the handlers' work runs after the call.

#include "platform/bus/WaitHook.h"

class QAbstractEventDispatcher;

namespace gui
{

class QtWaitHook final : public kyv::bus::WaitHook
{
public:
    // Made on the thread whose calls it serves.
    QtWaitHook();
    void Pump() override;
    void Wake() override;
    void CallStarted() override;
    void CallEnded() override;

private:
    QAbstractEventDispatcher* dispatcher_;
};

} // namespace gui
