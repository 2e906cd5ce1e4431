// The table moves of the view commands. A refused move or the stop input
// returns before the view is processed; an emergency stop during the table
// wait runs the recovery and the view is processed afterwards.

#include "engine/inspection/legacy/board/HostAwareWaits.h"
#include "engine/inspection/legacy/board/ScanContext.h"
#include "engine/inspection/legacy/board/ScanLog.h"
#include "engine/inspection/legacy/board/ViewScan.h"
#include "engine/inspection/legacy/navigation/DeviceNavigation.h"
#include "engine/inspection/legacy/navigation/ViewNavigation.h"
#include "engine/inspection/legacy/views/ViewProcessing.h"

#include "engine/board/legacy/editor/EditorState.h"
#include "engine/board/legacy/geometry/PanelGeometry.h"
#include "engine/board/legacy/library/ComponentLibrary.h"
#include "engine/board/legacy/library/TypeMaintenance.h"
#include "engine/board/legacy/model/BoardModel.h"
#include "engine/frame/legacy/HomePosition.h"
#include "engine/frame/log/Console.h"
#include "engine/image/legacy/screen/FrameStoreBridge.h"
#include "engine/image/legacy/screen/ScreenDrawing.h"
#include "engine/machineio/legacy/MoveIfSafe.h"
#include "engine/machineio/legacy/XyCompat.h"
#include "engine/machineio/legacy/XyTable.h"

#include <array>

namespace
{

constexpr long long kSettleMicroseconds = 100000;
constexpr int kXyWaitEmergencyStop = -3;

// A negative view is the last view; one at or beyond the count is brought
// back into the board by whole counts.
int WrapView(int view)
{
    if (view < 0)
        return c_view - 1;
    return view % c_view;
}

bool BoardHasViews()
{
    return view_table != nullptr && c_view > 0;
}

constexpr int kMoveStopped = -1;

// The table to the view's position: the move's status (0, -1 the stop
// input, -2 outside the limits). A table that moved stands at the view, no
// longer at the fiducial it was taken to before.
int MoveTableToView(int view)
{
    int x = 0;
    int y = 0;
    if (get_view_locations(view, &x, &y) < 0)
        return kMoveStopped;
    const int status = move_xy_if_safe(x, y);
    if (status == 0)
        scan_context().fiducials.atAView = view;
    return status;
}

bool ReportRefusedMove(int view)
{
    std::array<char, 92> reason{};
    if (get_xy_move_refused(reason.data()) == 0)
        return false;
    ConsolePrintf("\nError: View %d coordinates outside the XY table limits\n", view);
    ConsolePrintf("\n%s\n", reason.data());
    ConsolePrintf("Wait 1 second\n");
    if (legacy_start_mode != 0)
        gem_aware_sleep_seconds(1);
    else
        console_getch();
    return true;
}

void ReportNoSuchView(int view)
{
    ConsolePrintf("\nERROR !\a No such View %d (Max = %d)\n", view, c_view);
}

} // namespace

int move_to_view(int view, int cmd)
{
    if (!BoardHasViews())
        return -1;
    ScanContext& c = scan_context();
    view = WrapView(view);
    c.road.navigationView = view;
    const ViewRecord& record = view_table[view];
    if (record.row_count > 0 && record.first_row >= 0 && record.first_row < c_row)
        putpanel_by_name(get_row_name(record.first_row));
    if (MoveTableToView(view) == kMoveStopped)
        return -1;
    if (ReportRefusedMove(view))
        return -1;
    if (!in_database_editor() && c.scan.cmdType == 2)
        ip_reset_graphics();
    gem_aware_sleep_microseconds(kSettleMicroseconds);
    if (wait_xytable() == kXyWaitEmergencyStop)
        emergency_abort();
    c.scan.aborted = 0;
    proc_1_view(view, cmd, 0);
    refresh_screen();
    save_if_required(view);
    return view;
}

int move_to_view_quiet(int view)
{
    if (!BoardHasViews())
        return -1;
    view = WrapView(view);
    if (MoveTableToView(view) < 0)
        return -1;
    ScanContext& c = scan_context();
    c.road.navigationView = view;
    c.scan.aborted = 0;
    c.road.component.lar = 0;
    return 1;
}

void install_view_moves()
{
    navigation_view_moves().moveToView = move_to_view;
}

void uninstall_view_moves()
{
    navigation_view_moves().moveToView = {};
}

void resnap_current_view()
{
    ScanContext& c = scan_context();
    const int view = c.road.navigationView;
    wait_xytable();
    proc_1_view(view, c.scan.cmdType, 0);
    refresh_screen();
    save_if_required(view);
}

void inspect_current_view()
{
    proc_1_view(scan_context().road.navigationView, 0, 0);
}

int select_view(int view)
{
    if (!BoardHasViews() || view < 0 || view >= c_view)
    {
        ReportNoSuchView(view);
        return -1;
    }
    set_origin_at_view(view);
    proc_1_view(view, -1, 0);
    scan_context().road.navigationView = view;
    return view;
}

void set_origin_at_view(int view)
{
    ScanContext& c = scan_context();
    c.scan.aborted = 0;
    int x = 0;
    int y = 0;
    if (!BoardHasViews() || view < 0 || view >= c_view || get_view_locations(view, &x, &y) < 0)
    {
        ReportNoSuchView(view);
        return;
    }
    set_xytable(x, y);
    set_origin(get_view_file_name());
    c.road.navigationView = view;
    SCAN_LOG("set_origin_at_view", "origin set at view %d (%d, %d)", view, x, y);
}
