// Temporary: the board requests until their own definitions land. Each is
// refused.

#include "engine/cominterfaces/kt4/CIKT4.h"

// Sets the id to -1, so that the caller does not go on with a leftover one, and returns 5.
int CIKT4::StartInspectBoard(bool, int* requestId)
{
    if (requestId)
        *requestId = -1;
    return 5;
}

int CIKT4::StartInspectAllOfDeviceType(const std::string&, int* requestId)
{
    if (requestId)
        *requestId = -1;
    return 5;
}

// Leaves the caller's lists untouched.
int CIKT4::GetInspectAllResults(InspectAllResults*)
{
    return 0;
}

// Returns 0, unlike the two inspect requests, so here only the id of -1 shows that nothing was
// started.
int CIKT4::StartRandR(bool, int, int* requestId)
{
    if (requestId)
        *requestId = -1;
    return 0;
}

int CIKT4::StartRandRScript(const std::string&, int* requestId)
{
    if (requestId)
        *requestId = -1;
    return 0;
}

void CIKT4::StartInspectBoardRequest(CAsynchRequest&) {}
void CIKT4::StartInspectAllOfDeviceTypeRequest(CAsynchRequest&) {}
void CIKT4::StartRandRRequest(CAsynchRequest&) {}
void CIKT4::StartRandRScriptRequest(CAsynchRequest&) {}
