#pragma once
// Events: a manual-reset event stays signalled until reset and releases every
// waiter; an auto-reset event releases one waiter and resets itself.

#include "platform/kernel/Waitable.h"

#include <mutex>

namespace kyv::kernel
{

enum class EventReset
{
    Manual,
    Auto,
};

class Event : public Waitable
{
public:
    explicit Event(EventReset reset, bool initiallySignalled = false);

    void Set();
    void Reset();
    bool IsSet() const;
    EventReset ResetMode() const { return reset_; }

protected:
    bool TryAcquire() override;

private:
    const EventReset reset_;
    mutable std::mutex mutex_;
    bool signalled_;
};

} // namespace kyv::kernel
