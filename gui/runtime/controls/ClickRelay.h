#pragma once
// A click on a control that has no click of its own (a label, a panel): a
// left release on it runs the handler. Owned by the control.

#include <QEvent>
#include <QObject>
#include <QWidget>

#include <functional>
#include <utility>

namespace gui
{

class ClickRelay final : public QObject
{
public:
    ClickRelay(QWidget& control, std::function<void()> handler)
        : QObject(&control), handler_(std::move(handler))
    {
        control.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::MouseButtonRelease)
            handler_();
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> handler_;
};

} // namespace gui
