#pragma once
// The IKT4 implementation object (interface place 0). Every method runs in
// the request frame of the control object: it asks for admission with the
// kind and state mask of the interface definition and does nothing when
// refused (asynchronous ones then write -1 as the request id). The long
// operations run as asynchronous requests on a worker thread; deleting the
// request object at the end of the body frees the slot and queues
// EvAsynchRequest(requestId, 0).
//
// InitialiseKT4 submits the engine's start-up request, which builds the
// engine's one inspection unit, loads the default board and sets the
// machine waiting for boards. Release releases and deletes the unit: the
// engine object's release reaches it here, after the workers are joined and
// before the devices go.

#include "engine/comobject/RequestGuard.h"
#include "engine/frame/control/InterfaceImplBase.h"

#include <string>

// The request object of CIKT4's asynchronous requests: one argument per
// request kind, the others unused.
class CIKT4Request : public CAsynchRequest
{
public:
    int argument = 0;       // the start-up request: the engine frame
    bool automatic = false; // board inspection: started by the machine
    int iterations = 0;     // repeatability run
    std::string scriptFile; // repeatability script; inspect-all: device type
};

class CIKT4 final : public CIKT4Base
{
public:
    explicit CIKT4(CControl* control);
    ~CIKT4() override;

    bool Initialise() override;
    // Releases and deletes the engine's inspection unit when there is one.
    bool Release() override;

    // Start-up and the request frame's own methods.
    int InitialiseKT4() override;
    int StopAsynchRequest(int requestId) override;
    int WaitForAsynchRequestEnd(int requestId) override;
    int IsAsychRequestRunning(bool* running) override;

    // Methods that work in place.
    int SetInspectionMode(int mode, int rail) override;
    int SetInspectionModeOpto(int mode) override;
    int ClearAlarm() override;
    int GetSystemState(int* state) override;
    int GetSystemInformation() override;
    int SetMessagePipeAsActive() override;
    int GetApplicationMode(int* mode) override;
    int SetApplicationMode(int mode) override;
    int MessagePipeResponse(int response) override;
    int MessagePipeBigResponse(int response) override;

    // Board inspection, inspect-all and repeatability requests.
    int StartInspectBoard(bool automatic, int* requestId) override;
    int StartInspectAllOfDeviceType(const std::string& deviceType, int* requestId) override;
    int GetInspectAllResults(InspectAllResults* lists) override;
    int StartRandR(bool shift, int iterations, int* requestId) override;
    int StartRandRScript(const std::string& scriptFile, int* requestId) override;

    // The request bodies, run on a worker thread with a CIKT4Request.
    static void ThreadStartKT4(CAsynchRequest& request);
    static void StartInspectBoardRequest(CAsynchRequest& request);
    static void StartInspectAllOfDeviceTypeRequest(CAsynchRequest& request);
    static void StartRandRRequest(CAsynchRequest& request);
    static void StartRandRScriptRequest(CAsynchRequest& request);
};

// Installs the factory of interface place 0 (CIKT4); the engine program
// calls it with its other links.
void InstallKT4Implementation();
void RemoveKT4Implementation();
