/*
 * Inspects a component held as several CAD rows child by child and combines the stored child
 * results into one set for the parent. The entry point collects the child rows, puts the current
 * view's children first and hands them to a loop that moves, snaps, lights, inspects and stores;
 * the records written since the start are then read back and combined. The steps share the one
 * current component of the scan context, which changes as rows are selected, so the parent's name
 * is saved beforehand. Stepping around the component uses the same child rows but only moves.
 */
#include "engine/inspection/legacy/split/LargeComponent.h"

#include "engine/inspection/legacy/board/ScanContext.h"
#include "engine/inspection/legacy/board/ScanLog.h"
#include "engine/inspection/legacy/board/links/ViewRoadLink.h"
#include "engine/inspection/legacy/navigation/DeviceNavigation.h"
#include "engine/inspection/legacy/navigation/RowQueries.h"
#include "engine/inspection/legacy/navigation/ViewNavigation.h"
#include "engine/inspection/legacy/split/SplitChildren.h"
#include "engine/inspection/legacy/views/ViewProcessing.h"
#include "engine/inspection/links/FiducialRunLink.h"

#include "engine/board/links/LightingLink.h"
#include "engine/board/links/ScaleLink.h"
#include "engine/frame/legacy/config/OlderConfig.h"
#include "engine/frame/links/FeatureOff.h"
#include "engine/frame/startup/ProcessObjects.h"
#include "engine/image/display/GraphicsList.h"
#include "engine/image/legacy/screen/FrameStoreBridge.h"
#include "engine/results/ResultsStore.h"
#include "engine/results/legacy/compressed/SplitOffsets.h"
#include "engine/results/legacy/locations/SplitComponents.h"

#include <algorithm>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace
{

// A reference to shared state: a caller that keeps it sees the newly selected child after each row
// selection, not the component it started with.
CurrentComponent& SplitCurrent()
{
    return scan_context().road.component;
}

// A lighting call that gives no status is reported as a feature that is off, and the inspection
// goes on.
void SplitFiducialLighting(bool on)
{
    LightingLink& lights = lighting_link();
    const std::optional<int> status =
        on ? lights.SetFiducialLightingOn() : lights.SetFiducialLightingOff();
    if (!status)
        KYV_FEATURE_OFF("inspect_large_component", "inspection", "fiducial lighting");
}

// The parent's result logged as the engineering screens read it: the
// offsets in microns.
void SplitLogParentResult(const AlgResults& r)
{
    // The cast to int comes before the division, so 1299.7 becomes 1299 and then 12. Without a
    // scale the value is logged as 0.
    const int bottom = static_cast<int>(scale_link().PixelsToMicronsX(r[2]).value_or(0.0)) / 100;
    const int horizontal =
        static_cast<int>(scale_link().PixelsToMicronsY(r[3]).value_or(0.0)) / 100;
    SCAN_LOG("inspect_large_component",
             "ILC: Pres= %3d, Bot = %3d, Hor = %3d Microns, Skew= %4d, End", r[0], bottom,
             horizontal, r[4]);
}

// The children stored, in order, and whether every child was reached.
struct SplitChildrenInspected
{
    std::vector<std::string> stored;
    std::string lastType; // the CAD type of the last child stored
    bool complete = true;
};

// The children's inspection: each child selected in its view (a move only
// when the view changes), inspected and stored. A refused move or an abort
// ends it.
SplitChildrenInspected SplitInspectChildren(const std::string& parent, const SecondNameRows& rows,
                                            const SecondNameRows& views, int count, int startView)
{
    ScanContext& ctx = scan_context();
    CurrentComponent& c = SplitCurrent();
    // Child i is stored at this row plus i: with 500 for maxComponents the children take rows 472
    // to 499.
    const int firstResultRow = older_config().maxComponents - kChildResultRows;
    SplitChildrenInspected done;
    // True while the image cannot be used for the next child of the same view: at the start, and
    // after a child whose image was taken under the fiducial lighting.
    bool needSnap = true;
    int previousView = startView;
    for (int i = 0; i < count; ++i)
    {
        const int view = views[static_cast<std::size_t>(i)];
        clear_graphics_list();
        if (view != previousView)
        {
            if (goto_view(view) < 0)
            {
                SCAN_LOG("inspect_large_component", "ILC: cannot go to view %d for %s", view,
                         parent.c_str());
                done.complete = false;
                return done;
            }
        }
        else if (needSnap)
            ip_snap_update(2);
        // Updated before the selection below, so a child that is left out still counts as having
        // brought its view up and the next child there needs neither a move nor a snap.
        needSnap = false;
        previousView = view;
        // A child left out does not clear `complete`, so the parent can still be combined from the
        // others. Its result row stays unused, because i moves on all the same.
        if (select_board_row(rows[static_cast<std::size_t>(i)], view) < 0)
        {
            SCAN_LOG("inspect_large_component", "ILC: child row %d not selected, left out",
                     rows[static_cast<std::size_t>(i)]);
            continue;
        }
        const bool fiducialLights =
            name_has_f_after_underscore(c.name) || needs_fiducial_lighting(c.type);
        if (fiducialLights)
        {
            // The lights must be on before the snap, or the child would be inspected on an image
            // taken under the normal lighting.
            SplitFiducialLighting(true);
            ip_snap_update(2);
            needSnap = true;
        }
        SCAN_LOG("inspect_large_component", "ILC %2d C Dev = %10s, C Par= %10s, CV= %3d, CA= %3d",
                 i, c.name.c_str(), parent.c_str(), c.view, c.lar);
        inspect_box();
        // Read straight after the inspection: the result of a child during which the scan was
        // aborted is not stored.
        const bool aborted = ctx.scan.aborted != 0;
        if (aborted)
            SCAN_LOG("inspect_large_component", "ILC: stopped at child %d %s", i, c.name.c_str());
        else
        {
            // A child beyond the result rows gets no record, but its failure
            // still counts among the board's.
            c.secondName = parent;
            store_component_result(c, firstResultRow + i, false);
            if (i < kChildResultRows)
            {
                // Only children with a record are listed, since the read-back compares its count
                // with this list.
                done.stored.push_back(c.name);
                done.lastType = row_type(rows[static_cast<std::size_t>(i)]);
            }
            else
                SCAN_LOG("inspect_large_component",
                         "ILC: child %d %s beyond the %d result rows: no record", i, c.name.c_str(),
                         kChildResultRows);
        }
        // Switched off before the abort is acted on, so that both ways out leave the fiducial
        // lighting off.
        if (fiducialLights)
            SplitFiducialLighting(false);
        if (aborted)
        {
            done.complete = false;
            return done;
        }
    }
    return done;
}

} // namespace

// A name without "_" returns whatever inspect_box gives. Otherwise the children are found, sorted
// by view and inspected, and the parent's results are written into the current component only at
// the end.
int inspect_large_component(int moveFlag)
{
    CurrentComponent& c = SplitCurrent();
    SCAN_LOG("inspect_large_component", "ILC xx C Dev = %10s, C Par= %10s, CV= %3d", c.name.c_str(),
             c.secondName.c_str(), c.view);
    if (c.name.find('_') == std::string::npos)
    {
        SCAN_LOG("inspect_large_component", "ILC: no _ in name, doing inspect_box");
        return inspect_box();
    }
    // A copy, because the current component is overwritten as the children are selected.
    const std::string parent = c.secondName;
    // A type beginning with "l" takes another path: the multi-part barcode is prepared before the
    // first child and read after the last, and no results are combined.
    const bool label = c.type.starts_with("l");
    if (label)
        fiducial_run_link().MultiPartBarcodeInit();
    if (row_on_board(c.row))
    {
        int firstRow = 0, firstView = 0;
        if (find_first_row_by_second_name(parent, &firstRow, &firstView) == 0)
        {
            SCAN_LOG("inspect_large_component", "ILC: error %s has no children !!!",
                     parent.c_str());
            return -1;
        }
        // With move_flag 0 a move is made only when the first child lies in another view. A
        // refused move ends the call before any child is inspected.
        if ((moveFlag != 0 || firstView != c.view) && goto_view(firstView) < 0)
            return -1;
        select_board_row(firstRow, firstView);
    }
    SecondNameRows rows{}, views{};
    int count = find_rows_by_second_name(parent, rows, views);
    // The sort also limits the count to what the arrays hold, so its return value must replace the
    // one from the search.
    count = sort_rows_by_view(count, c.view, views, rows);
    SCAN_LOG("inspect_large_component", "ILC    C Dev = %10s, C Par= %10s, CV= %3d, N of kids = %d",
             c.name.c_str(), parent.c_str(), c.view, count);

    const ResultsStore* store = TheResultsStore();
    // Taken before any child is stored, so that the read-back starts at this run's records and not
    // at earlier ones of the same component.
    const int firstRecord = store != nullptr ? store->Written() : 0;
    const SplitChildrenInspected children =
        SplitInspectChildren(parent, rows, views, count, c.view);
    const std::vector<std::string>& stored = children.stored;
    if (label)
    {
        view_road_link().ReadMultipartBarcodeLabel(1);
        return children.complete ? 1 : -1;
    }
    // Read back also after a stop, so that the children stored so far go.
    const std::string type = stored.empty() ? c.type : children.lastType;
    // Kept apart from the component's own results, which are replaced only after the check below.
    int combined[6] = {};
    const int read = record_and_get_location_result(parent, type, stored, firstRecord, combined);
    if (!children.complete)
        return -1;
    SCAN_LOG("inspect_large_component", "ILC Got %d children for %s", read, parent.c_str());
    for (std::size_t i = 0; i < stored.size(); ++i)
        SCAN_LOG("inspect_large_component", "ILC Kid %3d %s", static_cast<int>(i),
                 stored[i].c_str());
    // Combined results count only when every stored child was read back: with 5 stored and 4 read,
    // the component keeps the results it already had and the log says so.
    if (read > 0 && read == static_cast<int>(stored.size()))
        std::copy(std::begin(combined), std::end(combined), c.results.begin());
    else
        SCAN_LOG("inspect_large_component", "ILC: %s not combined (%d of %d children read back)",
                 parent.c_str(), read, static_cast<int>(stored.size()));
    SplitLogParentResult(c.results);
    return 1;
}

void newgotopartialrow()
{
    const CurrentComponent& c = SplitCurrent();
    if (c.name.find('_') == std::string::npos)
    {
        next_alternative_type();
        return;
    }
    const int current = suffix_index(c.row);
    SecondNameRows rows{}, views{}, indices{};
    const int count = find_rows_by_second_name(c.secondName, rows, views);
    SCAN_LOG("newgotopartialrow", "newgotopartialrow has %d children for %s, cur_ind = %d %s",
             count, c.secondName.c_str(), current, c.name.c_str());
    // Filled side by side with `rows`, so the position chosen below also finds the row.
    for (int i = 0; i < count; ++i)
        indices[static_cast<std::size_t>(i)] = suffix_index(rows[static_cast<std::size_t>(i)]);
    const int next = choose_next_child(indices, count, current);
    // Without children the choice is position 0, which is not below a count of 0, so the step ends
    // here.
    if (next < 0 || next >= count || next >= kSuffixDirections)
        return;
    const int row = rows[static_cast<std::size_t>(next)];
    SCAN_LOG("newgotopartialrow", "newgo: next_one= %2d, Rowx[no] = %d, Name= %s", next, row,
             row_name(row).c_str());
    goto_device(row_name(row), 1);
}
