// Request admission of the control object: kinds against states and masks,
// the rules between running requests, slots, releases and stops.

#include "ControlFixture.h"

#include "platform/kernel/NamedObjects.h"

#include <array>

namespace
{

// Only these three fields are set; the others keep the defaults that RequestDescription gives
// them.
RequestDescription Request(int kind, int mask, bool asynchronous = false)
{
    RequestDescription request;
    request.kind = kind;
    request.stateMask = mask;
    request.asynchronous = asynchronous;
    return request;
}

// Folds the two outputs of an admission into one number: the slot when admitted, -1 for a refusal.
// The slot starts at -2, so the check inside fails both when an admission leaves the slot
// unwritten and when a refusal hands one out.
int Admit(CControl& control, const RequestDescription& request)
{
    int slot = -2;
    const int result = control.AdmitRequest(request, 3000, &slot);
    EXPECT_EQ(result == CControl::kAdmitted, slot >= 0);
    return result == CControl::kAdmitted ? slot : -1;
}

using AdmissionTable = ControlTest;

} // namespace

TEST_F(AdmissionTable, EveryKindInEveryStateAgainstEveryMask)
{
    const std::array<int, 9> states{0, 1, 2, 4, 8, 16, 32, 64, 128};
    const std::array<int, 6> masks{255, 203, 193, 2, 1, 32};
    for (int state : states)
    {
        // State 0 is not set but taken as the state of a new control object, so it has to stay
        // first in the list: after the first SetState the loop never gets back to it.
        if (state != 0)
            SetState(state);
        for (int mask : masks)
            for (int kind : {kRequestExclusive, kRequestSingle, kRequestShared})
                for (bool asynchronous : {false, true})
                {
                    // Each state other than 0 is a single bit, and a mask admits the states whose
                    // bits it holds. Mask 203 is 128+64+8+2+1, so state 8 gets in and state 4 does
                    // not. State 0 has no bit to match, and only 255, which skips the comparison,
                    // admits it.
                    const bool expected = mask == 255 || (mask & state) != 0;
                    const int slot = Admit(*control_, Request(kind, mask, asynchronous));
                    EXPECT_EQ(slot >= 0, expected)
                        << "state " << state << " mask " << mask << " kind " << kind;
                    if (slot >= 0)
                    {
                        // The slot has to be free again before the next round, or a running
                        // exclusive request would refuse the following ones whatever their mask.
                        EXPECT_EQ(control_->ReleaseRequest(slot), 0);
                    }
                }
    }
}

TEST_F(AdmissionTable, AnExclusiveRequestRunsAlone)
{
    const int exclusive = Admit(*control_, Request(kRequestExclusive, 255));
    ASSERT_EQ(exclusive, 0);
    for (int kind : {kRequestExclusive, kRequestSingle, kRequestShared})
        EXPECT_EQ(Admit(*control_, Request(kind, 255)), -1) << kind;
    EXPECT_EQ(control_->ReleaseRequest(exclusive), 0);

    // ... and only when nothing else runs.
    const int shared = Admit(*control_, Request(kRequestShared, 255));
    // One shared request is enough to keep an exclusive one out, though it would let further
    // shared ones in.
    EXPECT_EQ(Admit(*control_, Request(kRequestExclusive, 255)), -1);
    EXPECT_EQ(control_->ReleaseRequest(shared), 0);
}

TEST_F(AdmissionTable, SharedRunsBesideOneSingleRequest)
{
    const int single = Admit(*control_, Request(kRequestSingle, 255));
    EXPECT_GE(Admit(*control_, Request(kRequestShared, 255)), 0);
    EXPECT_EQ(Admit(*control_, Request(kRequestSingle, 255)), -1);
    EXPECT_EQ(control_->ReleaseRequest(single), 0);
    // The shared request from above still holds its slot here, so it was the first single request
    // alone that kept the second out.
    EXPECT_GE(Admit(*control_, Request(kRequestSingle, 255)), 0);
}

TEST_F(AdmissionTable, TheSlotsRunOutAtTheTenth)
{
    // The fixture builds the control object with 10 slots, and they are handed out in ascending
    // order from 0.
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(Admit(*control_, Request(kRequestShared, 255)), i);
    EXPECT_EQ(Admit(*control_, Request(kRequestShared, 255)), -1);
    EXPECT_EQ(control_->SlotsInUse(), 10);
    // The lowest free slot is taken next.
    EXPECT_EQ(control_->ReleaseRequest(3), 0);
    EXPECT_EQ(Admit(*control_, Request(kRequestShared, 255)), 3);
}

TEST_F(AdmissionTable, ReleasingAFreeOrUnknownSlot)
{
    const int slot = Admit(*control_, Request(kRequestShared, 255));
    EXPECT_EQ(control_->ReleaseRequest(slot), 0);
    // The results tell two cases apart: 4 is a slot that exists but is free, 1 is a number outside
    // 0 to 9.
    EXPECT_EQ(control_->ReleaseRequest(slot), 4);
    EXPECT_EQ(control_->ReleaseRequest(10), 1);
    EXPECT_EQ(control_->ReleaseRequest(-1), 1);
    EXPECT_EQ(control_->StopAsynchRequest(10), 1);
    EXPECT_EQ(control_->WaitForAsynchRequestEnd(-1), 1);
    // The slot one past the last is as unknown as -1 for every operation.
    EXPECT_EQ(control_->SlotCount(), 10);
    EXPECT_EQ(control_->WaitForAsynchRequestEnd(10), 1);
    EXPECT_EQ(control_->StopAsynchRequest(-1), 1);
}

TEST_F(AdmissionTable, OneAsynchronousRequestAtATimeEndingWithItsEvent)
{
    // The transmit thread has to run, because the end of the request is checked below by the line
    // it fires.
    Start();
    const int first = Admit(*control_, Request(kRequestShared, 255, true));
    ASSERT_GE(first, 0);
    EXPECT_TRUE(control_->IsAsynchRequestRunning());
    EXPECT_FALSE(control_->AsynchFinishedEvent().IsSet());
    // A second is refused, whatever its kind; a synchronous one is not.
    for (int kind : {kRequestExclusive, kRequestSingle, kRequestShared})
        EXPECT_EQ(Admit(*control_, Request(kind, 255, true)), -1);
    const int synchronous = Admit(*control_, Request(kRequestShared, 255));
    EXPECT_GE(synchronous, 0);
    // Stopping a synchronous slot is answered with 4 and must leave the event alone: the event
    // carries no slot number, so the asynchronous request running beside it would take the stop
    // for its own.
    EXPECT_EQ(control_->StopAsynchRequest(synchronous), 4);
    EXPECT_FALSE(control_->StopAsynchEvent().IsSet());

    EXPECT_EQ(control_->ReleaseRequest(first), 0);
    EXPECT_TRUE(queue_->WaitForLine("1 " + std::to_string(first) + " 0 0"));
    EXPECT_FALSE(control_->IsAsynchRequestRunning());
    EXPECT_EQ(control_->WaitForAsynchRequestEnd(first), 4); // returns at once
    EXPECT_GE(Admit(*control_, Request(kRequestShared, 255, true)), 0);
}

TEST_F(AdmissionTable, StopAndWaitForTheRunningAsynchronousRequest)
{
    const int slot = Admit(*control_, Request(kRequestSingle, 255, true));
    ASSERT_GE(slot, 0);
    // -1 is not among the results expected of the wait, so it can stand for "still waiting".
    std::atomic<int> waited{-1};
    std::thread waiter([&] { waited = control_->WaitForAsynchRequestEnd(slot); });
    EXPECT_EQ(control_->StopAsynchRequest(slot), 0);
    // The auto-reset stop is taken by the first wait that sees it.
    EXPECT_EQ(control_->WaitForStopOrKill(false, 10), 2);
    // 2 is the outcome for a stop and 0 for a wait that ran out; the first wait used the stop up.
    EXPECT_EQ(control_->WaitForStopOrKill(false, 10), 0);
    EXPECT_EQ(waited.load(), -1); // the wait lasts as long as the request
    // Has to come before the join: the waiter returns only when the slot is released.
    EXPECT_EQ(control_->ReleaseRequest(slot), 0);
    waiter.join();
    // 0 when the wait had begun, 4 when it came after the end.
    EXPECT_TRUE(waited == 0 || waited == 4) << waited;
}

TEST_F(AdmissionTable, AStopTheLastRequestLeftDoesNotStopTheNext)
{
    const int first = Admit(*control_, Request(kRequestSingle, 255, true));
    ASSERT_GE(first, 0);
    EXPECT_EQ(control_->StopAsynchRequest(first), 0);
    EXPECT_EQ(control_->ReleaseRequest(first), 0); // ended without looking at it
    const int next = Admit(*control_, Request(kRequestSingle, 255, true));
    ASSERT_GE(next, 0);
    // Nobody waited on the auto-reset event during the first request, so its stop would still be
    // set here unless it is cleared in between. 0 shows that it was.
    EXPECT_EQ(control_->WaitForStopOrKill(false, 10), 0);
    EXPECT_EQ(control_->ReleaseRequest(next), 0);
}

TEST_F(AdmissionTable, RefusedWhenTheRequestMutexStaysTakenForTwoSeconds)
{
    // Opens by name the mutex that the control object takes for its slot table, so holding it here
    // blocks the admission.
    auto mutex = kyv::kernel::OpenMutex("MuZqxRequest");
    ASSERT_TRUE(mutex);
    kyv::kernel::Event taken(kyv::kernel::EventReset::Manual),
        done(kyv::kernel::EventReset::Manual);
    std::thread holder(
        [&]
        {
            mutex->Lock();
            taken.Set();
            done.Wait();
            mutex->Unlock();
        });
    // Without this the admission could get to the mutex before the holder does and succeed.
    taken.Wait();
    const auto before = kyv::timing::SteadyNow();
    EXPECT_EQ(Admit(*control_, Request(kRequestShared, 255)), -1);
    EXPECT_GE(kyv::timing::SteadyNow() - before, std::chrono::milliseconds(2000));
    // Slot 0 is in range and free, which would give 4 if the table were looked at; 1 here means
    // that the mutex was not obtained.
    EXPECT_EQ(control_->ReleaseRequest(0), 1);
    EXPECT_EQ(control_->StopAsynchRequest(0), 1);
    done.Set();
    holder.join();
    // Slot 0 is still the lowest free one, so the refused attempt used up nothing.
    EXPECT_EQ(Admit(*control_, Request(kRequestShared, 255)), 0);
}

TEST_F(AdmissionTable, AKillLeftSetByAnEarlierEngineIsReset)
{
    control_->RequestKill();
    auto queue = std::make_unique<RecordingQueue>();
    control_.reset();
    // Someone still holds the name, as a thread of the earlier engine would.
    auto kill =
        kyv::kernel::CreateEvent("EvZqxKillRequest", kyv::kernel::EventReset::Manual, false);
    kill.object->Set();
    auto stop =
        kyv::kernel::CreateEvent("EvZqxStopAsynchRequest", kyv::kernel::EventReset::Auto, false);
    stop.object->Set();
    control_ = std::make_unique<CControl>(std::move(queue), 10);
    // The handle and the new control object share one event through its name, so a reset by the
    // constructor shows up here.
    EXPECT_FALSE(kill.object->IsSet());
    EXPECT_FALSE(stop.object->IsSet());
    EXPECT_EQ(control_->WaitForKillRequest(10), 0);
}
