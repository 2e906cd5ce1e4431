/*
 * Holds the flags that the editor shares with other threads as atomics, and the one zoom the
 * editor has applied to the display. set_component_zoom pairs each zoom in with the zoom out that
 * undoes it.
 */
#include "engine/board/legacy/editor/EditorState.h"

#include "engine/board/legacy/library/InFilesFlag.h"
#include "engine/board/links/InspectionRunLink.h"
#include "engine/frame/legacy/OperatorScreen.h"

#include <atomic>

namespace
{

// Set by the editor's console thread and by bus requests, read by the
// inspector threads.
std::atomic<bool> inDatabaseEditor{false};
std::atomic<int> editChangedFlag{0};
std::atomic<bool> ffpOption{false};

// The zoom of set_component_zoom: in by `steps` toward the remembered point.
struct ComponentZoom
{
    bool zoomed = false;
    int steps = 0;
    int x = 0;
    int y = 0;
};
ComponentZoom theZoom;

} // namespace

bool in_database_editor()
{
    return inDatabaseEditor.load();
}

void set_in_database_editor(bool on)
{
    inDatabaseEditor.store(on);
}

int edit_changed()
{
    return editChangedFlag.load();
}

void set_edit_changed(int value)
{
    editChangedFlag.store(value);
}

void add_edit_changed(int value)
{
    // Adds in one atomic step, so reports from several sub-screens pile up and none overwrites
    // another.
    editChangedFlag.fetch_add(value);
}

bool get_type_editor_option()
{
    return ffpOption.load();
}

void set_type_editor_option(bool on)
{
    ffpOption.store(on);
}

int set_component_zoom(int mode)
{
    if (const int inFiles = get_in_files(); inFiles != 0)
        return inFiles;
    InspectionRunLink& run = inspection_run_link();
    if (mode == 1)
    {
        // A second zoom in is ignored; otherwise the steps would add up and one zoom out could not
        // undo them.
        if (theZoom.zoomed)
            return 1;
        const std::optional<ComponentZoomPlan> plan = run.ZoomPlanForComponent();
        if (!plan.has_value() || plan->steps <= 0)
            return 0;
        run.ZoomDisplay(plan->steps, plan->x, plan->y);
        theZoom = {true, plan->steps, plan->x, plan->y};
        return 1;
    }
    if (mode == 0)
    {
        // Undone with the negated steps at the same point: 3 in, -3 out. Clearing the record makes
        // a repeated zoom out harmless.
        if (theZoom.zoomed)
            run.ZoomDisplay(-theZoom.steps, theZoom.x, theZoom.y);
        theZoom = {};
        return 0;
    }
    return mode - 1;
}

bool component_zoomed()
{
    return theZoom.zoomed;
}

bool in_action_on_failure()
{
    return get_process_state() == ERROR_ON_BOARD;
}
