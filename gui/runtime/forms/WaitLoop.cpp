#include "gui/runtime/forms/WaitLoop.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>

namespace gui
{

bool WaitUntil(const std::function<bool()>& condition, int boundMs)
{
    const QDeadlineTimer deadline =
        boundMs < 0 ? QDeadlineTimer(QDeadlineTimer::Forever) : QDeadlineTimer(boundMs);
    // Wakes the loop now and then, so that a condition changed by something
    // that posts no event is seen, and the bound is kept.
    QTimer poll;
    poll.setInterval(20);
    poll.start();
    while (!condition())
    {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return true;
}

void DoEvents()
{
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

} // namespace gui
