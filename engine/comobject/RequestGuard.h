#pragma once
// The admission ticket of one interface request. An implementation method
// builds a guard with its kind, asynchronous flag and state mask (or takes
// them from the method's admission in the interface definition), acquires it
// before it works and releases it when done; the guard also gives the slot
// back when it goes out of scope. An asynchronous method submits its request
// object instead: the request then holds a copy of the admitted guard, and
// deleting the request at the end of its body frees the slot, which tells
// the GUI through EvAsynchRequest(requestId, 0).

#include "engine/frame/control/Control.h"
#include "engine/frame/control/RequestContext.h"
#include "engine/frame/control/SystemState.h"

#include <memory>
#include <string_view>

class CAsynchRequest;

class CRequestGuard
{
public:
    // The body of an asynchronous request, run on a worker thread. The
    // request object is deleted when it returns.
    using Body = void (*)(CAsynchRequest& request);

    CRequestGuard(CControl* control, int kind, bool asynchronous, int stateMask,
                  Body body = nullptr, bool suspendable = true);
    // The admission the interface definition gives `interfaceName`.
    // `methodName`; a method without admission (or unknown) takes no slot
    // and is always admitted.
    static CRequestGuard ForMethod(CControl* control, std::string_view interfaceName,
                                   std::string_view methodName, Body body = nullptr);

    // A copy asks for the same admission; it holds no slot.
    CRequestGuard(const CRequestGuard& other);
    CRequestGuard& operator=(const CRequestGuard&) = delete;
    // Releases the slot when still held, and clears the request context this
    // guard put in its thread's slot.
    ~CRequestGuard();

    // Asks the control object for admission; true when admitted (also when
    // already admitted).
    bool Acquire();
    // Frees the slot when admitted and not handed on; true when it did.
    bool Release();
    // Admits the request, hands `request` with a copy of this guard to the
    // worker pool and writes the slot index as `requestId`. Refused: -1 and
    // the request is deleted (after admission this still ends the request
    // with EvAsynchRequest). True when the request was handed on.
    bool SubmitAsynch(std::unique_ptr<CAsynchRequest> request, int* requestId);
    // The same with `body` as the request's body (a guard made without one).
    bool SubmitAsynch(std::unique_ptr<CAsynchRequest> request, Body body, int* requestId);
    // Puts `context` in the calling thread's request-context slot until this
    // guard is released or goes (the caller keeps it alive that long).
    bool SetThreadValue(const RequestContext* context);

    bool Admitted() const { return slot_ >= 0 || (admitted_ && noSlot_); }
    int Slot() const { return slot_; }
    Body GetBody() const { return body_; }
    CControl* Control() const { return control_; }

private:
    void ClearThreadValue();

    CControl* control_;
    RequestDescription request_;
    Body body_;
    bool suspendable_;
    bool noSlot_ = false; // the method takes no request
    bool admitted_ = false;
    int slot_ = -1;
    bool setThreadValue_ = false;
};

// The base of the objects that carry an asynchronous request to a worker.
class CAsynchRequest
{
public:
    CAsynchRequest() = default;
    // Ends the request: the attached guard frees its slot.
    virtual ~CAsynchRequest();
    CAsynchRequest(const CAsynchRequest&) = delete;
    CAsynchRequest& operator=(const CAsynchRequest&) = delete;

    void AttachGuard(std::unique_ptr<CRequestGuard> guard) { guard_ = std::move(guard); }
    const CRequestGuard* Guard() const { return guard_.get(); }
    // The context the worker keeps while it runs the request; none for the
    // engine's own requests.
    const RequestContext* Context() const { return context_.get(); }

protected:
    std::unique_ptr<RequestContext> context_;

private:
    std::unique_ptr<CRequestGuard> guard_;
};
