#pragma once
// The requests the engine starts itself on the IKT4 object, admitting
// nothing: the start-up request does nothing and every board arrival is
// refused. Test doubles of the object at place 0 derive from it (with
// CInterfaceImplBase, or the IKT4 operations) and override what their test
// looks at.

#include "engine/frame/control/InterfaceImplBase.h"

class IdleEngineStarts : public kyv::frame::EngineStartedRequests
{
public:
    int SubmitStartupRequest() override { return 0; }
    int StartInspectBoardOnArrival(int* requestId) override { return Refused(requestId); }

protected:
    static int Refused(int* requestId)
    {
        if (requestId)
            *requestId = -1;
        return 5;
    }
};
