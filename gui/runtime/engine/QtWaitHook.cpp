#include "gui/runtime/engine/QtWaitHook.h"

#include "gui/runtime/engine/EngineWork.h"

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

void QtWaitHook::CallStarted()
{
    EngineWork::CallStarted();
}

void QtWaitHook::CallEnded()
{
    EngineWork::CallEnded();
}

} // namespace gui
