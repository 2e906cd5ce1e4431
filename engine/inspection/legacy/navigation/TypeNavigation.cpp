// The walk over the rows of a type: an exact match first, else the first
// row whose type begins with the text.

#include "engine/inspection/legacy/board/ScanContext.h"
#include "engine/inspection/legacy/board/ScanLog.h"
#include "engine/inspection/legacy/navigation/DeviceNavigation.h"
#include "engine/inspection/legacy/navigation/RowQueries.h"
#include "engine/inspection/legacy/navigation/ViewNavigation.h"

#include "engine/board/legacy/model/BoardModel.h"

namespace
{

// From the row after `selection`, wrapping, up to (not including) the
// selection row: the first row the test takes; -1 when none.
template <typename Test> int NextRowAfter(int selection, Test takes)
{
    for (int k = 1; k < c_row; ++k)
    {
        const int r = (selection + k) % c_row;
        if (takes(r))
            return r;
    }
    return -1;
}

} // namespace

int goto_next_type(const std::string& type, int currentView)
{
    if (c_row <= 0 || type.empty())
        return -1;
    const int selection = scan_context().road.component.row;
    const int start = row_on_board(selection) ? selection : 0;
    SCAN_LOG("goto_next_type", "goto_next_type: Starting at %3d of %3d [ %s ], Len = %d for tt= %s",
             (start + 1) % c_row, c_row, row_type(start).c_str(), static_cast<int>(type.size()),
             type.c_str());
    int found = NextRowAfter(start, [&type](int r) { return row_type(r) == type; });
    if (found < 0)
        found = NextRowAfter(start, [&type](int r)
                             { return row_type(r).compare(0, type.size(), type) == 0; });
    return goto_found_row("goto_next_type", found, currentView);
}

int goto_previous_type(const std::string& type)
{
    goto_next_type(type, -2);
    return 0;
}
