#pragma once
// What the board scan answers to the code below it: the board code's
// questions of the inspection run (topside, local fiducials, the last
// fiducial panel) and the automatic board cycle's (inspect the board, its
// fiducial failure, abort state, bad barcode, finished events). The engine
// holds one of these for its life; the handles remove the links with it.

#include "engine/board/links/InspectionRunLink.h"
#include "engine/machineio/links/BoardCycleLinks.h"

class BoardScanRunLink : public InspectionRunLink
{
public:
    std::optional<int> SetTopside(int flag) override;
    std::optional<bool> LocalFiducialsActive() override;
    std::optional<int> LastFiducialPanel() override;
    std::optional<int> LocalFiducialCount() override;
    std::optional<int> RequestRedoLighting() override;
};

class BoardCycleRunLink : public BoardInspectionRunLink
{
public:
    std::optional<int> InspectBoard() override;
    bool FiducialFailure() override;
    int AbortState() override;
    bool AbortedForBadBarcode() override;
    void SendInspectionFinishedEvents() override;
};

struct BoardScanLinks
{
    BoardScanRunLink run;
    BoardCycleRunLink cycle;
    LinkInstallation<InspectionRunLink> runInstalled = install_inspection_run_link(run);
    LinkInstallation<BoardInspectionRunLink> cycleInstalled =
        install_board_inspection_run_link(cycle);
};
