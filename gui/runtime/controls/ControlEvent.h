#pragma once
// One event of a control (a click, a change, an edit): the handler that the
// window connected. An event the program caused (a value set from code) runs
// the handler directly, so an error in it reaches the code that set the
// value; an event the user caused runs it inside the error boundary, named
// after the window and "<control>_<event>", so no error escapes into Qt.

#include "gui/runtime/errors/ErrorBoundary.h"

#include <QByteArray>
#include <QWidget>

#include <functional>
#include <utility>

namespace gui
{

template <class... Args> class ControlEvent
{
public:
    void Connect(std::function<void(Args...)> handler) { handler_ = std::move(handler); }
    bool IsConnected() const { return static_cast<bool>(handler_); }

    void RaiseFromCode(Args... args) const
    {
        if (handler_)
            handler_(std::forward<Args>(args)...);
    }

    void RaiseFromUser(const QWidget& control, const char* event, Args... args) const
    {
        if (!handler_)
            return;
        const QWidget* window = control.window();
        const QByteArray module = (window ? window->objectName() : QString()).toLatin1();
        const QByteArray procedure = control.objectName().toLatin1() + '_' + event;
        RunGuarded(module.constData(), procedure.constData(),
                   [&] { handler_(std::forward<Args>(args)...); });
    }

private:
    std::function<void(Args...)> handler_;
};

} // namespace gui
