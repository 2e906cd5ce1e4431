/*
 * Keeps an event's signalled flag under one mutex; setting it wakes waiters, and a successful
 * acquire may consume it.
 */
#include "platform/kernel/Event.h"

namespace kyv::kernel
{

Event::Event(EventReset reset, bool initiallySignalled)
    : reset_(reset), signalled_(initiallySignalled)
{
}

void Event::Set()
{
    std::lock_guard lock(mutex_);
    signalled_ = true;
    WakeWaiters();
}

void Event::Reset()
{
    std::lock_guard lock(mutex_);
    signalled_ = false;
}

bool Event::IsSet() const
{
    std::lock_guard lock(mutex_);
    return signalled_;
}

bool Event::TryAcquire()
{
    std::lock_guard lock(mutex_);
    if (!signalled_)
        return false;
    // Test and clear share one lock, so one Set lets at most one acquire through.
    if (reset_ == EventReset::Auto)
        signalled_ = false;
    return true;
}

} // namespace kyv::kernel
