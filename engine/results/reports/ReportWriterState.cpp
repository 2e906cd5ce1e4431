/*
 * Polls the control object for a kill request with a zero timeout, reading a missing object as no
 * request.
 */
#include "engine/results/reports/ReportWriterState.h"

#include "engine/frame/control/Control.h"
#include "engine/frame/startup/GlobalInfo.h"

bool EngineKillRequested()
{
    const CGlobalInfo* info = TheGlobalInfo();
    CControl* control = info != nullptr ? info->GetControl() : nullptr;
    return control != nullptr && control->WaitForKillRequest(0) == 1;
}
