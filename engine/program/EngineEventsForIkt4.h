#pragma once
// The IKT4 object's engine events ("VbActive" when the GUI's message pipe
// becomes active) go to the configured event actions.

#include "engine/cominterfaces/kt4/links/StartupLinks.h"

class EngineEventsForIkt4 : public EngineEventLink
{
public:
    void SendEngineEvent(int actionBits) override;
};
