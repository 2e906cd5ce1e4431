#pragma once
// An IKT4 implementation object that does nothing: every body answers 0 and
// leaves its outputs as they were, and starts no request (-1 as its id). Test doubles derive from
// it and override what their test looks at; they are made with Make (InstallImplementation), as the
// engine makes its own.

#include "Veskor/IKT4Operations.h"
#include "support/engine/IdleEngineStarts.h"

class IdleKT4 : public kyv::comobject::IKT4Operations, public IdleEngineStarts
{
public:
    using IKT4Operations::IKT4Operations;

    int SetInspectionMode(int, int, CRequestGuard&) override { return 0; }
    int SetInspectionModeOpto(int, CRequestGuard&) override { return 0; }
    int StartInspectBoard(int* requestId, CRequestGuard&) override { return Refused(requestId); }
    int StartInspectAllOfDeviceType(const std::string&, int* requestId, CRequestGuard&) override
    {
        return Refused(requestId);
    }
    int GetInspectAllResults(std::vector<std::string>*, std::vector<std::string>*,
                             std::vector<std::int32_t>*, std::vector<std::int32_t>*,
                             std::vector<std::int32_t>*, std::vector<std::int32_t>*,
                             std::vector<std::int32_t>*, std::vector<std::string>*) override
    {
        return 0;
    }
    int StartRandR(bool, int, int* requestId, CRequestGuard&) override
    {
        return Refused(requestId);
    }
    // Its code is the client's answer: a start refused here answers S_OK.
    int StartRandRScript(const std::string&, int* requestId, CRequestGuard&) override
    {
        Refused(requestId);
        return 0;
    }
    int StopAsynchRequest(int) override { return 0; }
    int IsAsychRequestRunning(bool*) override { return 0; }
    int WaitForAsynchRequestEnd(int) override { return 0; }
    int ClearAlarm() override { return 0; }
    int GetSystemState(int*) override { return 0; }
    int GetSystemInformation() override { return 0; }
    int SetMessagePipeAsActive() override { return 0; }
    int GetApplicationMode(int*) override { return 0; }
    int SetApplicationMode(int) override { return 0; }
    int MessagePipeResponse(int) override { return 0; }
    int MessagePipeBigResponse(int) override { return 0; }
};
