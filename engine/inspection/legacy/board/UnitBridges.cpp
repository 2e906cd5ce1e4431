/*
 * Bridges the older board code to the inspection unit by plain function calls. The unit is looked
 * up in board_unit_slot() on every call that needs it, and its loaded board is asked for afresh,
 * so no pointer to either is kept between calls. Panel data travels outward into the older model's
 * globals, such as fid_table and the panel transform, while a panel run goes inward through
 * RunReferencePlaneCheck, which settles the reference plane before it starts the unit. The PAS
 * plan switch is the one state held here.
 */
#include "engine/inspection/legacy/board/UnitBridges.h"

#include "engine/inspection/legacy/board/HostStopWatch.h"
#include "engine/inspection/legacy/board/ScanLog.h"
#include "engine/inspection/legacy/board/links/BoardUnitLink.h"
#include "engine/inspection/legacy/board/links/PasteCalibrationLink.h"
#include "engine/inspection/legacy/board/links/ScanResultsLink.h"

#include "engine/board/BoardInfo.h"
#include "engine/board/legacy/geometry/PanelGeometry.h"
#include "engine/board/legacy/model/BoardModel.h"
#include "engine/frame/startup/GlobalInfo.h"
#include "engine/machineio/status/ProcessStates.h"

#include <atomic>
#include <optional>
#include <string>
#include <utility>

using kyv::inspection::RunOutcome;

namespace
{

// Atomic, so it may be set on one thread while another reads it; a run reads it once, so a later
// change takes effect with the next panel.
std::atomic<bool> pasPlanMode{false};

// An installed link whose Present() is false counts as no unit, so callers need only one null
// test.
BoardUnitLink* Unit()
{
    BoardUnitLink* unit = board_unit_slot().Find();
    return unit != nullptr && unit->Present() ? unit : nullptr;
}

BoardInfo* LoadedBoard()
{
    BoardUnitLink* unit = Unit();
    return unit != nullptr ? unit->Board() : nullptr;
}

// The pointer leads into the board's own Panels, so it must not be kept past a change of that
// container. With three panels, 0 to 2 are found; -1 and 3 give null.
Panel* PanelAt(BoardInfo& board, int index)
{
    if (index < 0 || static_cast<size_t>(index) >= board.Panels.size())
        return nullptr;
    return &board.Panels[static_cast<size_t>(index)];
}

// A panel of kind 0 hands out the board fiducials moved by its offset, any
// other its own list.
std::vector<Fiducial> PanelFiducials(const Panel& panel)
{
    if (panel.HasLocalFiducials != 0)
        return panel.Fiducials;
    std::vector<Fiducial> moved;
    for (const Fiducial* reference : panel.FiducialRefs)
    {
        // Works on a copy because the reference is shared with the board: X 1000 with offset 250
        // gives 1250 here and stays 1000 there.
        Fiducial fiducial = *reference;
        fiducial.X += panel.OffsetX;
        fiducial.Y += panel.OffsetY;
        moved.push_back(fiducial);
    }
    return moved;
}

// Matches the exact name, not the position; the first of several equal names wins.
Panel* PanelNamed(BoardInfo& board, const std::string& name)
{
    for (Panel& panel : board.Panels)
        if (panel.Name == name)
            return &panel;
    return nullptr;
}

bool InspectAllRunning()
{
    const CGlobalInfo* info = TheGlobalInfo();
    return info != nullptr && info->InspectAllRunning();
}

} // namespace

int IsInspectionUnitActive()
{
    BoardUnitLink* unit = Unit();
    return unit != nullptr && unit->IsInitialised() ? 1 : 0;
}

// The panel loop calls this before its first panel and again before each later one.
void InspectionUnitPrepareResults()
{
    if (BoardUnitLink* unit = Unit())
        unit->PrepareResults();
}

int GetLoadedBoardPanelCount()
{
    if (Unit() == nullptr)
        return 0;
    const BoardInfo* board = LoadedBoard();
    // A unit without a loaded board still counts as one panel, so the panel loop makes one pass.
    return board != nullptr ? board->InspectionPanelRuns() : 1;
}

bool select_inspection_unit_panel(int index)
{
    BoardInfo* board = LoadedBoard();
    if (board == nullptr)
        return false;
    Panel* panel = PanelAt(*board, index);
    if (panel == nullptr || panel->HasLocalFiducials != 1)
        return false;
    putpanel_by_name(std::to_string(index).c_str());
    return true;
}

int LoadPanelFiducials(int index)
{
    if (Unit() == nullptr)
        return 0;
    std::vector<Fiducial> list;
    if (BoardInfo* board = LoadedBoard())
        if (Panel* panel = PanelAt(*board, index))
            list = PanelFiducials(*panel);
    // Exchanges the second and third fiducials, A B C D becoming A C B D; the list is a copy, so
    // the board keeps its own order.
    if (list.size() > 2)
        SwapPanelFiducials(list, 1, 2);
    // The list, then the list backwards: twice its length, cut to the table.
    std::vector<const Fiducial*> order;
    // The pointers lead into list, which must not change from here on. Two fiducials A B give A B
    // B A, exactly the four records; three give six and are cut.
    for (const Fiducial& fiducial : list)
        order.push_back(&fiducial);
    for (auto it = list.rbegin(); it != list.rend(); ++it)
        order.push_back(&*it);
    if (order.size() > static_cast<size_t>(kBoardFiducialRecords))
    {
        SCAN_LOG("LoadPanelFiducials", "panel %d has %zu fiducials: only %d records copied", index,
                 list.size(), kBoardFiducialRecords);
        order.resize(kBoardFiducialRecords);
    }
    for (size_t k = 0; k < order.size(); ++k)
    {
        // Records start at entry 1, and entry 0 is left alone. One fiducial fills only entries 1
        // and 2; an empty list changes nothing, yet the function still returns -1.
        fid_table[k + 1].x = order[k]->X;
        fid_table[k + 1].y = order[k]->Y;
    }
    return -1;
}

void SetLegacyPanelTransform(int index)
{
    BoardInfo* board = LoadedBoard();
    if (board == nullptr)
        return;
    if (Panel* panel = PanelNamed(*board, std::to_string(index)))
        set_panel_transform(panel->Geometry);
}

bool BoardLocatesFiducialsOnFirstPanel()
{
    BoardInfo* board = LoadedBoard();
    return board != nullptr && board->PanelNumbered;
}

void set_pas_plan_mode(int flag)
{
    // Only the lowest bit counts: 1 and 3 turn the mode on, 0 and 2 turn it off.
    pasPlanMode = (flag & 1) != 0;
}

bool get_pas_plan_mode()
{
    return pasPlanMode.load();
}

int RunReferencePlaneCheck(int index)
{
    BoardUnitLink* unit = Unit();
    if (unit == nullptr)
        return 0;
    BoardInfo* board = unit->Board();
    // With fewer than two panels, or no board, the run is for panel 0 whatever the index: index 3
    // becomes 0 on a one-panel board but stays 3 on one of five.
    const int panel = board != nullptr && board->Panels.size() >= 2 ? index : 0;
    PasteCalibrationLink& paste = paste_calibration_link();
    if (paste.InBareBoardTraining() || paste.InspectBareBoardOnce())
    {
        paste.StoreFiducialStatistics();
    }
    else if (panel == 0 && !InspectAllRunning())
    {
        // Only a real -1 refuses the panel; an empty optional differs from -1, so the run goes on
        // with the unit's own plane. Later panels skip this choice.
        if (paste.SelectForPanel(panel) == -1)
            return -1;
    }
    paste.LoadInspectionReportSettings();
    // A pending soft stop does not skip the call; the unit is still asked, with mode 0.
    const int go = soft_stop_requested() == 0 ? 1 : 0;
    RunOutcome outcome = RunOutcome::NotRun;
    if (pasPlanMode.load())
    {
        const std::optional<RunOutcome> run = unit->InspectWithPasGenerator(panel, go);
        if (!run.has_value())
        {
            SCAN_LOG("RunReferencePlaneCheck",
                     "PAS plan generator not available: panel %d not inspected", panel);
            return -1;
        }
        outcome = *run;
    }
    else
    {
        // The host's stop or abort is checked while the unit runs, as the
        // older path checks it between views; without a host in control
        // nothing could ask, and no watcher runs beside the panel.
        std::optional<HostStopWatch> watch;
        // The watch lives until the end of this block, so it covers the whole InspectBoard call
        // and is gone before the outcome is judged.
        if (scan_results_link().HostControlActive())
            watch.emplace([unit] { unit->AbortRun(); });
        outcome = unit->InspectBoard(panel, go);
    }
    // A run that never started (no board, no plan, no acquisition) has
    // inspected nothing: the board ends as an aborted one, not as inspected.
    if (outcome == RunOutcome::NotRun)
        SCAN_LOG("RunReferencePlaneCheck", "the unit did not run panel %d", panel);
    return outcome == RunOutcome::Completed ? 0 : -1;
}

int InspectPanelWithInspectionUnit(int index)
{
    return RunReferencePlaneCheck(index);
}

bool SwapPanelFiducials(std::vector<Fiducial>& list, std::size_t a, std::size_t b)
{
    // The indexes count from 0, so a list of two refuses the pair 1, 2 and stays unchanged.
    if (list.empty() || a >= list.size() || b >= list.size())
        return false;
    std::swap(list[a], list[b]);
    return true;
}
