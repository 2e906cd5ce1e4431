/*
 * Steps an operator forwards and backwards through the failures of a board and has the older
 * inspection show each one. The walk's position lives in the module state between calls:
 * init_next_bad sets its bounds, and both directions go through Walk, which moves the cursor,
 * finds the next record worth showing and resolves its row and view. Indexes from combinedStart on
 * are combined results, which must first be traced back to a record of the board itself. When no
 * failure is left, the walk resets itself and the display returns to its start.
 */
#include "engine/results/legacy/locations/ErrorNavigation.h"

#include "engine/frame/log/Console.h"
#include "engine/results/legacy/compressed/SplitOffsets.h"
#include "engine/results/legacy/module/RecordFields.h"
#include "engine/results/legacy/module/ResultsModule.h"
#include "engine/results/legacy/module/StoreAccess.h"
#include "engine/results/legacy/verdict/Criteria.h"
#include "engine/results/links/OlderInspectionLink.h"

#include <algorithm>

using namespace kyv::results;
namespace col = OlderColumn;

namespace
{

// The record at a navigation index: the board's results and, from the
// combined window on, the combined ones (written after them).
bool NavigationRecord(int index, ResultRecord& out)
{
    const ResultsStore* store = TheResultsStore();
    return store != nullptr && store->WrittenRecord(index, out);
}

bool IsFailureToShow(const ResultRecord& r)
{
    // Uncounted records are not shown even if they have error flags. The criteria are consulted
    // only when enabled, and a result of 0 from them hides the failure.
    const int flags = IntOf(r, col::Errors);
    if (flags == 0 || IntOf(r, col::Counted) == 0)
        return false;
    return !criteria_enabled() ||
           check_criteria(LocationName(r), DeviceType(r), PartNumberName(r), flags) != 0;
}

int CombinedStart()
{
    return older_results_module().With([](ResultsModuleState& s)
                                       { return s.locations.combinedStart; });
}

// The first failure to show from `cursor` on in steps of `step`; -1 for none.
int FindFailure(int cursor, int end, int step, ResultRecord& r)
{
    // The bounds are tested before each read, so a start that has already stepped below 0 or to
    // the end simply finds nothing.
    for (; cursor >= 0 && cursor < end; cursor += step)
        if (NavigationRecord(cursor, r) && IsFailureToShow(r))
            return cursor;
    return -1;
}

void Walk(int step, const char* noneText)
{
    for (;;)
    {
        const auto [start, end] = older_results_module().With(
            [&](ResultsModuleState& s)
            {
                LocationPasses& n = s.locations;
                // With nothing visited yet the cursor's own record is still a candidate, so it is
                // not stepped over. With failures at 3 and 7, the first call forward starts at 0
                // and stops at 3, the second starts at 4 and stops at 7, and a step back from
                // there starts at 6 and returns to 3.
                if (n.visited != 0)
                    n.cursor += step;
                return std::pair<int, int>{n.cursor, n.cursorEnd};
            });
        ResultRecord r;
        const int cursor = FindFailure(start, end, step, r);
        if (cursor < 0)
        {
            const int visited = older_results_module().With(
                [](ResultsModuleState& s)
                {
                    // The old count is taken out for the message before the reset. The bound
                    // cursorEnd stays, so the next call searches again from record 0.
                    const int v = s.locations.visited;
                    s.locations.visited = 0;
                    s.locations.cursor = 0;
                    return v;
                });
            ConsolePrintf(noneText, visited);
            older_inspection_link().ReturnToStart();
            return;
        }
        older_results_module().With(
            [&](ResultsModuleState& s)
            {
                // Stored before the combined result is resolved, so a combined failure that is
                // then passed over or not found still moves the cursor and the count.
                s.locations.cursor = cursor;
                s.locations.visited += step;
                s.locations.currentName = LocationName(r);
            });
        // Below the combined window the record's index itself is passed as the row; for a combined
        // result, get_location_result replaces it with the CAD row of the record it chooses.
        int row = cursor;
        int view = IntOf(r, col::View);
        if (cursor >= CombinedStart())
        {
            if (get_location_result(cursor, row, view) == 0)
                return;
            if (is_bad_device(cursor))
                continue; // counted as a bad device already: the next one
        }
        older_inspection_link().ShowFailure(view, row, IntOf(r, col::ImageX));
        return;
    }
}

} // namespace

void init_next_bad()
{
    older_results_module().With(
        [](ResultsModuleState& s)
        {
            LocationPasses& n = s.locations;
            n.visited = 0;
            n.cursor = 0;
            // The bound is a copy of rowCount, so locations stored later are not reached until the
            // walk is initialised again.
            n.cursorEnd = n.rowCount;
            n.currentName.clear();
            n.currentFlags = 0;
        });
}

void goto_next_bad()
{
    Walk(+1, "   No More Bad devices (%d only) !\n");
}

void goto_previous_bad()
{
    Walk(-1, "   No More Bad devices (%d only) to precess to\n");
}

bool is_bad_device(int index)
{
    ResultRecord r;
    return NavigationRecord(index, r) && (IntOf(r, col::Errors) & 0x2300) != 0;
}

int get_location_result(int index, int& row, int& view)
{
    ResultRecord target;
    const int combinedStart = CombinedStart();
    int flags = 0;
    int found = 0;
    if (NavigationRecord(index, target))
    {
        const std::string name = TextOf(target, 0);
        const std::vector<ResultRecord> records = WrittenRecords(0, combinedStart);
        const ResultsStore* store = TheResultsStore();
        const int committed = store != nullptr ? store->Committed() : 0;
        const std::size_t range =
            std::min<std::size_t>(records.size(), static_cast<std::size_t>(committed));
        // A failed record of the same name wins over an earlier good one: with flags 0, 0x2 and
        // 0x400 under one name, the second is chosen. The next loop runs only if none failed.
        const ResultRecord* chosen = nullptr;
        for (std::size_t i = 0; i < range && chosen == nullptr; ++i)
            if (TextOf(records[i], 0) == name && IntOf(records[i], col::Errors) != 0)
                chosen = &records[i];
        for (std::size_t i = 0; i < range && chosen == nullptr; ++i)
            if (TextOf(records[i], 0) == name &&
                !name_has_f_after_underscore(LocationName(records[i])))
                chosen = &records[i];
        if (chosen != nullptr)
        {
            row = IntOf(*chosen, col::Row);
            view = IntOf(*chosen, col::View);
            flags = IntOf(*chosen, col::Errors);
            found = 1;
        }
    }
    // Written on failure too, as 0, so the current flags never keep the value of an earlier
    // lookup. The caller's row and view stay untouched in that case.
    older_results_module().With([&](ResultsModuleState& s) { s.locations.currentFlags = flags; });
    return found;
}
