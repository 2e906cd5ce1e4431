#pragma once
// What the IKT4 object asks of the results: its engine events ("VbActive"
// when the GUI's message pipe becomes active) go to the configured event
// actions, and its start-up makes the dual-lane pair list.

#include "engine/cominterfaces/kt4/links/StartupLinks.h"

class EngineEventsForIkt4 : public EngineEventLink
{
public:
    void SendEngineEvent(int actionBits) override;
};

class DualFilesForIkt4 : public DualFilesLink
{
public:
    bool Start(const std::string& currentBoard) override;
};
