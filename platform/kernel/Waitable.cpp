#include "platform/kernel/Waitable.h"

#include "platform/time/Clock.h"

#include <algorithm>
#include <condition_variable>

namespace kyv::kernel
{

namespace detail
{
struct Waiter
{
    std::mutex mutex;
    std::condition_variable condition;
    bool woken = false;
};

struct WaitAccess
{
    static bool Try(Waitable* object) { return object->TryAcquire(); }
    static bool Outside(const Waitable* object) { return object->SignalledFromOutside(); }
    static void Add(Waitable* object, Waiter* waiter) { object->AddWaiter(waiter); }
    static void Remove(Waitable* object, Waiter* waiter) { object->RemoveWaiter(waiter); }
};
} // namespace detail

namespace
{

// How often a wait looks again at objects that another process may signal.
constexpr std::chrono::milliseconds kOutsidePollInterval{5};

class Registration
{
public:
    Registration(std::span<Waitable* const> objects, detail::Waiter& waiter)
        : objects_(objects), waiter_(waiter)
    {
        for (Waitable* object : objects_)
            detail::WaitAccess::Add(object, &waiter_);
    }
    ~Registration()
    {
        for (Waitable* object : objects_)
            detail::WaitAccess::Remove(object, &waiter_);
    }
    Registration(const Registration&) = delete;
    Registration& operator=(const Registration&) = delete;

private:
    std::span<Waitable* const> objects_;
    detail::Waiter& waiter_;
};

} // namespace

Waitable::~Waitable() = default;

WaitStatus Waitable::Wait(Timeout timeout)
{
    Waitable* self = this;
    return WaitAny(std::span<Waitable* const>(&self, 1), timeout).status;
}

void Waitable::WakeWaiters()
{
    std::lock_guard lock(waitersMutex_);
    for (detail::Waiter* waiter : waiters_)
    {
        std::lock_guard waiterLock(waiter->mutex);
        waiter->woken = true;
        waiter->condition.notify_one();
    }
}

void Waitable::AddWaiter(detail::Waiter* waiter)
{
    std::lock_guard lock(waitersMutex_);
    waiters_.push_back(waiter);
}

void Waitable::RemoveWaiter(detail::Waiter* waiter)
{
    std::lock_guard lock(waitersMutex_);
    waiters_.erase(std::remove(waiters_.begin(), waiters_.end(), waiter), waiters_.end());
}

WaitResult WaitAny(std::span<Waitable* const> objects, Timeout timeout)
{
    if (objects.empty() || std::find(objects.begin(), objects.end(), nullptr) != objects.end())
        return {WaitStatus::Failed, 0};

    const auto firstSignalled = [&]() -> std::ptrdiff_t
    {
        for (std::size_t i = 0; i < objects.size(); ++i)
            if (detail::WaitAccess::Try(objects[i]))
                return static_cast<std::ptrdiff_t>(i);
        return -1;
    };

    detail::Waiter waiter;
    Registration registration(objects, waiter);

    const bool pollOutside =
        std::any_of(objects.begin(), objects.end(), detail::WaitAccess::Outside);
    timing::Clock& clock = timing::CurrentClock();
    const bool infinite = timeout < Timeout::zero();
    const auto realDeadline = std::chrono::steady_clock::now() +
                              (infinite ? timing::Nanoseconds::zero() : clock.RealWaitFor(timeout));

    for (;;)
    {
        if (const auto index = firstSignalled(); index >= 0)
            return {WaitStatus::Signalled, static_cast<std::size_t>(index)};

        std::unique_lock lock(waiter.mutex);
        if (!waiter.woken)
        {
            const auto now = std::chrono::steady_clock::now();
            if (!infinite && now >= realDeadline)
                break;
            auto until = infinite ? std::chrono::steady_clock::time_point::max() : realDeadline;
            if (pollOutside)
                until = std::min(until, now + kOutsidePollInterval);
            if (until == std::chrono::steady_clock::time_point::max())
                waiter.condition.wait(lock, [&] { return waiter.woken; });
            else
                waiter.condition.wait_until(lock, until, [&] { return waiter.woken; });
        }
        waiter.woken = false;
    }

    // A signal that arrived right at the deadline still counts.
    if (const auto index = firstSignalled(); index >= 0)
        return {WaitStatus::Signalled, static_cast<std::size_t>(index)};
    clock.WaitTimedOut(timeout);
    return {WaitStatus::TimedOut, 0};
}

WaitResult WaitAny(std::initializer_list<Waitable*> objects, Timeout timeout)
{
    return WaitAny(std::span<Waitable* const>(objects.begin(), objects.size()), timeout);
}

} // namespace kyv::kernel
