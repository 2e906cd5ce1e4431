#include "engine/acquisition/framestore/CameraUseGate.h"

#include <gtest/gtest.h>

#include <future>

using namespace std::chrono_literals;
using kyv::acquisition::CameraUseGate;

// The thread that holds the gate enters again at once; another thread is
// refused while it is held, admitted once every hold has ended.
TEST(CameraUseGate, OneThreadAtATimeItsOwnHoldsNested)
{
    CameraUseGate gate;
    const auto fromAnotherThread = [&gate](std::chrono::milliseconds wait)
    {
        return std::async(std::launch::async,
                          [&gate, wait] { return gate.Enter(wait).owns_lock(); })
            .get();
    };

    CameraUseGate::Claim outer = gate.Enter();
    ASSERT_TRUE(outer.owns_lock());
    {
        const CameraUseGate::Claim inner = gate.Enter(0ms);
        EXPECT_TRUE(inner.owns_lock());
    }
    EXPECT_FALSE(fromAnotherThread(50ms));
    outer = CameraUseGate::Claim();
    EXPECT_TRUE(fromAnotherThread(0ms));
}

// A waiter is let in when the hold ends inside its wait.
TEST(CameraUseGate, AWaiterEntersWhenTheHoldEnds)
{
    CameraUseGate gate;
    std::promise<void> held;
    std::promise<void> release;
    std::thread holder(
        [&]
        {
            const CameraUseGate::Claim claim = gate.Enter();
            held.set_value();
            release.get_future().wait();
        });
    held.get_future().wait();
    std::future<bool> waiter =
        std::async(std::launch::async, [&gate] { return gate.Enter(60s).owns_lock(); });
    release.set_value();
    EXPECT_TRUE(waiter.get());
    holder.join();
}
