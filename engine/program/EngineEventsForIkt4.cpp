#include "engine/program/EngineEventsForIkt4.h"

#include "engine/results/events/EventActions.h"

void EngineEventsForIkt4::SendEngineEvent(int actionBits)
{
    send_engine_event(actionBits);
}
