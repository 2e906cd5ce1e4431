/*
 * Processes one view whose rows carry local fiducials. It measures the fiducials around the view
 * centre first, then acquires the view's images, builds a record for each row and runs the
 * components. The scan supplies those later steps as hooks, and the state flags localFidsActive
 * and localFidsFound hold only while the view is in work.
 */
#include "engine/board/legacy/geometry/LocalFiducials.h"
#include "engine/board/legacy/model/BoardModel.h"
#include "engine/image/legacy/screen/FrameStoreBridge.h"
#include "engine/inspection/legacy/fiducials/FiducialLocation.h"
#include "engine/inspection/legacy/fiducials/FiducialLog.h"
#include "engine/lighting/legacy/LightingSetters.h"

namespace
{

// The view road the local-fiducial view needs; all of it or none.
bool HasViewRoad(const FiducialScanHooks& h)
{
    // An empty std::function throws when called, so the hooks are checked together before the
    // first one is used.
    return h.showViewProgress && h.acquireViewImages && h.buildAllRowRecord && h.processComponent &&
           h.clearSecondaryApplication;
}

bool Aborted(const FiducialScanState& s)
{
    // Without an abort hook the scan counts as running.
    return s.hooks.abortState && s.hooks.abortState() != 0;
}

// Local fiducials are active while the view is processed, however it ends.
class LocalFidsActiveScope
{
public:
    // The destructor clears both flags on every way out, including an exception from a hook.
    // Copying is deleted because a copy's destructor would clear them too early.
    explicit LocalFidsActiveScope(FiducialScanState& s) : s_(s) { s_.localFidsActive = true; }
    ~LocalFidsActiveScope()
    {
        s_.localFidsActive = false;
        s_.localFidsFound = false;
    }
    LocalFidsActiveScope(const LocalFidsActiveScope&) = delete;
    LocalFidsActiveScope& operator=(const LocalFidsActiveScope&) = delete;

private:
    FiducialScanState& s_;
};

} // namespace

int proc_local_fids_view(FiducialScanState& s, int view, int cmd, int moveflag)
{
    const FiducialSettings& f = s.settings;
    if (view_table == nullptr || view < 0 || view >= c_view)
    {
        FID_LOG("proc_local_fids_view", "view %d not on the board, returning -1", view);
        return -1;
    }
    const ViewRecord& v = view_table[view];
    const int rows = v.row_count;
    FID_LOG("proc_local_fids_view",
            "view = %d, cmd = %d, moveflag = %d, n_rows = %d, fast = %d, rowz = %d, multi_snap = "
            "%d, aborted = %d",
            view, cmd, moveflag, rows, f.fast, v.first_row, f.multiSnap,
            s.hooks.abortState ? s.hooks.abortState() : 0);
    if (!HasViewRoad(s.hooks))
    {
        FID_LOG("proc_local_fids_view", "the view road is not available, returning -1");
        return -1;
    }
    if (f.fast == 0 && rows > 0)
        ip_reset_graphics();
    s.hooks.showViewProgress(view);
    FID_LOG("proc_local_fids_view", "proc_local_fids_view ( %d, %d, %d ) NR= %d", view, cmd,
            moveflag, rows);
    // Placed after the refusals, so a view that is turned down leaves the flags alone.
    LocalFidsActiveScope active(s);
    set_fiducial_lighting_as_needed();
    ip_snap_update(f.multiSnap + 2);
    // The view's centre in the image, the view's offsets applied as the
    // older code crossed them.
    const auto [xv, yv] = view_field_size(f);
    // The result must be stored before the images and components are handled, as they run while
    // the flag is valid. The offsets are crossed: with xv 20000, yv 15000, viewOffsetX 300 and
    // viewOffsetY 200 the centre is 10200, 7200.
    s.localFidsFound = do_local_fids(f.viewOffsetY + xv / 2, yv / 2 - f.viewOffsetX, cmd) == 1;
    s.hooks.acquireViewImages(view, moveflag);
    FID_LOG("proc_local_fids_view", "about to build ar (all row) records");
    // A view's rows are consecutive from first_row. The records of all rows are built before the
    // first component is processed.
    for (int k = 0; k < rows; ++k)
        s.hooks.buildAllRowRecord(v.first_row + k);
    FID_LOG("proc_local_fids_view", "P1V LOC n2= %d, el=%d, %3d rows", view, cmd, rows);
    // The abort state is asked again before each component, so a stop takes effect between
    // components and not inside one.
    for (int k = 0; k < rows && !Aborted(s); ++k)
        s.hooks.processComponent(v.first_row + k, view, k, cmd);
    // Runs after an abort as well, before the result is decided.
    s.hooks.clearSecondaryApplication();
    if (Aborted(s))
    {
        FID_LOG("proc_local_fids_view", "returning -1");
        return -1;
    }
    FID_LOG("proc_local_fids_view", " default return 0");
    return 0;
}
