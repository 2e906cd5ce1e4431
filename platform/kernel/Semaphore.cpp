/*
 * Keeps the count under one mutex: TryAcquire takes one without blocking, and Release adds and
 * then wakes waiters while still holding the lock.
 */
#include "platform/kernel/Semaphore.h"

#include <algorithm>

namespace kyv::kernel
{

Semaphore::Semaphore(long initialCount, long maximumCount)
    : maximum_(std::max(1L, maximumCount)),
      count_(std::clamp(initialCount, 0L, std::max(1L, maximumCount)))
{
}

bool Semaphore::Release(long count, long* previousCount)
{
    std::lock_guard lock(mutex_);
    // Compared with the room left, so no sum can overflow: at 8 of 10, releasing 3 fails because 3
    // > 2.
    if (count < 1 || count > maximum_ - count_)
        return false;
    if (previousCount)
        *previousCount = count_;
    count_ += count;
    WakeWaiters();
    return true;
}

long Semaphore::Count() const
{
    std::lock_guard lock(mutex_);
    return count_;
}

bool Semaphore::TryAcquire()
{
    std::lock_guard lock(mutex_);
    if (count_ == 0)
        return false;
    --count_;
    return true;
}

} // namespace kyv::kernel
