/*
 * Implements waiting for several objects by trying and sleeping in turn. A wait puts one Waiter on
 * the list of each object, then tries the objects in order and sleeps until WakeWaiters marks it
 * or time runs out. A wake carries no signal: the woken thread has to win it through TryAcquire,
 * and may find that another thread was faster. Waits without a descriptor sleep on a condition
 * variable; those with one sleep in ppoll, with an eventfd beside it for wakes.
 */
#include "platform/kernel/Waitable.h"

#include "platform/time/Clock.h"

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstdint>

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace kyv::kernel
{

namespace detail
{
// One per running wait, on the waiting thread's stack and shared by the objects it waits for.
// `woken` keeps a wake that comes while the thread is still trying objects, before it sleeps.
struct Waiter
{
    std::mutex mutex;
    std::condition_variable condition;
    bool woken = false;
    // An eventfd that a wait on a file descriptor polls beside it; -1 when
    // the wait uses the condition variable alone.
    int wakeDescriptor = -1;
};

// The one friend of Waitable, through which the free wait functions reach its protected and
// private members.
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

// Keeps the waiter on the objects' lists for exactly the length of a wait, whichever way the
// function returns. It holds only a view, so the caller's array must stay in place until then.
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

// Called with the object's own lock held, right after the change that may
// end a wait: a thread that sees the change may destroy the object at once
// (a waiter whose wait it ended, as a Windows event's waiter may close it),
// so the wake is done with the object before any thread can see the change.
// No waiter holds its own lock or the waiters' lock while it takes an
// object's lock, so the order cannot deadlock.
void Waitable::WakeWaiters()
{
    // Held through the whole loop: RemoveWaiter needs the same mutex, so a wait cannot return and
    // destroy its Waiter while it is being woken here.
    std::lock_guard lock(waitersMutex_);
    for (detail::Waiter* waiter : waiters_)
    {
        std::lock_guard waiterLock(waiter->mutex);
        waiter->woken = true;
        waiter->condition.notify_one();
        if (waiter->wakeDescriptor >= 0)
        {
            // Adding to the eventfd's counter makes it readable, which ends a ppoll now running or
            // the next one to start.
            const std::uint64_t one = 1;
            [[maybe_unused]] const auto written = ::write(waiter->wakeDescriptor, &one, sizeof one);
        }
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
    // Removes every entry for this waiter, so an object listed twice in one wait is cleared by the
    // first call and the second finds nothing.
    waiters_.erase(std::remove(waiters_.begin(), waiters_.end(), waiter), waiters_.end());
}

WaitResult WaitAny(std::span<Waitable* const> objects, Timeout timeout)
{
    if (objects.empty() || std::find(objects.begin(), objects.end(), nullptr) != objects.end())
        return {WaitStatus::Failed, 0};

    // Stops at the first success, so only that object's signal is taken and lower indexes win.
    const auto firstSignalled = [&]() -> std::ptrdiff_t
    {
        for (std::size_t i = 0; i < objects.size(); ++i)
            if (detail::WaitAccess::Try(objects[i]))
                return static_cast<std::ptrdiff_t>(i);
        return -1;
    };

    detail::Waiter waiter;
    // Registered before the first try: a signal between a try and the sleep then leaves `woken`
    // set. Trying first and registering later could lose it. It is declared after the waiter so
    // that it leaves the lists before the waiter is destroyed.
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
        // A wake that has already come skips both the deadline test and the sleep, and the objects
        // are tried again.
        if (!waiter.woken)
        {
            const auto now = std::chrono::steady_clock::now();
            if (!infinite && now >= realDeadline)
                break;
            // The maximum stands for "no limit" and survives only when no object can be signalled
            // from outside. Otherwise sleeps are cut short: a 12 ms wait looks again after about
            // 5, 10 and 12 ms.
            auto until = infinite ? std::chrono::steady_clock::time_point::max() : realDeadline;
            if (pollOutside)
                until = std::min(until, now + kOutsidePollInterval);
            if (until == std::chrono::steady_clock::time_point::max())
                waiter.condition.wait(lock, [&] { return waiter.woken; });
            else
                waiter.condition.wait_until(lock, until, [&] { return waiter.woken; });
        }
        // Cleared under the waiter's lock and before the next try, so a wake that comes during
        // that try is kept for the following round.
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

namespace
{

class EventDescriptor
{
public:
    EventDescriptor() : fd_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}
    ~EventDescriptor()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    EventDescriptor(const EventDescriptor&) = delete;
    EventDescriptor& operator=(const EventDescriptor&) = delete;

    int Get() const { return fd_; }
    // Reading sets the eventfd's counter back to zero, however many wakes it holds; being
    // non-blocking, it returns at once when there are none.
    void Drain() const
    {
        std::uint64_t count = 0;
        [[maybe_unused]] const auto read = ::read(fd_, &count, sizeof count);
    }

private:
    int fd_;
};

enum class PollOutcome
{
    Ready,
    Quiet,
    Woken,
    Failed,
};

// Polls `fd` (and the wake descriptor when there is one) for at most `wait`
// (negative: no limit).
PollOutcome PollOnce(int fd, short pollEvents, int wakeFd, std::chrono::nanoseconds wait)
{
    pollfd fds[2] = {{fd, pollEvents, 0}, {wakeFd, POLLIN, 0}};
    const nfds_t count = wakeFd >= 0 ? 2 : 1;
    timespec limit{};
    timespec* limitPointer = nullptr;
    if (wait >= std::chrono::nanoseconds::zero())
    {
        // Splits the limit for ppoll: 5 ms becomes 0 s and 5,000,000 ns. For a negative wait the
        // pointer stays null, which ppoll takes as no limit.
        limit.tv_sec = static_cast<time_t>(wait.count() / 1'000'000'000);
        limit.tv_nsec = static_cast<long>(wait.count() % 1'000'000'000);
        limitPointer = &limit;
    }
    const int ready = ::ppoll(fds, count, limitPointer, nullptr);
    // A signal handler interrupting the poll is no failure; reported as Quiet, it makes the wait
    // loop check its objects and the time again.
    if (ready < 0)
        return errno == EINTR ? PollOutcome::Quiet : PollOutcome::Failed;
    if (fds[0].revents & POLLNVAL)
        return PollOutcome::Failed;
    // Not masked with pollEvents, because poll reports errors and hang-ups without being asked and
    // these count as ready too.
    if (fds[0].revents != 0)
        return PollOutcome::Ready;
    return count == 2 && fds[1].revents != 0 ? PollOutcome::Woken : PollOutcome::Quiet;
}

} // namespace

WaitResult WaitAnyOrDescriptor(std::span<Waitable* const> objects, int fd, short pollEvents,
                               Timeout timeout)
{
    if (fd < 0 || std::find(objects.begin(), objects.end(), nullptr) != objects.end())
        return {WaitStatus::Failed, 0};

    const auto firstSignalled = [&]() -> std::ptrdiff_t
    {
        for (std::size_t i = 0; i < objects.size(); ++i)
            if (detail::WaitAccess::Try(objects[i]))
                return static_cast<std::ptrdiff_t>(i);
        return -1;
    };
    const WaitResult descriptorReady{WaitStatus::Signalled, objects.size()};

    // Most calls find an object signalled or the descriptor ready at once.
    if (const auto index = firstSignalled(); index >= 0)
        return {WaitStatus::Signalled, static_cast<std::size_t>(index)};
    // A zero limit only looks. Doing this first spares the eventfd and the registration when
    // nothing has to be waited for.
    switch (PollOnce(fd, pollEvents, -1, std::chrono::nanoseconds::zero()))
    {
    case PollOutcome::Ready:
        return descriptorReady;
    case PollOutcome::Failed:
        return {WaitStatus::Failed, 0};
    default:
        break;
    }

    // Declared before the waiter and the registration, so it is closed last, once no object can
    // still write to it.
    const EventDescriptor wake;
    if (wake.Get() < 0)
        return {WaitStatus::Failed, 0};
    detail::Waiter waiter;
    waiter.wakeDescriptor = wake.Get();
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

        std::chrono::nanoseconds wait{-1};
        if (!infinite)
        {
            wait = realDeadline - std::chrono::steady_clock::now();
            if (wait <= std::chrono::nanoseconds::zero())
                break;
        }
        // A negative wait means no limit, so it has to be shortened as well, not only one longer
        // than the interval.
        if (pollOutside && (wait < std::chrono::nanoseconds::zero() || wait > kOutsidePollInterval))
            wait = kOutsidePollInterval;

        switch (PollOnce(fd, pollEvents, wake.Get(), wait))
        {
        case PollOutcome::Ready:
            // An object may have been signalled while the poll ran; trying once more keeps objects
            // ahead of the descriptor.
            if (const auto index = firstSignalled(); index >= 0)
                return {WaitStatus::Signalled, static_cast<std::size_t>(index)};
            return descriptorReady;
        case PollOutcome::Failed:
            return {WaitStatus::Failed, 0};
        case PollOutcome::Woken:
            // Without this the eventfd would stay readable and each later poll would return at
            // once. Draining comes before the objects are tried again, so a later signal makes it
            // readable anew.
            wake.Drain();
            break;
        case PollOutcome::Quiet:
            break;
        }
    }

    // A signal or data that arrived right at the deadline still counts.
    if (const auto index = firstSignalled(); index >= 0)
        return {WaitStatus::Signalled, static_cast<std::size_t>(index)};
    if (PollOnce(fd, pollEvents, -1, std::chrono::nanoseconds::zero()) == PollOutcome::Ready)
        return descriptorReady;
    clock.WaitTimedOut(timeout);
    return {WaitStatus::TimedOut, 0};
}

} // namespace kyv::kernel
