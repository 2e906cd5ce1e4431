/*
 * Hands the command file's requests to the engine routines that carry them out, keeping no state
 * between calls.
 */
#include "engine/program/CommandServicesForEngine.h"

#include "engine/cominterfaces/kt4/links/BoardRequestLinks.h"
#include "engine/image/legacy/files/SystemSnapshot.h"
#include "engine/inspection/legacy/board/ScanContext.h"
#include "engine/machineio/legacy/XyTable.h"
#include "engine/machineio/status/ProcessStates.h"

bool CommandServicesForEngine::BoardScanRunning()
{
    return scan_context().ScanRunning();
}

int CommandServicesForEngine::SoftStopState()
{
    return soft_stop_requested();
}

void CommandServicesForEngine::SoftStopCommand(int state)
{
    soft_stop_command(state);
}

void CommandServicesForEngine::TakeSnapshot()
{
    snapshot_system();
}

void CommandServicesForEngine::SetXyAccelerations(const std::string& x, const std::string& y)
{
    // The accelerations travel on as text; the pointers are valid only while the two strings live,
    // here for the length of the call.
    set_xy_accelerations(x.c_str(), y.c_str());
}

void CommandServicesForEngine::RunRrStudy(const std::string& script)
{
    // The request links are fetched at each call, so the ones installed at that moment answer.
    board_request_links().RRStudyFromFiles(script);
}

void CommandServicesForEngine::RunRrTest(int iterations)
{
    board_request_links().RunRRTest(iterations);
}
