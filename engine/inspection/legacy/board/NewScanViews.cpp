// The older view-by-view scan of one board. The engine has no console of
// its own, so the key commands of the older scan never arrive and are not
// polled.

#include "engine/inspection/legacy/board/ViewScan.h"

#include "engine/inspection/legacy/board/ScanContext.h"
#include "engine/inspection/legacy/board/ScanLog.h"
#include "engine/inspection/legacy/board/ScanSteps.h"
#include "engine/inspection/legacy/board/UnitBridges.h"
#include "engine/inspection/legacy/board/links/ScanFiducialsLink.h"
#include "engine/inspection/legacy/board/links/ScanResultsLink.h"
#include "engine/inspection/legacy/board/links/ViewRoadLink.h"

#include "engine/board/legacy/geometry/PanelGeometry.h"
#include "engine/board/legacy/model/BoardModel.h"
#include "engine/board/links/ResultsLink.h"
#include "engine/frame/control/ControlBridges.h"
#include "engine/frame/control/MessagePipe.h"
#include "engine/frame/legacy/OlderRequestChecks.h"
#include "engine/frame/legacy/TimingUtilities.h"
#include "engine/frame/legacy/config/OlderConfig.h"
#include "engine/frame/log/Console.h"
#include "engine/image/legacy/files/ErrorImages.h"
#include "engine/machineio/legacy/MoveIfSafe.h"
#include "engine/machineio/legacy/XyCompat.h"
#include "engine/machineio/legacy/XyTable.h"
#include "engine/machineio/wrappers/MachineIOWrappers.h"

#include <cassert>

namespace
{

constexpr const char* kScan = "new_scan_views";

// Callers index view_table straight after this check, so it tests the pointer as well as the
// range. The negative number that ends the view order fails here too.
bool ValidView(int view)
{
    return view >= 0 && view < c_view && view_table != nullptr;
}

// Step 7: to the first view; a refused move aborts the board.
void MoveToFirstView(int v, int* x, int* y)
{
    if (!ValidView(v))
        return; // every view lies in a bad panel: nothing to move to
    get_view_locations(v, x, y);
    scan_fiducials().SetViewPanelFiducials(v);
    // A refused move only marks the board as aborted. ScanViews then finds ok false, skips its
    // loop and still calls end_moves(0).
    if (move_xy_if_safe(*x, *y) != 0)
    {
        ConsolePrintf("XY table Error Going to view 1 [check view position against software "
                      "limits ]\n");
        SCAN_LOG(kScan, "XY table error going to view 1");
        view_road_link().SleepSeconds(2);
        scan_context().scan.aborted = 1;
    }
}

// Steps 2-12 of the older path.
double ScanViews(int cmd)
{
    ScanContext& c = scan_context();
    ScanFlags& scan = c.scan;
    PanelState& panels = c.panels;
    OlderConfigSettings& config = older_config();
    ViewRoadLink& road = view_road_link();
    ScanResultsLink& results = scan_results_link();

    SCAN_LOG(kScan,
             "cmd = %d, needs_redo_lighting = %d, inspect_mode = %d, last_error_saved = %d, "
             "Want_Gem = %d, c_view = %d, mode_known_panels= %d, auto_bad_panel= %d, "
             "known_bad_panels= %d, bad_panels_threshold = %d, remotehostcontrol= %d",
             cmd, scan.needsRedoLighting, scan.inspectMode, scan.lastErrorSaved,
             config.gemInstalled, c_view, panels.modeKnownPanels, config.autoBadPanel,
             panels.knownBadPanelsMode, panels.badPanelsThreshold, config.remoteHostControl);
    SCAN_LOG(kScan, "starting new_scan_views");
    // The refusals from here down to the bad-panel limit return before the loop, so they do not
    // pass the end_moves call at the bottom.
    if (!road.Available())
    {
        SCAN_LOG(kScan, "the older view road is not available: board refused, returning -1");
        return -1;
    }
    results.ResetResultView();
    if (scan.needsRedoLighting != 0)
        road.SetAllViewsLightingRequirements();

    // A fiducials-only run leaves here, before the host event and the check for views. It
    // therefore sends no ProcessingStarted and does not need the board to have views.
    if (scan.inspectMode == 3)
    {
        if (scan.lastErrorSaved != 0)
            delete_all_current_error_images();
        if (scan_fiducials().LocateAllFiducialsOnly(1) != -1)
        {
            SCAN_LOG(kScan, "returning end_moves(0)");
            return end_moves(0);
        }
        SCAN_LOG(kScan, "returning -1");
        return -1;
    }

    if (config.gemInstalled != 0)
    {
        results.SendGemEvent(25603, "ProcessingStarted");
        results.ClearGemCommandFlags();
    }
    scan.currentPanel = 0;
    road.SetNormalGain();
    if (c_view <= 0)
    {
        ConsolePrintf("\nError in CAD, no views found\n");
        ConsolePrintf("\nCheck Raw CAD and remake\n");
        post_system_error(1);
        SCAN_LOG(kScan, "number of views = 0!, returning -1");
        return -1;
    }

    scan.fileNumber = results_link().ReportFileNumber().value_or(0);
    // prepare_moves may hand back another command. The returned one, not the caller's, goes to
    // Process1View for each view.
    cmd = prepare_moves(cmd);
    // Keep this order: the view order is generated, the known bad panels are applied and their
    // limit is checked before the first view is read from the table. Reading it earlier could send
    // the table to a view in a bad panel.
    road.GenerateViewTable(0, c_view);
    apply_known_bad_panels();
    if (bad_panel_limit_reached() == -3)
        return -3;

    int v = road.ViewFromTable(0);
    int x = 0;
    int y = 0;
    MoveToFirstView(v, &x, &y);
    if (error_image_settings().saveMode > 0)
        delete_all_current_error_images();
    else
        road.SleepMicroseconds(10000);

    // This is sampled once, for the first move. Stops that come later are caught by the checks
    // inside the loop.
    bool ok = scan.aborted.load() == 0;
    scan.lastErrorSaved = 0;
    SCAN_LOG(kScan, "cv = %d, x = %d, y = %d, ok = %d", v, x, y, ok ? 1 : 0);
    scan.viewsInspected = 0;
    int i = 0;
    double r = 0.0;
    // After the first pass v is the view that follows, so a negative entry ends the loop once the
    // view before it is done. With entries 4, 2, -1 the first pass inspects 4 with v = 2, the
    // second inspects 2 with v = -1, and the loop ends with i = 2.
    while (c_view > 0 && ok && v >= 0)
    {
        SCAN_LOG(kScan, "Top of Inspection Loop");
        timestamp_event("Top of Inspection Loop, Iteration %d", i);
        // The warning comes at passes 0, 10, 20 and so on, not at every view.
        if (xy_limits_enabled() == 0 && i % 10 == 0)
        {
            ConsolePrintf("Warning: XY Table Software Limits not Set:  XY Table Speed reduced\n");
            post_operator_message("~~1510~~", 2, 5000, -1);
        }
        const int view = road.ViewFromTable(i);
        v = road.ViewFromTable(i + 1);
        // From here x and y are the next view's target, recorded before the current view is
        // processed. On the last view they are left alone and keep the current view's position.
        if (i < c_view - 1 && v >= 0)
            get_view_locations(v, &x, &y);
        pre_record_position(x, y);
        SCAN_LOG(kScan, "cv = %d, nv = %d, x = %d, y = %d", view, v, x, y);

        if (check_wait_interrupted() == -1)
        {
            // quitRr makes the function return -1. The break still leads through end_moves.
            scan.exitCount = 1;
            scan.quitRr = 1;
            break;
        }
        if (results.HostStopRequested())
        {
            SCAN_LOG(kScan, "the host asked to stop: aborting the inspection");
            // Both flags are needed: quitRr gives the -1 result, and aborted is what
            // get_abort_state and the fiducial hooks report.
            scan.quitRr = 1;
            scan.aborted = 1;
            break;
        }
        if (scan.fast < 2)
            timestamp_event("before flush mock vga buffer", 0);
        timestamp_event("before wait_xytable, tdelay=%d", scan.tdelay);
        check_wait_interrupted();
        if (wait_xytable() == -3)
            emergency_abort();
        // Read again because an abort may have come during the wait for the table. No view is
        // processed after one.
        if (scan.aborted.load() != 0)
            break;
        int tx = 0;
        int ty = 0;
        xy_location(&tx, &ty);

        r = road.Process1View(view, cmd, 1);
        // The failed view is not counted, and r stays at -1 so that the check after the loop does
        // not note the board as inspected.
        if (r == -1.0)
            break;
        scan.viewsInspected += 1;
        // A result above 100 means the position recorded before processing may be out of date, so
        // the next view's location is worked out and recorded again. On the last view there is
        // nothing to correct.
        if (r > 100 && i < c_view - 1 && v >= 0)
        {
            const int ox = x;
            const int oy = y;
            get_view_locations(v, &x, &y);
            pre_record_position(x, y);
            SCAN_LOG(kScan, "multi_panel retry: ox= %d, x= %d: oy= %d, y= %d", ox, x, oy, y);
            SCAN_LOG(kScan, "ox = %d, x = %d, oy = %d, y = %d", ox, x, oy, y);
        }
        save_if_required(view);

        SCAN_LOG(kScan, "After proc 1 view");
        // This leaves before i is raised. If the third view is the one too many, viewsInspected is
        // 3 while end_moves gets 2.
        if (results.TooManyFailures())
        {
            SCAN_LOG(kScan, "too many errors");
            break;
        }
        post_progress(i, c_view);
        do_move();
        i += 1;
        if (i >= c_view)
            break;
    }

    SCAN_LOG(kScan,
             "Inspection-Status SMEMA check, views_inspected=%d,quit_r_r=%d,aborted=%d,res=%d",
             scan.viewsInspected, scan.quitRr.load(), scan.aborted.load(), static_cast<int>(r));
    // r is the result of the last view processed, and viewsInspected rules out a board whose loop
    // never ran.
    if (scan.viewsInspected > 0 && scan.quitRr == 0 && scan.aborted.load() == 0 && r > -1)
        note_view_inspected();
    end_moves(i);
    SCAN_LOG(kScan, "default returning %d", scan.quitRr != 0 ? -1 : 0);
    // Only quitRr decides the result. An abort that did not set it, such as a refused first move,
    // returns 0, so a caller that must know reads the abort state as well.
    return scan.quitRr != 0 ? -1 : 0;
}

} // namespace

double new_scan_views(int cmd)
{
    // The scan works on plain, unlocked fields of the context, so it must run on the thread that
    // claimed it. The check also passes when no thread holds a claim.
    assert(scan_context().OnScanThread());
    if (IsInspectionUnitActive() != 0)
        return inspect_panels_with_unit();
    return ScanViews(cmd);
}

int get_view_locations(int view, int* x, int* y)
{
    // On a bad view x and y are left untouched. The callers above ignore the -1 and check the view
    // number beforehand.
    if (!ValidView(view))
    {
        SCAN_LOG("get_view_locations", "view %d is not on the board", view);
        return -1;
    }
    ScanFiducialsLink& fids = scan_fiducials();
    // With local panel fiducials, the view's own panel has to be selected before the corrections
    // are asked for below.
    if (fids.LocalFidPanels() != 0)
        fids.SetViewPanelFiducials(view);
    int cx = 0;
    int cy = 0;
    fids.CorrectViewFiducial(view, &cx, &cy);
    int panelX = 0;
    int panelY = 0;
    fids.PanelFiducialOffset(&panelX, &panelY);
    int cameraX = 0;
    int cameraY = 0;
    int boardX = 0;
    int boardY = 0;
    view_road_link().ViewOffsets(&cameraX, &cameraY, &boardX, &boardY);
    // The signs differ by axis: the camera offset is added in X but subtracted in Y, while the
    // fiducial correction is subtracted in both. With record.x 5000, cx 12, panelX 3, cameraX -40
    // and boardX 100, x becomes 5051. With record.y 2000, cameraY 20, cy 5, panelY 3 and boardY
    // 50, y becomes 2028.
    const ViewRecord& record = view_table[view];
    *x = record.x - cx + panelX + cameraX + boardX;
    *y = record.y - cameraY - cy + panelY + boardY;
    const int firstRow = record.first_row;
    const char* rowName = firstRow >= 0 && firstRow < c_row ? get_row_name(firstRow) : "";
    SCAN_LOG("get_view_locations",
             "Move View %3d FidOfsX= %4d Fy= %4d *Vx = %7d %7d, OVX= %7d %7d <%s> to %s", view, cx,
             cy, *x, *y, record.x, record.y, format_panel_origin().c_str(), rowName);
    return 0;
}
