#pragma once
// Objects a thread can wait for, alone or several at once, with a time-out.
//
// A wait on several objects returns the index of the first one (in list
// order) that is signalled, a time-out, or a failure, and takes the signal
// of that one object only: an auto-reset event is reset, a semaphore count
// taken, a mutex owned. Time-outs run on the injectable clock
// (platform/time), so tests of long waits can run fast.

#include <chrono>
#include <cstddef>
#include <initializer_list>
#include <mutex>
#include <span>
#include <vector>

namespace kyv::kernel
{

using Timeout = std::chrono::milliseconds;
// Wait without limit.
inline constexpr Timeout kInfinite{-1};

enum class WaitStatus
{
    Signalled,
    TimedOut,
    Failed,
};

struct WaitResult
{
    WaitStatus status = WaitStatus::Failed;
    // The object that was signalled (only with WaitStatus::Signalled).
    std::size_t index = 0;
};

namespace detail
{
struct Waiter;
struct WaitAccess;
} // namespace detail

class Waitable
{
public:
    virtual ~Waitable();
    Waitable(const Waitable&) = delete;
    Waitable& operator=(const Waitable&) = delete;

    // Waits for this object alone.
    virtual WaitStatus Wait(Timeout timeout = kInfinite);

protected:
    Waitable() = default;

    // Takes the object's signal when it has one (thread-safe).
    virtual bool TryAcquire() = 0;
    // True when the object can be signalled from another process, which
    // cannot wake a waiter here: waits then look at it again every few ms.
    virtual bool SignalledFromOutside() const { return false; }
    // Wakes the threads waiting for this object so they look at it again.
    // Call after a change that may let a wait succeed, under its own lock.
    void WakeWaiters();

private:
    friend struct detail::WaitAccess;
    void AddWaiter(detail::Waiter* waiter);
    void RemoveWaiter(detail::Waiter* waiter);

    std::mutex waitersMutex_;
    std::vector<detail::Waiter*> waiters_;
};

// Waits until one of `objects` is signalled or `timeout` has passed. An
// empty list or a null entry fails.
WaitResult WaitAny(std::span<Waitable* const> objects, Timeout timeout);
WaitResult WaitAny(std::initializer_list<Waitable*> objects, Timeout timeout);

// Waits like WaitAny for `objects` and, beside them, for the file descriptor
// `fd` to be ready for the poll(2) events `pollEvents` (POLLIN, POLLOUT). The
// descriptor counts as index objects.size(), after every object, so an object
// signalled at the same time wins; the list may be empty. A descriptor that
// reports an error or hang-up counts as ready (the caller's read or write
// then tells what happened); an invalid descriptor fails.
WaitResult WaitAnyOrDescriptor(std::span<Waitable* const> objects, int fd, short pollEvents,
                               Timeout timeout);

} // namespace kyv::kernel
