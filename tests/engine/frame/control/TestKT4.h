#pragma once
// An IKT4 implementation object for the control tests: its requests go
// through the request guard with the admission of the interface definition.
// The start-up request ends at once; an inspection runs until it is stopped
// or the engine is killed.

#include "engine/comobject/RequestGuard.h"
#include "engine/frame/control/Control.h"
#include "engine/frame/control/SystemState.h"
#include "support/IdleKT4.h"

#include <atomic>

class TestKT4 : public IdleKT4
{
public:
    using IdleKT4::IdleKT4;

    static void Install()
    {
        InstallInterfaceFactory(0, [](CControl* control)
                                { return std::make_unique<TestKT4>(control); });
    }
    static void Remove() { InstallInterfaceFactory(0, {}); }

    int InitialiseKT4() override
    {
        auto guard =
            CRequestGuard::ForMethod(Control(), "IKT4", "InitialiseKT4", [](CAsynchRequest&) {});
        int id = -1;
        guard.SubmitAsynch(std::make_unique<CAsynchRequest>(), &id);
        return 0;
    }
    int StartInspectBoard(bool /*automatic*/, int* requestId) override
    {
        auto guard = CRequestGuard::ForMethod(
            Control(), "IKT4", "StartInspectBoard",
            [](CAsynchRequest& request)
            { request.Guard()->Control()->WaitForStopOrKill(false, 600000); });
        return guard.SubmitAsynch(std::make_unique<CAsynchRequest>(), requestId) ? 0 : 5;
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
        auto guard = CRequestGuard::ForMethod(Control(), "IKT4", "ClearAlarm");
        if (guard.Acquire())
            Control()->SystemState().ConfirmCriticalAlarmClear();
        return 0;
    }
    int GetSystemState(int* state) override
    {
        auto guard = CRequestGuard::ForMethod(Control(), "IKT4", "GetSystemState");
        if (guard.Acquire())
            *state = Control()->SystemState().GetState();
        return 0;
    }
};
