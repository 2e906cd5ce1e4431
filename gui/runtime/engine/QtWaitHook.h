#pragma once
// The bus wait of the UI thread: while one of its engine calls is
// outstanding the Qt loop keeps running with user input held back, so engine
// events and the GUI's answers to engine questions get through during the
// call.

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

private:
    QAbstractEventDispatcher* dispatcher_;
};

} // namespace gui
