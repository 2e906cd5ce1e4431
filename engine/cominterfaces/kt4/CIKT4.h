#pragma once
// The IKT4 implementation object (interface place 0): the bodies of the IKT4
// operations. Each runs in the request frame of the generated calls, with the
// admission of the interface definition: a synchronous body only when
// admitted, an asynchronous one handed its admission to submit its request
// with (refused: -1 as the request id). The long operations run as
// asynchronous requests on a worker thread; deleting the request object at
// the end of the body frees the slot and queues EvAsynchRequest(requestId, 0).
//
// The engine's start-up request builds the engine's one inspection unit,
// loads the default board and sets the machine waiting for boards. Release
// releases and deletes the unit: the engine object's release reaches it here,
// after the workers are joined and before the devices go.

#include "Veskor/IKT4Operations.h"
#include "engine/cominterfaces/InterfaceServices.h"
#include "engine/comobject/RequestGuard.h"
#include "engine/frame/control/InterfaceImplBase.h"

#include <cstdint>
#include <string>
#include <vector>

// The request object of CIKT4's asynchronous requests: one argument per
// request kind, the others unused.
class CIKT4Request : public CAsynchRequest
{
public:
    int argument = 0;       // the start-up request: the engine frame
    bool automatic = false; // board inspection: started by the machine
    int iterations = 0;     // repeatability run
    std::string scriptFile; // repeatability script; inspect-all: device type
    // Board inspection and inspect-all: the object's inspection unit.
    const kyv::cominterfaces::InspectionUnitAccess* units = nullptr;
};

class CIKT4 : public kyv::cominterfaces::ServicedInterface<kyv::comobject::IKT4Operations>,
              public kyv::frame::EngineStartedRequests
{
public:
    CIKT4(CControl* control, const kyv::cominterfaces::InterfaceServices& services);
    ~CIKT4() override;

    bool Initialise() override;
    // Releases and deletes the engine's inspection unit when there is one.
    bool Release() override;

    // The requests the engine starts itself.
    int SubmitStartupRequest() override;
    int StartInspectBoardOnArrival(int* requestId) override;

    // The request frame's own methods.
    int StopAsynchRequest(int requestId) override;
    int WaitForAsynchRequestEnd(int requestId) override;
    int IsAsychRequestRunning(bool* running) override;

    // Methods that work in place.
    int SetInspectionMode(int mode, int rail, CRequestGuard& admission) override;
    int SetInspectionModeOpto(int mode, CRequestGuard& admission) override;
    int ClearAlarm() override;
    int GetSystemState(int* state) override;
    int GetSystemInformation() override;
    int SetMessagePipeAsActive() override;
    int GetApplicationMode(int* mode) override;
    int SetApplicationMode(int mode) override;
    int MessagePipeResponse(int response) override;
    int MessagePipeBigResponse(int response) override;

    // Board inspection, inspect-all and repeatability requests.
    int StartInspectBoard(int* requestId, CRequestGuard& admission) override;
    int StartInspectAllOfDeviceType(const std::string& deviceType, int* requestId,
                                    CRequestGuard& admission) override;
    int GetInspectAllResults(std::vector<std::string>* designators,
                             std::vector<std::string>* deviceTypes,
                             std::vector<std::int32_t>* heights, std::vector<std::int32_t>* areas,
                             std::vector<std::int32_t>* volumes,
                             std::vector<std::int32_t>* xOffsets,
                             std::vector<std::int32_t>* yOffsets,
                             std::vector<std::string>* errorTexts) override;
    int StartRandR(bool shift, int iterations, int* requestId, CRequestGuard& admission) override;
    int StartRandRScript(const std::string& scriptFile, int* requestId,
                         CRequestGuard& admission) override;

    // The request bodies, run on a worker thread with a CIKT4Request.
    static void ThreadStartKT4(CAsynchRequest& request);
    static void StartInspectBoardRequest(CAsynchRequest& request);
    static void StartInspectAllOfDeviceTypeRequest(CAsynchRequest& request);
    static void StartRandRRequest(CAsynchRequest& request);
    static void StartRandRScriptRequest(CAsynchRequest& request);

private:
    // The board inspection's start, asked by a client or on a board's
    // arrival (`automatic`).
    int StartBoard(bool automatic, int* requestId, CRequestGuard& admission);
};

// Installs the factory of interface place 0 (CIKT4); the engine program
// calls it with its other links.
void InstallKT4Implementation(const kyv::cominterfaces::InterfaceServices& services);
void RemoveKT4Implementation();
