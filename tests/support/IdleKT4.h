#pragma once
// An IKT4 implementation object that admits nothing and does nothing: every
// method answers 0 and leaves its outputs as they were. Test doubles derive
// from it and override what their test looks at.

#include "engine/frame/control/InterfaceImplBase.h"

class IdleKT4 : public CIKT4Base
{
public:
    using CIKT4Base::CIKT4Base;

    int InitialiseKT4() override { return 0; }
    int StartInspectBoard(bool, int* requestId) override { return Refused(requestId); }
    int StopAsynchRequest(int) override { return 0; }
    int WaitForAsynchRequestEnd(int) override { return 0; }
    int IsAsychRequestRunning(bool*) override { return 0; }
    int ClearAlarm() override { return 0; }
    int GetSystemState(int*) override { return 0; }
    int SetInspectionMode(int, int) override { return 0; }
    int SetInspectionModeOpto(int) override { return 0; }
    int StartInspectAllOfDeviceType(const std::string&, int* requestId) override
    {
        return Refused(requestId);
    }
    int GetInspectAllResults(InspectAllResults*) override { return 0; }
    int StartRandR(bool, int, int* requestId) override { return Refused(requestId); }
    int StartRandRScript(const std::string&, int* requestId) override { return Refused(requestId); }
    int GetSystemInformation() override { return 0; }
    int SetMessagePipeAsActive() override { return 0; }
    int GetApplicationMode(int*) override { return 0; }
    int SetApplicationMode(int) override { return 0; }
    int MessagePipeResponse(int) override { return 0; }
    int MessagePipeBigResponse(int) override { return 0; }

protected:
    static int Refused(int* requestId)
    {
        if (requestId)
            *requestId = -1;
        return 5;
    }
};
