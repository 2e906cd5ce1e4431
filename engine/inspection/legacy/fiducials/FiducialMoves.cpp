/*
 * Turns fiducial numbers into XY table moves and keeps the coordinates in fid_table in step with
 * the selected panel. A panel is selected in one of two ways: localPanelOffset shifts the index
 * into fid_table, or set_fiducial_panel_offset rewrites entries 0 to 3 from saved positions plus
 * the panel's offset. The second way needs save_fiducial_positions to have run first, because
 * savedFids starts as zeros. goto_fid and raw_goto_fid then wrap the number, move the table and
 * note the fiducial in atAView.
 */
#include "engine/board/legacy/geometry/PanelGeometry.h"
#include "engine/board/legacy/model/BoardModel.h"
#include "engine/frame/control/ControlBridges.h"
#include "engine/frame/legacy/HomePosition.h"
#include "engine/frame/legacy/OlderFiles.h"
#include "engine/frame/log/Console.h"
#include "engine/image/legacy/screen/ScreenDrawing.h"
#include "engine/inspection/legacy/fiducials/FiducialLocation.h"
#include "engine/inspection/legacy/fiducials/FiducialLog.h"
#include "engine/machineio/legacy/MoveIfSafe.h"
#include "engine/machineio/legacy/XyCompat.h"
#include "engine/machineio/legacy/XyTable.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace
{

bool ValidEntry(int n)
{
    return n >= 0 && n < kFiducialEntries;
}

// The wrap of both moves: beyond the limit goes to fiducial 1, below 1 to
// the last one counted.
int WrapFiducial(int n, int limit, int count)
{
    // With offset 0 and a count of 4 the moves reach entries 1 to 3: number 4 goes to 1, and 0
    // goes to 3.
    if (n >= limit)
        return 1;
    if (n < 1)
        return count - 1;
    return n;
}

// Moves to entry n; the move's status (0, or the refusal of move_xy_if_safe).
int MoveToEntry(FiducialScanState& s, int n)
{
    if (!ValidEntry(n))
        return -1;
    // An earlier move is waited out before the next one is requested. The line offsets go into the
    // target only, so fid_table keeps the nominal positions.
    xy_enable_if_required();
    wait_xytable();
    return move_xy_if_safe(fid_table[n].x + s.settings.lineOffsetX,
                           fid_table[n].y + s.settings.lineOffsetY);
}

// The move of goto_fid (operator-facing: the limit refusal printed and
// posted, the cross-hair drawn) and of raw_goto_fid (neither).
int GotoEntry(FiducialScanState& s, const char* function, int entry, bool operatorFacing)
{
    const int status = MoveToEntry(s, entry);
    if (status == kMoveOutsideLimits)
    {
        if (operatorFacing)
        {
            ConsolePrintf("\nError: Fiducial %d outside the safety limits: XY Table Move refused\n",
                          entry);
            post_system_error(0);
        }
        FID_LOG(function, "fid outside stage limits, returning -1");
        return -1;
    }
    if (status != 0)
    {
        FID_LOG(function, "move not safe, returning -1");
        return -1;
    }
    // The minus sign tells a fiducial from a view number in atAView. A refused move returns
    // earlier and leaves the old value.
    s.atAView = -entry;
    if (operatorFacing && s.settings.fast < 2)
        show_centre_crosshair();
    FID_LOG(function, "returning fid = %d, at_a_view = %d", entry, s.atAView);
    return entry;
}

} // namespace

// Returns the table entry reached, local-panel offset included, or -1. With offset 8 and a count
// of 4, fiducial 1 gives entry 9, which is below the limit of 12.
int goto_fid(FiducialScanState& s, int n)
{
    const int count = get_fid_count();
    const int entry = WrapFiducial(n + s.localPanelOffset, count + s.localPanelOffset, count);
    return GotoEntry(s, "goto_fid", entry, true);
}

// The limit here leaves the local-panel offset out.
int raw_goto_fid(FiducialScanState& s, int n)
{
    const int count = get_fid_count();
    const int entry = WrapFiducial(n + s.localPanelOffset, count, count);
    return GotoEntry(s, "raw_goto_fid", entry, false);
}

// Reads the nominal position without wrapping the number; an entry outside the table gives 0, 0.
void geta_fid(FiducialScanState& s, int n, int* x, int* y)
{
    FID_LOG("geta_fid", "local_panel_offset = %d", s.localPanelOffset);
    const int entry = n + s.localPanelOffset;
    *x = ValidEntry(entry) ? fid_table[entry].x : 0;
    *y = ValidEntry(entry) ? fid_table[entry].y : 0;
    FID_LOG("geta_fid", "*x = %d, *y = %d", *x, *y);
}

// Each local panel owns four consecutive entries, so panel 2 gives offset 8 and its fiducials 1 to
// 3 are entries 9 to 11. A refused panel, returned as -1 or 0, changes neither localPanelOffset
// nor curPanel.
int set_local_fid_offset(FiducialScanState& s, int panel)
{
    if (panel < 0)
    {
        FID_LOG("set_local_fid_offset", "local_panel < 0, returning -1");
        return -1;
    }
    // Beyond the last local panel the whole board's entries stay in use.
    if (panel > s.settings.cLocalFid || 4 * panel + 3 >= kFiducialEntries)
    {
        FID_LOG("set_local_fid_offset", "default return of 0");
        return 0;
    }
    s.localPanelOffset = 4 * panel;
    s.curPanel = panel;
    return panel;
}

// Keeps entries 0 to 3 as the base that set_fiducial_panel_offset adds to; call it while the table
// holds the unshifted positions.
void save_fiducial_positions(FiducialScanState& s)
{
    for (int i = 0; i < 4; ++i)
        s.savedFids[i] = {fid_table[i].x, fid_table[i].y};
}

// Panel -1 restores the saved positions. Offsets are added to the saved values, not the current
// ones, so they do not accumulate: saved x 1000 with offset 5000 gives 6000, and a following panel
// with offset 9000 gives 10000.
void set_fiducial_panel_offset(FiducialScanState& s, int panel)
{
    if (get_panel_count() <= 1)
    {
        FID_LOG("set_fiducial_panel_offset", "not a multi panel board, returning");
        return;
    }
    int dx = 0;
    int dy = 0;
    if (panel != -1)
    {
        if (panel < 0 || panel >= panel_offset_count || panel_offsets == nullptr)
        {
            FID_LOG("set_fiducial_panel_offset", "panel %d has no offset, returning", panel);
            return;
        }
        dx = panel_offsets[panel].x;
        dy = panel_offsets[panel].y;
    }
    for (int i = 0; i < 4; ++i)
    {
        fid_table[i].x = s.savedFids[i].x + dx;
        fid_table[i].y = s.savedFids[i].y + dy;
    }
}

// Local-fiducial boards shift the index, others shift the coordinates. The outcome of the
// selection is not checked, so a refused panel moves with the selection already in force.
int goto_fid_of_panel(FiducialScanState& s, int n, int panel)
{
    if (s.settings.cLocalFid > 0)
        set_local_fid_offset(s, panel);
    else
        set_fiducial_panel_offset(s, panel);
    return goto_fid(s, n);
}

int goto_first_fiducial(FiducialScanState& s)
{
    set_fiducial_panel_offset(s, -1);
    return goto_fid(s, 1);
}

void set_view_panel_fiducials(FiducialScanState& /*s*/, int view)
{
    if (view < 0 || view >= c_view || view_table == nullptr || row_table == nullptr)
        return;
    const int row = view_table[view].first_row;
    if (row < 0 || row >= c_row)
        return;
    // The block number follows the six letters of the local-fiducial name.
    const char* name = row_table[row].name;
    // A length equal to the field size means no terminator was found, and the tail could not be
    // passed on as a string. A name of eight characters passes on its last two.
    const std::size_t length = strnlen(name, sizeof(row_table[row].name));
    if (length > 6 && length < sizeof(row_table[row].name))
        set_local_fiducial_block(name + 6);
}

// Shifts the live table through the panel of each view to collect the extremes, so savedFids must
// be filled beforehand. Returns -1 and leaves the outputs untouched on a single-panel board.
int get_fiducials_x_range(FiducialScanState& s, int* min_x, int* max_x)
{
    if (get_panel_count() <= 1)
        return -1;
    int low = 500000;
    int high = 0;
    auto take = [&]
    {
        for (int i = 0; i < 4; ++i)
        {
            low = std::min(low, fid_table[i].x);
            high = std::max(high, fid_table[i].x);
        }
    };
    set_fiducial_panel_offset(s, -1);
    take();
    for (int v = 0; v < c_view && view_table != nullptr; ++v)
    {
        if (view_table[v].panel == -1)
            continue;
        set_fiducial_panel_offset(s, view_table[v].panel);
        take();
    }
    // Puts the unshifted positions back, since the loop leaves the last panel's in the table.
    set_fiducial_panel_offset(s, -1);
    *min_x = low;
    *max_x = high;
    return 0;
}

// Uses entries 1 and 2 as they stand in the table, with no local-panel offset. The sums are
// widened to 64 bits so that adding two coordinates cannot overflow.
void get_fiducial_pair_centre_and_angle(int* cx, int* cy, int* angle_int, double* angle)
{
    const FiducialEntry& a = fid_table[1];
    const FiducialEntry& b = fid_table[2];
    *cx = static_cast<int>((static_cast<long long>(a.x) + b.x) / 2);
    *cy = static_cast<int>((static_cast<long long>(a.y) + b.y) / 2);
    // With x as the first argument the angle is measured from the y axis: 0 along +y, positive
    // towards +x. The whole-degree form is shifted into the positive range and truncated, so -45.5
    // gives 314 while the double stays -45.5.
    const double value =
        std::atan2(static_cast<double>(b.x) - a.x, static_cast<double>(b.y) - a.y) *
        57.29582790879778;
    *angle = value;
    *angle_int = static_cast<int>(value < 0.0 ? value + 360.0 : value);
}

// Here n indexes fid_table directly, without wrap or local-panel offset. The call is logged before
// the range check, so refused numbers appear in the log too.
int seta_fid(FiducialScanState& s, int n, const char* caller_text)
{
    const char* caller = caller_text != nullptr ? caller_text : "";
    FID_LOG("seta_fid", "seta fid %4d %s", n, caller);
    char line[256];
    std::snprintf(line, sizeof line, "seta_fid called by %s\n", caller);
    append_text_to_file("log/FidHome.log", line);
    if (n < 0 || n > std::max(get_fid_count(), 1) || !ValidEntry(n))
        return -1;
    if (s.settings.fast == 0)
    {
        std::snprintf(line, sizeof line, "Setting fiducial for %s (%s), Panel=%d\n",
                      get_view_file_name(), caller, s.curPanel);
        append_text_to_file("log/fiducials.log", line);
    }
    const int x = fid_table[n].x + s.settings.lineOffsetX;
    const int y = fid_table[n].y + s.settings.lineOffsetY;
    FID_LOG("seta_fid", "seta fid x=%7d y=%7d", x, y);
    set_xytable(x, y);
    set_origin(get_view_file_name());
    s.fidCorrVal = 10.0;
    return 0;
}
