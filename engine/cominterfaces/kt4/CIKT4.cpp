/*
 * Carries the IKT4 object's start-up, stop and release paths. Start-up submits a request whose
 * body, ThreadStartKT4, runs on a worker; Release deletes the inspection unit, which a separate
 * holder owns. Stopping first tells the unit and the shared scan flags to quit, then asks the
 * control object to stop the request by its id.
 */
#include "engine/cominterfaces/kt4/CIKT4.h"

#include "engine/cominterfaces/kt4/EngineUnitHolder.h"
#include "engine/comobject/FatalOnException.h"
#include "engine/comobject/operations/InstallImplementation.h"
#include "engine/frame/control/Control.h"
#include "engine/inspection/legacy/board/ScanContext.h"
#include "engine/inspection/unit/InspectionUnit.h"

#include <memory>

CIKT4::CIKT4(CControl* control, const kyv::cominterfaces::InterfaceServices& services)
    : ServicedInterface(control, services)
{
}

CIKT4::~CIKT4() = default;

bool CIKT4::Initialise()
{
    return true;
}

bool CIKT4::Release()
{
    DeleteEngineInspectionUnit();
    return true;
}

int CIKT4::SubmitStartupRequest()
{
    return RunOrEndEngine(__FILE__, __LINE__,
                          [&]
                          {
                              CRequestGuard admission = AdmissionOf(Method::InitialiseKT4);
                              int requestId = -1;
                              admission.SubmitAsynch(std::make_unique<CIKT4Request>(),
                                                     &CIKT4::ThreadStartKT4, &requestId);
                              // The request id and SubmitAsynch's answer stay local, so a refused
                              // submission also gives 0.
                              return 0;
                          });
}

int CIKT4::StopAsynchRequest(int requestId)
{
    // The abort and the scan flags take no account of requestId: they are set even when the
    // control object then finds nothing to stop.
    InspectionUnit* unit = Services().units.Unit();
    if (unit != nullptr && unit->IsInitialised())
        unit->Abort(0, 1);
    // The panel loop leaves the board at its quit flag; the abort flag alone
    // is cleared as a board starts.
    scan_context().scan.aborted = 1;
    scan_context().scan.quitRr = 1;
    // The control object's 0 becomes 1 here, and its other answers become 0.
    return Control()->StopAsynchRequest(requestId) == 0 ? 1 : 0;
}

int CIKT4::WaitForAsynchRequestEnd(int requestId)
{
    return Control()->WaitForAsynchRequestEnd(requestId);
}

int CIKT4::IsAsychRequestRunning(bool* running)
{
    if (running != nullptr)
        *running = Control()->IsAsynchRequestRunning();
    return 0;
}

void InstallKT4Implementation(const kyv::cominterfaces::InterfaceServices& services)
{
    kyv::comobject::InstallImplementation<CIKT4>(services);
}

void RemoveKT4Implementation()
{
    kyv::comobject::RemoveImplementation<CIKT4>();
}
