#pragma once
// What the OPTO22 board cycle and light switching need of subsystems above
// machine I/O: the board inspection run (inspect the board, its fiducial
// failure, abort state and bad-barcode abort, the finished events), the
// results (bad items, writing the results, the host's board result) and the
// newer lighting (light-mode entries, the ring string, the current light
// mode). Each owner installs its side; until then there is no inspection
// (nothing inspected, logged), no fiducial failure, no bad items, a run that
// was not aborted, results that are not written, and the older light
// switching in force.

#include "engine/frame/links/LinkSlot.h"

#include <optional>

struct BoardCycleLink
{
    virtual ~BoardCycleLink() = default;

    // The board inspection run: the inspection's status, nothing while
    // there is no inspection run.
    virtual std::optional<int> InspectBoard();
    // The current board's fiducials failed (no run: they did not).
    virtual bool FiducialFailure() { return false; }
    // 0 running, 1 aborted, 2 aborted with re-initialisation.
    virtual int AbortState() { return 0; }
    // The inspection was aborted for a bad barcode.
    virtual bool AbortedForBadBarcode() { return false; }
    virtual void SendInspectionFinishedEvents() {}

    // The results: the current board's bad items (no results: none).
    virtual int BadItems() { return 0; }
    virtual void DumpResultsData() {}
    virtual void SendGemBoardResults() {}

    // The newer lighting: its modes in force, the current application, the
    // entry of (application, sub-mode, colour) (negative: none), the ring
    // string of an entry sent to the lighting controller, the light-mode
    // number the newer controller uses.
    virtual bool NewLightingModes() { return false; }
    virtual std::optional<int> CurrentApplication() { return std::nullopt; }
    virtual std::optional<int> FindLightModeEntry(int /*application*/, int /*subMode*/,
                                                  int /*colour*/)
    {
        return std::nullopt;
    }
    virtual void SendRingString(int /*entry*/) {}
    virtual void SetCurrentLightModeNumber(int /*mode*/) {}
};

BoardCycleLink& board_cycle_link();
LinkInstallation<BoardCycleLink> install_board_cycle_link(BoardCycleLink& link);
