/*
 * Nudges the current board row by steps of an adjustable distance, then processes and shows it
 * again at its new place. Each nudge moves both the row's box and its placement entry, so the two
 * must change by the same amounts. The distance and a count of nudges live in one shared state:
 * the distance feeds the next nudge, and the count tells the closing report whether the view file
 * needs writing. That report clears the count, so it belongs after the last nudge.
 */
#include "engine/inspection/legacy/cadshift/CadShift.h"

#include "engine/inspection/legacy/board/HostAwareWaits.h"
#include "engine/inspection/legacy/board/ScanContext.h"
#include "engine/inspection/legacy/board/ScanLog.h"
#include "engine/inspection/legacy/board/ViewScan.h"
#include "engine/inspection/legacy/navigation/DeviceNavigation.h"
#include "engine/inspection/legacy/navigation/RowQueries.h"
#include "engine/inspection/legacy/navigation/ViewNavigation.h"
#include "engine/inspection/legacy/views/ViewLighting.h"
#include "engine/inspection/legacy/views/ViewProcessing.h"

#include "engine/board/legacy/cad/PlacementEditing.h"
#include "engine/board/legacy/model/BoardModel.h"
#include "engine/board/legacy/program/ViewFile.h"
#include "engine/board/plx/PlacementTable.h"
#include "engine/frame/log/Console.h"
#include "engine/image/legacy/screen/FrameStoreBridge.h"
#include "engine/image/legacy/screen/ScreenDrawing.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <string>

namespace
{

constexpr int kMinShift = 25;
constexpr int kMaxShift = 1000;
// Anything above this is taken as a distance in microns rather than a command.
constexpr int kNewDistanceAbove = 24;
constexpr const char* kPlacementExtension = ".plx";

struct CadShiftState
{
    std::atomic<int> distance{100};
    std::atomic<int> shifts{0};
};

CadShiftState& ShiftState()
{
    static CadShiftState state;
    return state;
}

int Steps(int n, int distance)
{
    // The product is formed in a wider type, and the bound of half the int range leaves headroom
    // when it is added to a box coordinate.
    const long long microns = static_cast<long long>(n) * distance;
    return static_cast<int>(std::clamp<long long>(microns, INT_MIN / 2, INT_MAX / 2));
}

// Elements 0 and 2 are the x sides and 1 and 3 the y sides, so the box keeps its size. A row
// outside the table is left alone without a message.
void MoveRowBox(int row, int dx, int dy)
{
    if (row_table == nullptr || row < 0 || row >= c_row)
        return;
    RowRecord& r = row_table[row];
    r.box[0] += dx;
    r.box[2] += dx;
    r.box[1] += dy;
    r.box[3] += dy;
}

// Going to the view processes its rows and leaves the last of them
// current: the nudged row is made current again (without a table move, as
// the database object makes a row current), so the next nudge moves it too.
void KeepRowCurrent(int row, const std::string& name)
{
    const int view = row >= 0 && row < c_row ? view_of_row(row, 0) : -1;
    if (view >= 0)
        select_board_row(row, view);
    scan_context().road.component.name = name;
}

} // namespace

void set_row_shift_distance(int d)
{
    CadShiftState& s = ShiftState();
    int distance = s.distance.load();
    if (d > kNewDistanceAbove)
        distance = d;
    else if (d == 1)
        distance = std::min(distance, kMaxShift) * 2;
    else if (d == -1)
        distance /= 2;
    distance = std::clamp(distance, kMinShift, kMaxShift);
    s.distance = distance;
    ConsolePrintf("\n  Row Shift Distance = %d Microns  \n", distance);
    gem_aware_sleep_seconds(1);
}

int get_row_shift_step()
{
    return ShiftState().distance.load();
}

int shift_current_row(int dx, int dy, int raw)
{
    ScanContext& c = scan_context();
    CurrentComponent& current = c.road.component;
    // With raw 0 the arguments count steps, so 2 at a distance of 100 is 200 microns; otherwise
    // they are already microns.
    if (raw == 0)
    {
        const int distance = get_row_shift_step();
        dx = Steps(dx, distance);
        dy = Steps(dy, distance);
    }
    MoveRowBox(current.row, dx, dy);
    update_search_area();
    shift_plx_row(dx, dy, current.name);
    if (view_table == nullptr || c_view <= 0)
    {
        ConsolePrintf("\nCAD Error: No Views in Program !!\n");
        c.road.navigationView = 0;
        console_getch();
        return -1;
    }
    const int view = goto_view_target(c.road.navigationView);
    c.road.navigationView = view;
    ip_check_frame_store(0);
    reset_view_row_bounds();
    ip_reset_graphics();
    process_1_component(current.row, view, current.lar, c.scan.cmdType);
    clear_secondary_application();
    show_view_progress(view);
    refresh_screen();
    save_if_required(view);
    // Both are copied before goto_view, which leaves another row current; the originals are needed
    // to select the nudged row again and to name it in the log.
    const std::string name = current.name;
    const int row = current.row;
    goto_view(view);
    KeepRowCurrent(row, name);
    SCAN_LOG("shift_current_row", "shifted %s by %d, %d microns", name.c_str(), dx, dy);
    // Returns the count before this nudge, so the first one gives 0.
    return ShiftState().shifts.fetch_add(1);
}

int report_cad_shift()
{
    CadShiftState& s = ShiftState();
    if (s.shifts.load() > 0)
    {
        ConsolePrintf("\nCad Data has been shifted\n");
        std::string placement = get_plx_file_name();
        // A missing or different extension is replaced: both "board" and "board.cad" become
        // "board.plx" before the view file is written.
        const std::size_t dot = placement.rfind('.');
        if (dot == std::string::npos || placement.substr(dot) != kPlacementExtension)
        {
            placement = placement.substr(0, dot) + kPlacementExtension;
            set_plx_file_name(placement.c_str());
        }
        write_view_file(0);
    }
    s.shifts = 0;
    return 0;
}
