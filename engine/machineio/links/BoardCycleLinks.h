#pragma once
// What the OPTO22 board cycle and light switching need of subsystems above
// machine I/O, one link per owner:
// - the board inspection run: inspect the board, its fiducial failure, its
//   abort state and bad-barcode abort, the finished events;
// - the results: the board's bad items, writing the results, the host's
//   board result;
// - the newer lighting: its modes in force, the current application's ring
//   lights sent to the lighting controller, the current light-mode number.
// Until an owner installs its link there is no inspection (nothing
// inspected, logged), no fiducial failure, a run that was not aborted, no
// bad items, results that are not written, and the older light switching.

#include "engine/frame/links/LinkSlot.h"

#include <optional>

struct BoardInspectionRunLink
{
    virtual ~BoardInspectionRunLink() = default;
    // The inspection's status; nothing while there is no inspection run.
    virtual std::optional<int> InspectBoard();
    virtual bool FiducialFailure() { return false; }
    // 0 running, 1 aborted, 2 aborted with re-initialisation.
    virtual int AbortState() { return 0; }
    virtual bool AbortedForBadBarcode() { return false; }
    virtual void SendInspectionFinishedEvents() {}
};

struct BoardResultsLink
{
    virtual ~BoardResultsLink() = default;
    virtual int BadItems() { return 0; }
    virtual void DumpResultsData() {}
    virtual void SendGemBoardResults() {}
};

struct RingLightingLink
{
    virtual ~RingLightingLink() = default;
    // The newer lighting modes are in force.
    virtual bool NewLightingModes() { return false; }
    // Sends the ring lights of the current application's sub-mode 0 to the
    // lighting controller: true, or false (with the application, sub-mode
    // and colour flag looked up) when the light map has no such entry.
    virtual bool SendCurrentApplicationRing(int& application, int& subMode, int& colour)
    {
        application = subMode = colour = 0;
        return false;
    }
    virtual void SetCurrentLightModeNumber(int /*mode*/) {}
};

BoardInspectionRunLink& board_inspection_run_link();
LinkInstallation<BoardInspectionRunLink>
install_board_inspection_run_link(BoardInspectionRunLink& link);
BoardResultsLink& board_results_link();
LinkInstallation<BoardResultsLink> install_board_results_link(BoardResultsLink& link);
RingLightingLink& ring_lighting_link();
LinkInstallation<RingLightingLink> install_ring_lighting_link(RingLightingLink& link);
