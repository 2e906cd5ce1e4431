#include "engine/comobject/RequestGuard.h"

#include "Veskor/VeskorAdmission.h"
#include "engine/comobject/FatalOnException.h"

namespace
{

// What every request body runs in: the request object is deleted when the
// body returns, which ends the request. A body left early by the control
// object's wait outcome (the engine is being killed) ends the request the
// same way; any other exception is a fault of the engine: the crash log is
// written and the engine ends.
void RunAsynchRequest(void* argument)
{
    std::unique_ptr<CAsynchRequest> request(static_cast<CAsynchRequest*>(argument));
    RunOrEndEngine(__FILE__, __LINE__,
                   [&]
                   {
                       const CRequestGuard* guard = request->Guard();
                       try
                       {
                           if (guard && guard->GetBody())
                               guard->GetBody()(*request);
                       }
                       catch (CControl::WaitOutcome)
                       {
                       }
                   });
}

} // namespace

CRequestGuard::CRequestGuard(CControl* control, int kind, bool asynchronous, int stateMask,
                             Body body, bool suspendable)
    : control_(control), body_(body), suspendable_(suspendable)
{
    request_.kind = kind;
    request_.asynchronous = asynchronous;
    request_.stateMask = stateMask;
    request_.callback = &RunAsynchRequest;
}

CRequestGuard CRequestGuard::ForMethod(CControl* control, std::string_view interfaceName,
                                       std::string_view methodName, Body body)
{
    const auto* rule = kyv::bus::FindVeskorAdmission(interfaceName, methodName);
    if (!rule || !rule->admitted)
    {
        CRequestGuard guard(control, kRequestShared, false, kAnyStateMask, body);
        guard.noSlot_ = true;
        return guard;
    }
    return CRequestGuard(control, rule->kind, rule->asynchronous, rule->stateMask, body);
}

CRequestGuard::CRequestGuard(const CRequestGuard& other)
    : control_(other.control_), request_(other.request_), body_(other.body_),
      suspendable_(other.suspendable_), noSlot_(other.noSlot_)
{
}

CRequestGuard::~CRequestGuard()
{
    Release();
    ClearThreadValue();
}

bool CRequestGuard::Acquire()
{
    if (Admitted())
        return true;
    if (noSlot_)
        return admitted_ = true;
    if (!control_)
        return false;
    int slot = -1;
    if (control_->AdmitRequest(request_, 3000, &slot) != CControl::kAdmitted)
        return false;
    slot_ = slot;
    return true;
}

bool CRequestGuard::Release()
{
    ClearThreadValue();
    if (noSlot_)
    {
        admitted_ = false;
        return false;
    }
    if (slot_ < 0 || !control_)
        return false;
    const int slot = slot_;
    slot_ = -1;
    return control_->ReleaseRequest(slot) == 0;
}

bool CRequestGuard::SubmitAsynch(std::unique_ptr<CAsynchRequest> request, int* requestId)
{
    if (requestId)
        *requestId = -1;
    if (!request || !control_ || noSlot_ || !Acquire())
        return false;
    // The request takes the slot over: from now on it ends when the request
    // object goes.
    auto held = std::make_unique<CRequestGuard>(*this);
    held->slot_ = slot_;
    slot_ = -1;
    const int slot = held->slot_;
    request->AttachGuard(std::move(held));
    const RequestContext* context = request->Context();
    CAsynchRequest* handed = request.release();
    if (!control_->PostToWorkers(request_.callback, handed, context, suspendable_))
    {
        delete handed; // frees the slot and ends the request
        return false;
    }
    if (requestId)
        *requestId = slot;
    return true;
}

bool CRequestGuard::SubmitAsynch(std::unique_ptr<CAsynchRequest> request, Body body, int* requestId)
{
    body_ = body;
    return SubmitAsynch(std::move(request), requestId);
}

bool CRequestGuard::SetThreadValue(const RequestContext* context)
{
    SetThreadRequestContext(context);
    setThreadValue_ = context != nullptr;
    return true;
}

void CRequestGuard::ClearThreadValue()
{
    if (!setThreadValue_)
        return;
    SetThreadRequestContext(nullptr);
    setThreadValue_ = false;
}

CAsynchRequest::~CAsynchRequest()
{
    if (guard_)
        guard_->Release();
}
