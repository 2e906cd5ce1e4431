/*
 * Runs a body on its own thread and lets it be stopped or paused only through its ThreadControl.
 * The stop is a manual-reset event and the pause a flag under the mutex; CheckPoint waits on both
 * through one condition variable, so a stop also frees a paused body.
 */
#include "platform/kernel/Thread.h"

namespace kyv::kernel
{

ThreadControl::ThreadControl() : stop_(EventReset::Manual, false) {}

bool ThreadControl::StopRequested() const
{
    return stop_.IsSet();
}

bool ThreadControl::CheckPoint()
{
    std::unique_lock lock(mutex_);
    resumed_.wait(lock, [this] { return !paused_ || stop_.IsSet(); });
    return !stop_.IsSet();
}

bool ThreadControl::SleepFor(Timeout duration)
{
    return stop_.Wait(duration) != WaitStatus::Signalled;
}

void ThreadControl::RequestStop()
{
    stop_.Set();
    // The event is set first, and the lock is then taken so that a CheckPoint between its test and
    // its sleep cannot miss the notification.
    std::lock_guard lock(mutex_);
    resumed_.notify_all();
}

void ThreadControl::Pause()
{
    std::lock_guard lock(mutex_);
    paused_ = true;
}

void ThreadControl::Resume()
{
    std::lock_guard lock(mutex_);
    paused_ = false;
    resumed_.notify_all();
}

bool ThreadControl::Paused() const
{
    std::lock_guard lock(mutex_);
    return paused_;
}

Thread::Thread()
    : control_(std::make_shared<ThreadControl>()),
      finished_(std::make_shared<Event>(EventReset::Manual, false))
{
}

Thread::Thread(Body body) : Thread()
{
    Start(std::move(body));
}

Thread::~Thread()
{
    RequestStop();
    Resume();
    Join();
}

bool Thread::Start(Body body)
{
    if (thread_.joinable())
        return false;
    // The lambda shares ownership of the control and the event, keeping both alive until the body
    // is done.
    thread_ = std::thread(
        [control = control_, finished = finished_, body = std::move(body)]
        {
            body(*control);
            finished->Set();
        });
    return true;
}

void Thread::Join()
{
    if (thread_.joinable() && thread_.get_id() != std::this_thread::get_id())
        thread_.join();
}

} // namespace kyv::kernel
