#include "engine/cominterfaces/kt4/CIKT4.h"

#include "engine/cominterfaces/kt4/EngineUnitHolder.h"
#include "engine/comobject/FatalOnException.h"
#include "engine/frame/control/Control.h"
#include "engine/inspection/legacy/board/ScanContext.h"
#include "engine/inspection/unit/InspectionUnit.h"

#include <memory>

CIKT4::CIKT4(CControl* control) : CIKT4Base(control) {}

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

int CIKT4::InitialiseKT4()
{
    return RunOrEndEngine(__FILE__, __LINE__,
                          [&]
                          {
                              auto guard = CRequestGuard::ForMethod(
                                  Control(), "IKT4", "InitialiseKT4", &CIKT4::ThreadStartKT4);
                              int requestId = -1;
                              guard.SubmitAsynch(std::make_unique<CIKT4Request>(), &requestId);
                              return 0;
                          });
}

int CIKT4::StopAsynchRequest(int requestId)
{
    return RunOrEndEngine(__FILE__, __LINE__,
                          [&]
                          {
                              InspectionUnit* unit = theInspectionUnit();
                              if (unit != nullptr && unit->IsInitialised())
                                  unit->Abort(0, 1);
                              // The panel loop leaves the board at its quit flag;
                              // the abort flag alone is cleared as a board starts.
                              scan_context().scan.aborted = 1;
                              scan_context().scan.quitRr = 1;
                              return Control()->StopAsynchRequest(requestId) == 0 ? 1 : 0;
                          });
}

int CIKT4::WaitForAsynchRequestEnd(int requestId)
{
    return RunOrEndEngine(__FILE__, __LINE__,
                          [&] { return Control()->WaitForAsynchRequestEnd(requestId); });
}

int CIKT4::IsAsychRequestRunning(bool* running)
{
    return RunOrEndEngine(__FILE__, __LINE__,
                          [&]
                          {
                              if (running != nullptr)
                                  *running = Control()->IsAsynchRequestRunning();
                              return 0;
                          });
}

void InstallKT4Implementation()
{
    InstallInterfaceFactory(0, [](CControl* control) { return std::make_unique<CIKT4>(control); });
}

void RemoveKT4Implementation()
{
    InstallInterfaceFactory(0, {});
}
