#include "engine/frame/control/RequestGates.h"

#include "engine/frame/control/Control.h"

namespace
{

// Admission waits for the request mutex only; the time-out plays no part.
constexpr int kAdmissionTimeout = 3000;

} // namespace

CRequestGate::~CRequestGate()
{
    Refuse();
}

void CRequestGate::Admit(CControl* control, const RequestDescription& request)
{
    int slot = -1;
    if (!control || control->AdmitRequest(request, kAdmissionTimeout, &slot) != CControl::kAdmitted)
        return;
    control_ = control;
    slot_ = slot;
    admitted_ = true;
}

void CRequestGate::Refuse()
{
    admitted_ = false;
    if (slot_ < 0)
        return;
    control_->ReleaseRequest(slot_);
    slot_ = -1;
}

CBoardChangeGate::CBoardChangeGate(CControl* control)
{
    RequestDescription request;
    request.kind = kRequestShared;
    request.changesBoard = true;
    Admit(control, request);
    // Admitted first, so that no inspection starts between this look at the
    // state and the board change.
    if (Admitted() && (control->SystemState().GetState() & kBoardInUseStates) != 0)
        Refuse();
}

CHardwareGate::CHardwareGate(CControl* control, bool insideExclusive)
{
    if (insideExclusive)
    {
        if (control && control->SystemState().IsStateAllowed(kIdleStateMask))
            AdmitWithoutSlot();
        return;
    }
    RequestDescription request;
    request.kind = kRequestShared;
    request.stateMask = kIdleStateMask;
    Admit(control, request);
}
