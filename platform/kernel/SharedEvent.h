#pragma once
// An event that other processes of the same user can open by name: its
// state lives in a POSIX shared-memory segment holding a process-shared mutex
// and condition variable. The segment is removed when the last process that
// has it open closes it.
//
// Object names are any text; the segment name is derived from the name, the
// user id and a hash of the name, so no name can reach outside /dev/shm or
// another user's objects.

#include "platform/kernel/Event.h"
#include "platform/kernel/Waitable.h"

#include <memory>
#include <string>
#include <string_view>

namespace kyv::kernel
{

namespace detail
{
struct SharedEventBlock;
}

class SharedEvent : public Waitable
{
public:
    // Opens the event `name`, creating it with `reset` and `initiallySignalled`
    // when no process has it. Null when the segment cannot be made or mapped.
    // `alreadyExisted` tells whether it was opened rather than created (the
    // given reset mode and state then play no part).
    static std::shared_ptr<SharedEvent> CreateOrOpen(std::string_view name, EventReset reset,
                                                     bool initiallySignalled, bool* alreadyExisted);
    // Opens an existing event; null when none has that name.
    static std::shared_ptr<SharedEvent> OpenExisting(std::string_view name);

    ~SharedEvent() override;

    void Set();
    void Reset();
    bool IsSet() const;
    const std::string& Name() const { return name_; }

    WaitStatus Wait(Timeout timeout = kInfinite) override;

    // The shared-memory name used for an object name (exposed for tests).
    static std::string SegmentName(std::string_view name);

protected:
    bool TryAcquire() override;
    bool SignalledFromOutside() const override { return true; }

private:
    SharedEvent(std::string name, std::string segment, detail::SharedEventBlock* block);
    static std::shared_ptr<SharedEvent> Open(std::string_view name, bool create, EventReset reset,
                                             bool initiallySignalled, bool* alreadyExisted);

    const std::string name_;
    const std::string segment_;
    detail::SharedEventBlock* block_;
};

} // namespace kyv::kernel
