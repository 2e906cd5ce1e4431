// The request guard, and the engine object with its control object: the
// start-up request, asynchronous requests and their end, release.

#include "TestKT4.h"
#include "support/engine/EngineStartupFixture.h"

#include "engine/comobject/ComKT4.h"
#include "engine/comobject/EventPump.h"
#include "engine/frame/control/TransmitQueue.h"
#include "platform/time/Clock.h"
#include "support/installation/TempDrives.h"

#include "RecordingSink.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{

class EngineControl : public kyv::testing::EngineStartupTest
{
protected:
    EngineControl()
    {
        TestKT4::Install();
        WriteInstallation();
        // The deleter does nothing because the sink is a member of the fixture and must not be
        // deleted by the engine.
        object_.Advise(std::shared_ptr<IEventSet>(&sink_, [](IEventSet*) {}), &cookie_);
    }
    ~EngineControl() override
    {
        object_.ReleaseKT4();
        TestKT4::Remove();
    }
    // Both outputs start with values that a successful start has to replace, so leaving them
    // untouched fails the checks.
    HRESULT Initialise()
    {
        ::StartupError error = kyvErrorDisplay;
        kyv::com::Bstr text = "old";
        const HRESULT result = object_.InitialiseKT4(0, 0, &error, &text);
        EXPECT_EQ(error, kyvOK);
        EXPECT_EQ(text.str(), "");
        return result;
    }

    RecordingSink sink_;
    std::uint32_t cookie_ = 0;
};

// Counts the request objects alive.
struct CountedRequest : CAsynchRequest
{
    // Shared by all tests in the program, so a request that is never deleted would also upset the
    // counts of later tests.
    static inline std::atomic<int> alive{0};
    CountedRequest() { ++alive; }
    ~CountedRequest() override { --alive; }
};

TEST_F(EngineControl, TheStartUpRequestEndsWithItsEvent)
{
    ASSERT_EQ(Initialise(), S_OK);
    EXPECT_TRUE(object_.IsInitialised());
    ASSERT_TRUE(sink_.WaitFor(1));
    EXPECT_EQ(sink_.Lines()[0], "AsynchRequest 0 0");
    // A second initialisation changes nothing.
    ::StartupError error = kyvErrorDisplay;
    EXPECT_EQ(object_.InitialiseKT4(0, 0, &error, nullptr), S_OK);
    // The second call succeeds without writing its output, so the start value is still there.
    EXPECT_EQ(error, kyvErrorDisplay);
}

TEST_F(EngineControl, OneAsynchronousRequestAtATimeUntilItIsStopped)
{
    ASSERT_EQ(Initialise(), S_OK);
    ASSERT_TRUE(sink_.WaitFor(1));
    ::SystemState state = kyvMachineInUse;
    EXPECT_EQ(object_.GetSystemState(&state), S_OK);
    EXPECT_EQ(state, kyvInvalid);

    std::int32_t id = 7;
    object_.StartInspectBoard(&id);
    // A refusal writes -1 over the old 7, so the caller can't mistake a stale number for a running
    // request.
    EXPECT_EQ(id, -1); // only while waiting for a board
    // Moves the state from invalid to waiting for a board, which also sends an event of its own to
    // the sink.
    set_system_state_bit(0);
    object_.StartInspectBoard(&id);
    ASSERT_GE(id, 0);
    VARIANT_BOOL running = 0;
    EXPECT_EQ(object_.IsAsychRequestRunning(&running), S_OK);
    EXPECT_EQ(running, VARIANT_TRUE);
    std::int32_t second = 7;
    object_.StartInspectBoard(&second);
    // The state still allows an inspection or not, but the one already running is reason enough
    // for the refusal.
    EXPECT_EQ(second, -1);

    std::thread waiter([&] { object_.WaitForAsynchRequestEnd(id); });
    EXPECT_EQ(object_.StopAsynchRequest(id), S_OK);
    waiter.join();
    ASSERT_TRUE(sink_.WaitFor(3)); // the start-up, the state, the inspection
    EXPECT_EQ(sink_.Lines().back(), "AsynchRequest " + std::to_string(id) + " 0");
    EXPECT_EQ(object_.IsAsychRequestRunning(&running), S_OK);
    EXPECT_EQ(running, VARIANT_FALSE);
}

TEST_F(EngineControl, ReleaseEndsARunningRequestAndAllowsANewStart)
{
    ASSERT_EQ(Initialise(), S_OK);
    std::int32_t id = -1;
    ASSERT_TRUE(sink_.WaitFor(1)); // the start-up request has ended
    set_system_state_bit(0);
    object_.StartInspectBoard(&id);
    ASSERT_GE(id, 0);
    // The inspection itself would wait up to 600000 ms, so the release can join its worker soon
    // only because the kill ends that wait.
    EXPECT_EQ(object_.ReleaseKT4(), S_OK); // joins the worker that runs it
    EXPECT_EQ(object_.ReleaseKT4(), E_FAIL);
    EXPECT_EQ(object_.StopAsynchRequest(id), E_FAIL);

    ASSERT_EQ(Initialise(), S_OK);
    ::SystemState state = kyvMachineInUse;
    object_.GetSystemState(&state);
    // The waiting state set before the release has not been carried over.
    EXPECT_EQ(state, kyvInvalid); // a new control object
}

TEST_F(EngineControl, WithoutItsImplementationObjectIKT4IsNotImplemented)
{
    TestKT4::Remove();
    ASSERT_EQ(Initialise(), S_OK);
    EXPECT_EQ(object_.StopAsynchRequest(0), E_NOTIMPL);
    EXPECT_EQ(object_.ClearAlarm(), E_NOTIMPL);
    std::int32_t id = 3;
    EXPECT_EQ(object_.StartInspectBoard(&id), E_NOTIMPL);
    // Here the output stays as it was, unlike a refused admission, which sets it to -1: the call
    // never got as far as a request.
    EXPECT_EQ(id, 3);
}

TEST_F(EngineControl, TheEventPumpFiresThePostedRecords)
{
    ASSERT_EQ(Initialise(), S_OK);
    ASSERT_TRUE(sink_.WaitFor(1));
    CTransmitQueue* pump = TheControl()->EventPump();
    pump->PostResultsSummary(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13);
    pump->PostRandRProgress(1, 2, 0.5, 1.5, 2.5, 3.5, 7, 2);
    ASSERT_TRUE(sink_.WaitFor(3));
    EXPECT_EQ(sink_.Lines()[1], "ResultsSummary 1 2 3 4 5 6 7 8 9 10 11 12 13");
    // The last argument, 2, comes first in the event; the others follow in the order of the call,
    // from 1 2 0.5 up to 7.
    EXPECT_EQ(sink_.Lines()[2], "RandRProgress 2 1 2 0.500000 1.500000 2.500000 3.500000 7");
    // The kill request is told to every sink.
    TheControl()->RequestKill();
    ASSERT_TRUE(sink_.WaitFor(4));
    EXPECT_EQ(sink_.Lines()[3], "Kill");
}

TEST_F(EngineControl, AGuardHoldsItsSlotForItsScope)
{
    // Without the implementation object there is no start-up request, so no slot is taken when the
    // guards begin.
    TestKT4::Remove();
    ASSERT_EQ(Initialise(), S_OK);
    CControl* control = TheControl();
    {
        CRequestGuard exclusive(control, kRequestExclusive, false, 255);
        ASSERT_TRUE(exclusive.Acquire());
        EXPECT_TRUE(exclusive.Acquire()); // already admitted
        // A copy takes over the terms of the request but not the slot. It has to be admitted by
        // itself, and its end must not free the slot of the original.
        CRequestGuard copy(exclusive);    // asks again: refused while the first runs
        EXPECT_FALSE(copy.Acquire());
        // A method that takes no request is always admitted.
        auto none = CRequestGuard::ForMethod(control, "IKT4", "StopAsynchRequest");
        EXPECT_TRUE(none.Acquire());
        EXPECT_EQ(none.Slot(), -1);
    }
    // The block's end has destroyed the guards, and the slot went back without an explicit
    // release.
    EXPECT_EQ(control->SlotsInUse(), 0);
    auto mask = CRequestGuard::ForMethod(control, "IKT4", "ClearAlarm"); // e-stop only
    // The state of a new control object is invalid, which the mask of ClearAlarm does not cover.
    EXPECT_FALSE(mask.Acquire());
}

TEST_F(EngineControl, ARefusedSubmissionDeletesItsRequest)
{
    TestKT4::Remove();
    ASSERT_EQ(Initialise(), S_OK);
    CControl* control = TheControl();
    int id = 5;
    // Mask 32 covers only the emergency stop, and the state here is still invalid, so the
    // admission fails before any worker is involved.
    CRequestGuard refused(control, kRequestSingle, true, 32, [](CAsynchRequest&) {});
    EXPECT_FALSE(refused.SubmitAsynch(std::make_unique<CountedRequest>(), &id));
    EXPECT_EQ(id, -1);
    // The guard owns the request once it is passed in, so a refusal has to delete it; the caller
    // has nothing left to free.
    EXPECT_EQ(CountedRequest::alive.load(), 0);

    // Admitted but not handed over (the workers are paused): the slot is
    // given back and the end still reaches the GUI.
    ASSERT_TRUE(control->SuspendWorkers());
    // Mask 255 admits in every state, so this submission can fail only at the handover to the
    // paused workers.
    CRequestGuard unposted(control, kRequestSingle, true, 255, [](CAsynchRequest&) {});
    EXPECT_FALSE(unposted.SubmitAsynch(std::make_unique<CountedRequest>(), &id));
    EXPECT_EQ(id, -1);
    EXPECT_EQ(CountedRequest::alive.load(), 0);
    EXPECT_EQ(control->SlotsInUse(), 0);
    ASSERT_TRUE(sink_.WaitFor(1));
    // This is the first line at all, since no start-up request ran. A client that waits for the
    // end event gets one even though the work never started.
    EXPECT_EQ(sink_.Lines()[0], "AsynchRequest 0 0");
}

TEST_F(EngineControl, ASynchronousMethodsContextEndsWithItsGuard)
{
    TestKT4::Remove();
    ASSERT_EQ(Initialise(), S_OK);
    RequestContext context;
    context.argument = 9;
    {
        CRequestGuard guard(TheControl(), kRequestShared, false, 255);
        ASSERT_TRUE(guard.Acquire());
        // The guard stores the address of a local object for this thread, and get_request_id reads
        // its argument through it, hence the 9.
        guard.SetThreadValue(&context);
        EXPECT_EQ(get_request_id(), 9);
    }
    // The context itself still exists here; 0 shows that the guard took the pointer away when it
    // ended, so nothing on this thread can follow it once the context is gone.
    EXPECT_EQ(get_request_id(), 0);
}

} // namespace
