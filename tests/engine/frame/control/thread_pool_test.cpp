// The worker pool: hand-over, refusals, the cooperative pause of an
// emergency stop, the request context and the end on the kill request.

#include "ControlFixture.h"

#include "engine/frame/control/RequestContext.h"
#include "platform/kernel/NamedObjects.h"

#include <atomic>
#include <cstring>

namespace
{

// A request body that reports it runs, waits until released (or killed),
// then passes the control object's stop check; it records what it saw.
struct Blocker
{
    kyv::kernel::Event running{kyv::kernel::EventReset::Manual};
    kyv::kernel::Event release{kyv::kernel::EventReset::Manual};
    kyv::kernel::Event passedPausePoint{kyv::kernel::EventReset::Manual};
    std::atomic<int> requestId{-1};
    std::string text;

    static void Run(void* argument)
    {
        auto& self = *static_cast<Blocker*>(argument);
        self.requestId = get_request_id();
        char buffer[RequestContext::kTextSize];
        get_request_text(1, buffer);
        self.text = buffer;
        self.running.Set();
        kyv::kernel::WaitAny({&self.release, &TheControl()->KillRequestEvent()},
                             kyv::kernel::kInfinite);
        // A stop check: a paused pool holds a suspendable request here.
        TheControl()->WaitForStopOrKill(false, 0);
        self.passedPausePoint.Set();
    }
};

// The hand-over waits in real time here: a worker gets its full 2000 ms to
// take a request however busy the test machine is.
class WorkerPool : public ControlTest
{
protected:
    void SetUp() override { Start(); }
    // The workers end before the blockers they may be using go.
    ~WorkerPool() override
    {
        control_->RequestKill();
        control_.reset();
    }
    bool Post(Blocker& blocker, bool suspendable = true, const RequestContext* context = nullptr)
    {
        return control_->PostToWorkers(&Blocker::Run, &blocker, context, suspendable);
    }

    kyv::timing::TestClock realTime_{1.0};
    kyv::timing::ScopedClock scopedRealTime_{realTime_};
    Blocker first_, second_, third_;
};

using PoolAfterKill = ControlTest;

TEST_F(WorkerPool, AThirdRequestIsRefusedWhileBothWorkersAreBusy)
{
    Blocker &first = first_, &second = second_, &third = third_;
    ASSERT_TRUE(Post(first));
    ASSERT_TRUE(Post(second));
    first.running.Wait();
    second.running.Wait();
    EXPECT_FALSE(Post(third));
    first.release.Set();
    second.release.Set();
    first.passedPausePoint.Wait();
    second.passedPausePoint.Wait();
    ASSERT_TRUE(Eventually([&] { return Post(third); }));
    third.release.Set();
    third.passedPausePoint.Wait();
}

TEST_F(WorkerPool, APausedPoolTakesNothingAndResumesOnlyWhenPaused)
{
    CThreadPool pool(2);
    EXPECT_FALSE(pool.Suspend()); // not started
    ASSERT_TRUE(pool.Initialise());
    EXPECT_FALSE(pool.Initialise());
    EXPECT_FALSE(pool.Resume());
    EXPECT_TRUE(pool.Suspend());
    EXPECT_FALSE(pool.Suspend());
    Blocker blocker;
    EXPECT_FALSE(pool.Post(&Blocker::Run, &blocker, nullptr, true));
    EXPECT_FALSE(pool.Post(nullptr, &blocker, nullptr, true));
    EXPECT_TRUE(pool.Resume());
    EXPECT_FALSE(pool.Resume());
}

TEST_F(WorkerPool, TheEmergencyStopHoldsSuspendableRequestsAtTheirNextStopCheck)
{
    Blocker &frozen = first_, &unstoppable = second_;
    ASSERT_TRUE(Post(frozen, true));
    ASSERT_TRUE(Post(unstoppable, false));
    frozen.running.Wait();
    unstoppable.running.Wait();

    ASSERT_TRUE(control_->SuspendWorkers());
    frozen.release.Set();
    unstoppable.release.Set();
    // The request posted as not suspendable runs through the stop check.
    EXPECT_TRUE(Eventually([&] { return unstoppable.passedPausePoint.IsSet(); }));
    EXPECT_EQ(frozen.passedPausePoint.Wait(std::chrono::milliseconds(200)),
              kyv::kernel::WaitStatus::TimedOut);
    ASSERT_TRUE(control_->ResumeWorkers());
    EXPECT_TRUE(Eventually([&] { return frozen.passedPausePoint.IsSet(); }));
}

TEST_F(WorkerPool, TheKillRequestEndsAPausedRequestsWait)
{
    Blocker& frozen = first_;
    ASSERT_TRUE(Post(frozen));
    frozen.running.Wait();
    ASSERT_TRUE(control_->SuspendWorkers());
    frozen.release.Set();
    control_->RequestKill();
    EXPECT_TRUE(Eventually([&] { return frozen.passedPausePoint.IsSet(); }));
}

TEST_F(WorkerPool, AWorkerKeepsTheRequestContextOnlyWhileItRuns)
{
    RequestContext context;
    context.argument = 42;
    std::memset(context.text1, 'x', sizeof context.text1); // no terminating NUL
    Blocker& withContext = first_;
    ASSERT_TRUE(Post(withContext, true, &context));
    withContext.running.Wait();
    EXPECT_EQ(withContext.requestId.load(), 42);
    EXPECT_EQ(withContext.text, std::string(RequestContext::kTextSize - 1, 'x'));
    withContext.release.Set();
    withContext.passedPausePoint.Wait();

    // The same workers serve the next requests without the old context.
    for (Blocker* nextBlocker : {&second_, &third_})
    {
        Blocker& next = *nextBlocker;
        ASSERT_TRUE(Eventually([&] { return Post(next); }));
        next.running.Wait();
        EXPECT_EQ(next.requestId.load(), 0);
        EXPECT_EQ(next.text, "");
        next.release.Set();
        next.passedPausePoint.Wait();
    }
}

TEST_F(WorkerPool, AThreadWithoutContextReadsNothing)
{
    char buffer[RequestContext::kTextSize] = "stale";
    get_request_text(1, buffer);
    EXPECT_STREQ(buffer, "");
    EXPECT_EQ(get_request_id(), 0);
    RequestContext context;
    context.argument = 7;
    std::strcpy(context.text0, "board");
    SetThreadRequestContext(&context);
    get_request_text(0, buffer);
    EXPECT_STREQ(buffer, "board");
    get_request_text(2, buffer);
    EXPECT_STREQ(buffer, "");
    EXPECT_EQ(get_request_id(), 7);
    SetThreadRequestContext(nullptr);
}

TEST_F(PoolAfterKill, NoWorkerTakesARequest)
{
    Start();
    control_->RequestKill();
    Blocker blocker;
    const auto before = kyv::timing::SteadyNow();
    // Idle workers have ended: nobody takes the request within 2000 ms.
    EXPECT_FALSE(control_->PostToWorkers(&Blocker::Run, &blocker, nullptr, true));
    EXPECT_GE(kyv::timing::SteadyNow() - before, std::chrono::milliseconds(2000));
    EXPECT_EQ(blocker.running.Wait(std::chrono::milliseconds(100)),
              kyv::kernel::WaitStatus::TimedOut);
}

TEST_F(WorkerPool, TakingTheWorkersDownWhileOthersPostAndPauseIsSafe)
{
    std::atomic<bool> done{false};
    std::atomic<int> rounds{0};
    // A bus call and the system state reach the pool while the engine is
    // being released.
    std::thread caller(
        [&]
        {
            while (!done)
            {
                Blocker blocker;
                if (Post(blocker, false))
                {
                    blocker.release.Set();
                    blocker.passedPausePoint.Wait(kyv::kernel::kInfinite);
                }
                control_->SuspendWorkers();
                control_->ResumeWorkers();
                ++rounds;
            }
        });
    ASSERT_TRUE(Eventually([&] { return rounds > 10; }));
    control_->Uninitialise();
    const int after = rounds;
    ASSERT_TRUE(Eventually([&] { return rounds > after + 10; }));
    done = true;
    caller.join();
    Blocker late;
    EXPECT_FALSE(Post(late, false));
    EXPECT_FALSE(control_->SuspendWorkers());
}

} // namespace
