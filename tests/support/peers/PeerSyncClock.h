#pragma once
// A test clock (standing still, as TestClock with scale 0) that lets a
// simulated serial peer catch up before its time moves: every sleep and
// every timed-out wait first calls the sync function (a SerialPeer's Sync),
// so each frame the peer records carries exactly the time at which the
// driver wrote it. It also keeps the sleeps it was asked for.

#include "platform/time/Clock.h"

#include <functional>
#include <mutex>
#include <vector>

namespace kyv::testing
{

class PeerSyncClock final : public kyv::timing::Clock
{
public:
    explicit PeerSyncClock(std::function<void()> sync) : sync_(std::move(sync)) {}

    kyv::timing::SteadyTime SteadyNow() const override { return inner_.SteadyNow(); }
    kyv::timing::WallTime WallNow() const override { return inner_.WallNow(); }
    void SleepFor(kyv::timing::Nanoseconds duration) override
    {
        sync_();
        {
            std::lock_guard lock(mutex_);
            sleeps_.push_back(duration);
        }
        inner_.SleepFor(duration);
    }
    kyv::timing::Nanoseconds RealWaitFor(kyv::timing::Nanoseconds duration) const override
    {
        return inner_.RealWaitFor(duration);
    }
    void WaitTimedOut(kyv::timing::Nanoseconds duration) override
    {
        sync_();
        inner_.WaitTimedOut(duration);
    }

    std::vector<kyv::timing::Nanoseconds> Sleeps() const
    {
        std::lock_guard lock(mutex_);
        return sleeps_;
    }

private:
    std::function<void()> sync_;
    kyv::timing::TestClock inner_{0.0};
    mutable std::mutex mutex_;
    std::vector<kyv::timing::Nanoseconds> sleeps_;
};

} // namespace kyv::testing
