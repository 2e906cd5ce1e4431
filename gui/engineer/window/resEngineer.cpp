/*
 * Asks the engine through a short-lived client whether the loaded board is ready, with a trace
 * around the question.
 */
#include "gui/engineer/window/resEngineer.h"

#include "gui/engineer/client/EngineerClient.h"
#include "gui/runtime/trace/TraceScope.h"

namespace gui::resEngineer
{

bool GetBoardReadyForInspection()
{
    TraceScope trace("resEngineer::GetBoardReadyForInspection", Procedure::Function);
    return EngineerClient().BoardReadyForInspection();
}

} // namespace gui::resEngineer
