/*
 * Picks the view a step command goes to and hands the move to the device navigation.
 * goto_next_view and goto_previous_view choose a neighbour of the scan context's navigation view
 * and pass it to goto_view, which checks that the board has views, settles the target with
 * goto_view_target and asks for the move. move_to_next_view calls move_to_view directly and so
 * does not pass over panel-fiducial views.
 */
#include "engine/inspection/legacy/navigation/ViewNavigation.h"

#include "engine/inspection/legacy/board/ScanContext.h"
#include "engine/inspection/legacy/board/ScanLog.h"
#include "engine/inspection/legacy/navigation/DeviceNavigation.h"

#include "engine/board/legacy/model/BoardModel.h"
#include "engine/frame/log/Console.h"

int goto_view_target(int view)
{
    // The table is read below without a check, so the board must have views. With 5 views, 5
    // becomes 0 and -1 becomes 4.
    if (view >= c_view)
        view = 0;
    else if (view < 0)
        view = c_view - 1;
    if (view_table[view].panel != -1)
        view = view + 1 < c_view ? view + 1 : 0;
    return view;
}

int goto_view(int view)
{
    if (view_table == nullptr || c_view <= 0)
    {
        ConsolePrintf("\nCAD Error: No Views in Program !!\n");
        scan_context().road.navigationView = 0;
        console_getch();
        return -1;
    }
    view = goto_view_target(view);
    SCAN_LOG("goto_view", "going to view %d of %d", view, c_view);
    return navigation_move_to_view(view, -1) < 0 ? -1 : view;
}

namespace
{

bool IsPanelFiducialView(int view)
{
    // The table and the range are tested here because the steps ask before goto_view has checked
    // the board.
    return view_table != nullptr && view >= 0 && view < c_view && view_table[view].panel != -1;
}

} // namespace

int goto_next_view()
{
    int v = scan_context().road.navigationView + 1;
    if (v >= c_view)
        v = 0;
    // A fiducial at the last view makes v + 1 equal to c_view, which goto_view_target turns into
    // 0.
    return goto_view(IsPanelFiducialView(v) ? v + 1 : v);
}

int goto_previous_view()
{
    int v = scan_context().road.navigationView - 1;
    if (v < 0)
        v = c_view - 1;
    return goto_view(IsPanelFiducialView(v) ? v - 1 : v);
}

int goto_current_view()
{
    return goto_view(scan_context().road.navigationView);
}

int move_to_next_view()
{
    ScanContext& c = scan_context();
    return move_to_view(c.road.navigationView + 1, c.scan.cmdType);
}
