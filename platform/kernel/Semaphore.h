#pragma once
// A counting semaphore: a wait takes one from the count, Release gives back.

#include "platform/kernel/Waitable.h"

#include <mutex>

namespace kyv::kernel
{

class Semaphore : public Waitable
{
public:
    // The initial count is clamped to 0 .. maximumCount; the maximum is at least 1.
    Semaphore(long initialCount, long maximumCount);

    // Adds `count` (at least 1); false, and nothing changed, when the count
    // would pass the maximum. `previousCount` receives the count before.
    bool Release(long count = 1, long* previousCount = nullptr);
    long Count() const;
    long MaximumCount() const { return maximum_; }

protected:
    bool TryAcquire() override;

private:
    const long maximum_;
    mutable std::mutex mutex_;
    long count_;
};

} // namespace kyv::kernel
