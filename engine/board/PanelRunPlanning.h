#pragma once
// One panel run of a board inspection. A board inspected one panel at a time
// plans each run over the current panel's own locations only: a run that
// planned the whole board would inspect, and record, every other panel's
// locations once more. The other panels' locations that an earlier
// whole-board plan appended to the panel lists go, and the flag is put back
// when the run ends, so the whole-board plans (overlays, single locations,
// saved images) are made as before.

#include "engine/board/BoardInfo.h"

class PanelRunPlanning
{
public:
    explicit PanelRunPlanning(BoardInfo& board) : board_(board), saved_(board.CurrentPanelOnly)
    {
        if (board_.InspectionPanelRuns() > 1)
        {
            board_.CurrentPanelOnly = true;
            board_.KeepOwnPanelLocations();
        }
    }
    ~PanelRunPlanning() { board_.CurrentPanelOnly = saved_; }
    PanelRunPlanning(const PanelRunPlanning&) = delete;
    PanelRunPlanning& operator=(const PanelRunPlanning&) = delete;

private:
    BoardInfo& board_;
    bool saved_;
};
