// The view scan's inspection-unit path: each panel of the board (one unless
// the known-bad panels mode is on) is handed to the unit, its fiducials
// located first where each panel has its own.

#include "engine/inspection/legacy/board/ViewScan.h"

#include "engine/inspection/legacy/board/ScanContext.h"
#include "engine/inspection/legacy/board/ScanLog.h"
#include "engine/inspection/legacy/board/ScanSteps.h"
#include "engine/inspection/legacy/board/UnitBridges.h"
#include "engine/inspection/legacy/board/links/ScanFiducialsLink.h"
#include "engine/inspection/legacy/board/links/ScanResultsLink.h"

#include "engine/board/legacy/geometry/FiducialModelLog.h"
#include "engine/board/legacy/model/BoardModel.h"
#include "engine/board/legacy/model/SlopeModel.h"
#include "engine/board/links/ResultsLink.h"
#include "engine/frame/legacy/config/OlderConfig.h"
#include "engine/frame/log/Console.h"
#include "engine/frame/registry/RootPaths.h"
#include "engine/machineio/legacy/XyHoming.h"
#include "engine/machineio/status/ProcessStates.h"

namespace
{

constexpr int kForcedHomePanels = 50;

// The known-bad table is indexed by panel number, as the board object marks
// it; the unit numbers its panels from 0, the placement file from its first
// panel number.
bool PanelGood(const PanelState& panels, int firstPanel, int unitPanel)
{
    const long long panel = static_cast<long long>(firstPanel) + unitPanel;
    if (panel < 0 || panel >= kKnownBadEntries)
        return true; // the table marks no such panel bad
    const auto held = lock_known_bad_panels();
    return panels.knownBad[static_cast<size_t>(panel)] == 0;
}

double LocatePanelFiducials(int panel)
{
    LoadPanelFiducials(panel);
    scan_fiducials().GotoFid(1);
    if (RunsAsOffLineStation())
        return load_fid_model_log(panel) == -1 ? -1.0 : 0.0;
    return scan_fiducials().Halvaro2Fids();
}

void CountForcedHome(PanelState& panels)
{
    if (!panels.forcedHome)
        return;
    if (panels.forcedHomeCounter >= kForcedHomePanels)
    {
        panels.forcedHomeCounter = 0;
        int status = 0;
        go_home(1, &status);
    }
    else
    {
        panels.forcedHomeCounter += 1;
    }
}

} // namespace

double inspect_panels_with_unit()
{
    ScanContext& c = scan_context();
    ScanFlags& scan = c.scan;
    PanelState& panels = c.panels;

    ScanResultsLink& results = scan_results_link();
    scan.lastErrorSaved = 0;
    set_status_machine_in_use();
    results.ClearResultBuffer();
    if (older_config().gemInstalled != 0)
    {
        results.SendGemEvent(25603, "ProcessingStarted");
        results.ClearGemCommandFlags();
    }
    scan.quitRr = 0;
    scan.aborted = 0;
    panels.unitPathAbort = 0;
    InspectionUnitPrepareResults();
    init_slope(get_view_file_name());
    scan.inInspect = 1;

    const bool mode = panels.knownBadPanelsMode != 0;
    const int n = mode ? GetLoadedBoardPanelCount() : 1;
    // A board without numbered panels (the mode off) runs once, read from
    // entry 0.
    const int minPanel = mode ? results_link().MinPanel().value_or(0) : 0;
    bool allBad = true;
    for (int i = 0; i < n; ++i)
        if (PanelGood(panels, minPanel, i))
            allBad = false;
    const bool firstOnly = BoardLocatesFiducialsOnFirstPanel();
    SCAN_LOG("new_scan_views", "inspection unit: %d panels, all_bad = %d, first_only = %d", n,
             allBad ? 1 : 0, firstOnly ? 1 : 0);

    double result = 0.0;
    for (int i = 0; i < n; ++i)
    {
        if (i > 0)
            InspectionUnitPrepareResults();
        scan.currentPanel = i;
        select_inspection_unit_panel(i);
        if (i == 0)
        {
            check_bad_panel_limit();
        }
        else if (!firstOnly && mode && PanelGood(panels, minPanel, i))
        {
            if (LocatePanelFiducials(i) == -1.0)
                return -1.0;
        }
        if (results.HostStopRequested())
            scan.quitRr = 1;
        else if ((mode && PanelGood(panels, minPanel, i)) || (!mode && !allBad))
            result = InspectPanelWithInspectionUnit(i);
        if (scan.quitRr == 0 && results.HostStopRequested())
            scan.quitRr = 1;
        if (scan.quitRr != 0)
        {
            scan.aborted = 1;
            panels.unitPathAbort = 1;
            ConsolePrintf("Setting aborted=2\n");
            break;
        }
        CountForcedHome(panels);
    }

    scan.inInspect = 0;
    if (panels.endSkip == 0)
    {
        LoadPanelFiducials(0);
        end_moves(0);
    }
    return result;
}
