/*
 * Keeps a recursive lock as an owner thread id and a depth, both guarded by mutex_; depth 0 means
 * free.
 */
#include "platform/kernel/Mutex.h"

namespace kyv::kernel
{

Mutex::Mutex(bool initiallyOwned)
{
    if (initiallyOwned)
    {
        owner_ = std::this_thread::get_id();
        depth_ = 1;
    }
}

bool Mutex::Lock(Timeout timeout)
{
    return Wait(timeout) == WaitStatus::Signalled;
}

bool Mutex::Unlock()
{
    std::lock_guard lock(mutex_);
    if (depth_ == 0 || owner_ != std::this_thread::get_id())
        return false;
    // After two acquires depth_ is 2: the first Unlock leaves 1 and wakes nobody, the second frees
    // the mutex.
    if (--depth_ > 0)
        return true;
    owner_ = std::thread::id();
    WakeWaiters();
    return true;
}

bool Mutex::IsOwnedByCurrentThread() const
{
    std::lock_guard lock(mutex_);
    return depth_ > 0 && owner_ == std::this_thread::get_id();
}

bool Mutex::TryAcquire()
{
    std::lock_guard lock(mutex_);
    const auto self = std::this_thread::get_id();
    // The owner itself passes and only deepens its hold.
    if (depth_ > 0 && owner_ != self)
        return false;
    owner_ = self;
    ++depth_;
    return true;
}

} // namespace kyv::kernel
