#include "engine/inspection/legacy/navigation/ViewNavigation.h"

#include "engine/inspection/legacy/board/ScanContext.h"
#include "engine/inspection/legacy/board/ScanLog.h"
#include "engine/inspection/legacy/navigation/DeviceNavigation.h"

#include "engine/board/legacy/model/BoardModel.h"
#include "engine/frame/log/Console.h"

int goto_view(int view)
{
    if (view_table == nullptr || c_view <= 0)
    {
        ConsolePrintf("\nCAD Error: No Views in Program !!\n");
        scan_context().road.navigationView = 0;
        console_getch();
        return -1;
    }
    if (view >= c_view)
        view = 0;
    else if (view < 0)
        view = c_view - 1;
    if (view_table[view].panel != -1)
        view = view + 1 < c_view ? view + 1 : 0;
    SCAN_LOG("goto_view", "going to view %d of %d", view, c_view);
    return navigation_move_to_view(view, -1) < 0 ? -1 : view;
}
