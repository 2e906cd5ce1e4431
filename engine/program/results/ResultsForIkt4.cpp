/*
 * Forwards both link calls unchanged to free functions of the results code and keeps no state
 * between them.
 */
#include "engine/program/results/ResultsForIkt4.h"

#include "engine/results/dualfiles/DualFiles.h"
#include "engine/results/events/EventActions.h"

void EngineEventsForIkt4::SendEngineEvent(int actionBits)
{
    send_engine_event(actionBits);
}

bool DualFilesForIkt4::Start(const std::string& currentBoard)
{
    return StartDualFiles(currentBoard);
}
