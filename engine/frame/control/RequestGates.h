#pragma once
// The two rules that keep work admitted "in any state" (or run without
// admission) away from a running inspection and an emergency stop. Each is a
// scoped admission: build it where the protected part begins, do that part
// only when Admitted(), and the slot is given back when it goes. Refused
// means nothing of that part is done; no message, nothing logged.
//
// - Board change: loading or rewriting the board program or its plan
//   (loading a board, reloading it, deleting a component, regenerating the
//   plan). Refused while the system is in use or in an emergency stop, or
//   while an asynchronous request holds a slot; while it is held no
//   asynchronous request is admitted, so a board change never overlaps an
//   inspection. Not for asynchronous request bodies: those already run alone.
// - Hardware: the part of a method that moves the stage or switches outputs
//   or the camera takes a shared request in the idle states (not error in
//   machine, machine in use, emergency stop) for its duration; the look-up
//   or read part of the method runs whatever the gate says.

#include "engine/frame/control/SystemState.h"

class CControl;
struct RequestDescription;

// The states in which hardware may be used outside an inspection.
constexpr int kIdleStateMask =
    kAnyStateMask & ~(kStateErrorInMachine | kStateMachineInUse | kStateEmergencyStop);
// The states in which the board program must not change.
constexpr int kBoardInUseStates = kStateMachineInUse | kStateEmergencyStop;

class CRequestGate
{
public:
    ~CRequestGate();
    CRequestGate(const CRequestGate&) = delete;
    CRequestGate& operator=(const CRequestGate&) = delete;

    bool Admitted() const { return admitted_; }

protected:
    CRequestGate() = default;
    // Asks `control` (none: refused) to admit `request`.
    void Admit(CControl* control, const RequestDescription& request);
    // Admitted without a slot of its own.
    void AdmitWithoutSlot() { admitted_ = true; }
    // Not admitted after all: the slot goes back now.
    void Refuse();

private:
    CControl* control_ = nullptr;
    int slot_ = -1;
    bool admitted_ = false;
};

class CBoardChangeGate : public CRequestGate
{
public:
    explicit CBoardChangeGate(CControl* control);
};

class CHardwareGate : public CRequestGate
{
public:
    // `insideExclusive`: the caller runs in an exclusive request of its own,
    // beside which nothing runs; only the state is checked then (a second
    // request would always be refused).
    explicit CHardwareGate(CControl* control, bool insideExclusive = false);
};
