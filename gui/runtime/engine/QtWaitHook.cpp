#include "gui/runtime/engine/QtWaitHook.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QThread>

namespace gui
{

QtWaitHook::QtWaitHook() : dispatcher_(QAbstractEventDispatcher::instance(QThread::currentThread()))
{
}

void QtWaitHook::Pump()
{
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents |
                                    QEventLoop::WaitForMoreEvents);
}

void QtWaitHook::Wake()
{
    if (dispatcher_)
        dispatcher_->wakeUp();
}

} // namespace gui
