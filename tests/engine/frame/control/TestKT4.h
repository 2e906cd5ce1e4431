#pragma once
// An IKT4 implementation object for the control tests: its requests go
// through the request guard with the admission of the interface definition.
// The start-up request ends at once; an inspection runs until it is stopped
// or the engine is killed.

#include "engine/comobject/RequestGuard.h"
#include "engine/comobject/operations/InstallImplementation.h"
#include "engine/frame/control/Control.h"
#include "engine/frame/control/SystemState.h"
#include "support/engine/IdleKT4.h"

#include <atomic>

class TestKT4 : public IdleKT4
{
public:
    using IdleKT4::IdleKT4;

    static void Install() { kyv::comobject::InstallImplementation<TestKT4>(); }
    static void Remove() { kyv::comobject::RemoveImplementation<TestKT4>(); }

    int SubmitStartupRequest() override
    {
        CRequestGuard admission = AdmissionOf(Method::InitialiseKT4);
        int id = -1;
        admission.SubmitAsynch(
            std::make_unique<CAsynchRequest>(), [](CAsynchRequest&) {}, &id);
        return 0;
    }
    int StartInspectBoard(int* requestId, CRequestGuard& admission) override
    {
        return admission.SubmitAsynch(
                   std::make_unique<CAsynchRequest>(),
                   [](CAsynchRequest& request)
                   { request.Guard()->Control()->WaitForStopOrKill(false, 600000); },
                   requestId)
                   ? 0
                   : 5;
    }
    int StopAsynchRequest(int requestId) override
    {
        return Control()->StopAsynchRequest(requestId) == 0 ? 1 : 0;
    }
    int WaitForAsynchRequestEnd(int requestId) override
    {
        return Control()->WaitForAsynchRequestEnd(requestId);
    }
    int IsAsychRequestRunning(bool* running) override
    {
        *running = Control()->IsAsynchRequestRunning();
        return 0;
    }
    int ClearAlarm() override
    {
        Control()->SystemState().ConfirmCriticalAlarmClear();
        return 0;
    }
    int GetSystemState(int* state) override
    {
        *state = Control()->SystemState().GetState();
        return 0;
    }
};
