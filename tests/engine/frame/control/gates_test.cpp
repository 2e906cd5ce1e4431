// The board-change gate and the hardware gate over every system state, beside
// an asynchronous request and inside an exclusive one.

#include "ControlFixture.h"

#include "engine/frame/control/RequestGates.h"

#include <array>

namespace
{

// Sets only the kind and the asynchronous flag; the other fields stay as default construction
// leaves them.
RequestDescription Request(int kind, bool asynchronous)
{
    RequestDescription request;
    request.kind = kind;
    request.asynchronous = asynchronous;
    return request;
}

// A method admitted in any state that looks something up and moves the
// stage: the look-up runs whatever the gate says.
struct LookUpAndMove
{
    int lookUps = 0;
    int moves = 0;
    void Run(CControl* control)
    {
        ++lookUps;
        // The gate lives until Run returns, so whatever it holds is given back before the caller
        // counts the slots.
        CHardwareGate gate(control);
        if (gate.Admitted())
            ++moves;
    }
};

using Gates = ControlTest;

} // namespace

TEST_F(Gates, EachGateAgainstEverySystemState)
{
    struct Case
    {
        int state;
        bool boardChange;
        bool hardware;
    };
    // Two states split the gates: kStateInvalid and kStateErrorInMachine admit a board change but
    // no hardware. kStateMachineInUse and kStateEmergencyStop refuse both, the other five admit
    // both.
    const std::array<Case, 9> cases{{
        {kStateInvalid, true, false},
        {kStateWaitingForBoard, true, true},
        {kStateErrorOnBoard, true, true},
        {kStateErrorInMachine, true, false},
        {kStateWaitingToClear, true, true},
        {kStateMachineInUse, false, false},
        {kStateEmergencyStop, false, false},
        {kStatePassThrough, true, true},
        {kStateWaitingForInput, true, true},
    }};
    for (const Case& c : cases)
    {
        SCOPED_TRACE("state " + std::to_string(c.state));
        // The invalid state is the one the fixture begins in, so its case must stay first: further
        // down, it would run in the state of the case before it.
        if (c.state != kStateInvalid)
            SetState(c.state);
        {
            CBoardChangeGate gate(control_.get());
            EXPECT_EQ(gate.Admitted(), c.boardChange);
        }
        LookUpAndMove method;
        method.Run(control_.get());
        EXPECT_EQ(method.lookUps, 1);
        EXPECT_EQ(method.moves, c.hardware ? 1 : 0);
        {
            // With the flag set but no exclusive request held, the answer still follows the state
            // alone, as for the plain gate.
            CHardwareGate insideExclusive(control_.get(), true);
            EXPECT_EQ(insideExclusive.Admitted(), c.hardware);
        }
        // Admitted or refused, the gates leave no slot taken, so each case starts from an idle
        // control.
        EXPECT_EQ(control_->SlotsInUse(), 0);
    }
}

TEST_F(Gates, ABoardChangeAndAnAsynchronousRequestNeverRunTogether)
{
    SetState(kStateWaitingForBoard);
    int asynchronous = -1;
    ASSERT_EQ(control_->AdmitRequest(Request(kRequestSingle, true), 3000, &asynchronous),
              CControl::kAdmitted);
    {
        CBoardChangeGate refused(control_.get());
        EXPECT_FALSE(refused.Admitted());
        CHardwareGate hardware(control_.get()); // shared: beside the request
        EXPECT_TRUE(hardware.Admitted());
    }
    // The one slot left is the asynchronous request's: the admitted hardware gate has returned its
    // own and the refused board change keeps none.
    EXPECT_EQ(control_->SlotsInUse(), 1);
    ASSERT_EQ(control_->ReleaseRequest(asynchronous), 0);

    {
        CBoardChangeGate change(control_.get());
        ASSERT_TRUE(change.Admitted());
        int slot = -1;
        // Even a shared request is refused if it is asynchronous, for as long as the gate lives.
        EXPECT_EQ(control_->AdmitRequest(Request(kRequestShared, true), 3000, &slot),
                  CControl::kRefused);
        // Synchronous requests still run beside it.
        ASSERT_EQ(control_->AdmitRequest(Request(kRequestSingle, false), 3000, &slot),
                  CControl::kAdmitted);
        EXPECT_EQ(control_->ReleaseRequest(slot), 0);
    }
    EXPECT_EQ(control_->SlotsInUse(), 0);
    // The gate's block has ended, so the same kind of request that kept a board change out is
    // admitted again.
    ASSERT_EQ(control_->AdmitRequest(Request(kRequestSingle, true), 3000, &asynchronous),
              CControl::kAdmitted);
    EXPECT_EQ(control_->ReleaseRequest(asynchronous), 0);
}

TEST_F(Gates, InsideAnExclusiveRequestOnlyTheStateCounts)
{
    SetState(kStateWaitingForBoard);
    int exclusive = -1;
    ASSERT_EQ(control_->AdmitRequest(Request(kRequestExclusive, false), 3000, &exclusive),
              CControl::kAdmitted);
    // The temporary gate ends with its statement, so the next line again meets the exclusive
    // request alone.
    EXPECT_FALSE(CHardwareGate(control_.get()).Admitted()); // nothing runs beside it
    EXPECT_TRUE(CHardwareGate(control_.get(), true).Admitted());
    // Without a control both gates refuse instead of dereferencing the pointer.
    EXPECT_FALSE(CHardwareGate(nullptr).Admitted());
    EXPECT_FALSE(CBoardChangeGate(nullptr).Admitted());
    EXPECT_EQ(control_->ReleaseRequest(exclusive), 0);
}
