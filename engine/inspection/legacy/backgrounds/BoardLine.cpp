/*
 * Sets the position offsets for the line a board sits on. They are kept both in
 * board_line_offset() and in the fiducial settings of the scan context, and SetLineOffsets writes
 * the two together so that they agree.
 */
#include "engine/inspection/legacy/backgrounds/BoardLine.h"

#include "engine/inspection/legacy/board/ScanContext.h"
#include "engine/inspection/legacy/board/ScanLog.h"
#include "engine/inspection/legacy/navigation/RowSelection.h"

#include "engine/machineio/wrappers/MachineIOWrappers.h"

#include <atomic>

namespace
{

constexpr int kKeepOffsets = -1;
constexpr int kBackLine = 1;
constexpr int kFromActiveRail = 2;

std::atomic<int>& SelectedLine()
{
    static std::atomic<int> line{0};
    return line;
}

void SetLineOffsets(int x, int y)
{
    BoardLineOffset& offset = board_line_offset();
    offset.x = x;
    offset.y = y;
    FiducialSettings& fiducials = scan_context().fiducials.settings;
    fiducials.lineOffsetX = x;
    fiducials.lineOffsetY = y;
}

} // namespace

int selected_board_line()
{
    return SelectedLine().load();
}

void set_board_line(int x, int y, int mode)
{
    SCAN_LOG("set_board_line", "x = %d, y = %d, mode = %d, selected_line = %d", x, y, mode,
             SelectedLine().load());
    if (mode == kFromActiveRail)
    {
        // The answer of the rail query replaces the mode, and the tests below then treat it like a
        // mode passed in: -1 leaves the offsets alone, 1 sets them.
        mode = GetRail2Active();
        // The selected line changes only here; modes 0 and 1 passed in directly change the offsets
        // but not the selection.
        SelectedLine() = mode < 0 ? 0 : mode;
    }
    if (mode == kKeepOffsets)
    {
        SCAN_LOG("set_board_line", "returning on mode = -1, selected_line = %d",
                 SelectedLine().load());
        return;
    }
    if (mode == kBackLine)
        SetLineOffsets(x, y);
    else
        SetLineOffsets(0, 0);
    const BoardLineOffset& offset = board_line_offset();
    SCAN_LOG("set_board_line",
             "line_offset_x = %d, line_offset_y = %d, mode = %d, selected_line = %d",
             offset.x.load(), offset.y.load(), mode, SelectedLine().load());
}
