// The view scan's accessors for the other older code and the engine.

#include "engine/inspection/legacy/board/ViewScan.h"

#include "engine/inspection/legacy/board/ScanContext.h"
#include "engine/inspection/legacy/board/ScanLog.h"

#include "engine/board/legacy/model/BoardModel.h"

int get_abort_state()
{
    return scan_context().scan.aborted.load();
}

int get_fast_flag()
{
    return scan_context().scan.fast;
}

int get_number_of_snaps()
{
    return scan_context().scan.multiSnap;
}

void set_number_of_snaps(int n)
{
    scan_context().scan.multiSnap = n;
}

int set_acquisition_timing(int td, int asynch, int delay)
{
    ScanFlags& scan = scan_context().scan;
    // A td above 99 refuses the whole call, so asynch and delay are dropped too. Otherwise each
    // value stands alone: (-3, 0, 1000) sets tdelay to 0 and leaves the other two as they were.
    if (td > 99)
        return scan.tdelay;
    scan.tdelay = td < 0 ? 0 : td;
    if (asynch >= 1 && asynch <= 999)
        scan.asynchAcquire = asynch;
    if (delay >= 1 && delay <= 999)
        scan.multiTimeDelay = delay;
    return scan.tdelay;
}

int refresh_view_count()
{
    // Nothing is counted here: the bad-panel marks are cleared and the current c_view is returned.
    // Marks for a board must therefore be set after this call.
    init_all_known_bad_panels();
    return c_view;
}

void set_fids_inspected(int flag)
{
    scan_context().fiducials.fiducialsInspected = flag != 0;
}

int get_fids_inspected()
{
    return scan_context().fiducials.fiducialsInspected ? 1 : 0;
}

void request_redo_lighting()
{
    // The scan only tests this for non-zero, so several requests before a board act as one.
    scan_context().scan.needsRedoLighting += 1;
}

int get_known_bad_panels_mode()
{
    return scan_context().panels.knownBadPanelsMode;
}

void set_known_bad_panels_mode(int flag)
{
    scan_context().panels.knownBadPanelsMode = flag;
}

void clear_mode_known_panels()
{
    scan_context().panels.modeKnownPanels = 0;
}

void init_all_known_bad_panels()
{
    const auto held = lock_known_bad_panels();
    scan_context().panels.knownBad.fill(0);
}

int* known_bad_panel_table()
{
    // The pointer carries no lock. A caller that reads or writes through it while a board may run
    // must hold lock_known_bad_panels for as long as it does.
    return scan_context().panels.knownBad.data();
}

void set_max_bad_panels(int n)
{
    scan_context().panels.maxBadPanels = n;
}

void set_bad_panels_threshold(int threshold)
{
    scan_context().panels.badPanelsThreshold = threshold;
}

void set_forced_home(bool on)
{
    PanelState& panels = scan_context().panels;
    panels.forcedHome = on;
    // The count starts again whether the mode is switched on or off.
    panels.forcedHomeCounter = 0;
}

void set_end_skip(int flag)
{
    scan_context().panels.endSkip = flag;
}
