#pragma once
// A recursive mutex that can be waited for with a time-out, alone or together
// with other objects. The owning thread may take it again; it is free once
// released as often as taken.

#include "platform/kernel/Waitable.h"

#include <mutex>
#include <thread>

namespace kyv::kernel
{

class Mutex : public Waitable
{
public:
    explicit Mutex(bool initiallyOwned = false);

    // Takes the mutex; false when `timeout` passed first.
    bool Lock(Timeout timeout = kInfinite);
    // Gives up one level of ownership; false when the calling thread does
    // not own it.
    bool Unlock();
    bool IsOwnedByCurrentThread() const;

protected:
    bool TryAcquire() override;

private:
    mutable std::mutex mutex_;
    std::thread::id owner_;
    unsigned depth_ = 0;
};

// Takes a Mutex for a scope.
class MutexLock
{
public:
    explicit MutexLock(Mutex& mutex, Timeout timeout = kInfinite)
        : mutex_(mutex), locked_(mutex.Lock(timeout))
    {
    }
    ~MutexLock()
    {
        if (locked_)
            mutex_.Unlock();
    }
    MutexLock(const MutexLock&) = delete;
    MutexLock& operator=(const MutexLock&) = delete;
    bool Locked() const { return locked_; }

private:
    Mutex& mutex_;
    bool locked_;
};

} // namespace kyv::kernel
