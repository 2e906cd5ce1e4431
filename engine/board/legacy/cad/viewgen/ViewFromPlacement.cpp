/*
 * Takes a board from its placement file to a loaded view file. make_vew_from_plx checks the name
 * and sets both file names, sort_devs prepares and saves the placement, and real_plx_to_vew
 * reloads it, writes the views and loads them; the small-view merges and a last load follow. The
 * steps hand over through files and the global placement table, so their order matters. A small
 * state behind a mutex remembers the last name, so that a board of unknown types is turned back
 * once before it is made.
 */
#include "engine/board/legacy/cad/viewgen/ViewFromPlacement.h"

#include "engine/board/legacy/LegacyOutput.h"
#include "engine/board/legacy/LegacyText.h"
#include "engine/board/legacy/cad/ComponentSplit.h"
#include "engine/board/legacy/cad/FiducialTypes.h"
#include "engine/board/legacy/cad/PlacementEditing.h"
#include "engine/board/legacy/cad/route/RouteOptimiser.h"
#include "engine/board/legacy/cad/viewgen/PlacementScan.h"
#include "engine/board/legacy/cad/viewgen/ViewGenerator.h"
#include "engine/board/legacy/model/BoardMap.h"
#include "engine/board/legacy/model/BoardModel.h"
#include "engine/board/legacy/program/BoardLoad.h"
#include "engine/board/legacy/program/PlacementLoad.h"
#include "engine/board/legacy/program/ViewOffsets.h"
#include "engine/board/links/InspectionRunLink.h"
#include "engine/board/plx/PlacementTable.h"
#include "engine/frame/legacy/OlderLog.h"
#include "engine/image/display/DisplayApi.h"
#include "engine/image/legacy/screen/ScreenDrawing.h"
#include "platform/paths/Paths.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <string>

namespace
{

constexpr std::size_t kLongestPlacementName = 30;

struct MadeState
{
    std::string lastName;
    bool changed = false;
};

std::mutex madeMutex;
MadeState made;

// "Not available" once per step, the step skipped.
void StepNotAvailable(std::atomic<bool>& said, const char* step)
{
    if (!said.exchange(true))
        log_printf("%s: not available", step);
}

// Bits 1 and 4 turn on the two merges, bits 2 and 8 set the second argument of each: 15 runs both
// with 1, 5 runs both with 0.
void RunMergePasses(int flags)
{
    static std::atomic<bool> said{false};
    if ((flags & 1) != 0 &&
        !inspection_run_link().MergeSmallViews(1, (flags & 2) != 0 ? 1 : 0).has_value())
        StepNotAvailable(said, "merge_small_views");
    if ((flags & 4) != 0 &&
        !inspection_run_link().MergeSmallViews(2, (flags & 8) != 0 ? 1 : 0).has_value())
        StepNotAvailable(said, "merge_small_views");
}

// Moves the records from `from` on to the front of the table.
void GroupsToFront(int from)
{
    PlacementTable& table = thePlacementTable;
    if (from >= table.d_count)
        return;
    // With 5 devices before and 7 after, records 5 and 6 move to the front and the rest keep their
    // order; the scan then meets the groups first as seeds.
    std::rotate(table.devs.begin(), table.devs.begin() + from, table.devs.begin() + table.d_count);
}

} // namespace

int sort_devs(int reverse, int fromRequest)
{
    if (load_plx_file(fromRequest) == -1)
        return -1;
    legacy_output::Console(" Checking for duplicate names\n");
    dup_check(0);
    // No answer from the link counts as -1, so nothing is deleted without a reloaded skip file.
    if (inspection_run_link().ReloadSkipFile().value_or(-1) >= 0)
        delete_skipped_devices(get_plx_file_name());
    save_plx_if_virgin(get_plx_file_name());
    split_large_components();
    make_sort_keys();
    reorder_plx_devices();
    choose_board_fiducials();
    return save_plx(reverse, fromRequest);
}

int real_plx_to_vew(int a, int b)
{
    if (load_plx_file(0) == -1)
        return -1;
    const std::string name = get_plx_file_name();
    if (name.substr(0, name.find('.')) == "x")
        return -1;
    PlacementTable& table = thePlacementTable;
    const int before = table.d_count;
    table.d_count = group_fiducial_parts(before);
    GroupsToFront(before);
    // The generators report success differently, 1 from one and a view count from the other. Both
    // become 0 or -1 here, and a scan with 0 views is still a success.
    const int written = b != 0 ? (generate_view_file(name.c_str(), 0) == 1 ? 0 : -1)
                               : (scan_devs(name.c_str()) >= 0 ? 0 : -1);
    if (written < 0)
        return -1;
    set_view_file_name(name.c_str());
    if (load_all_data(0, a, ".vew") == -1)
    {
        log_printf("load_all_data ( verbose, 1, .vew ) aborted !, b_name (%s)", name.c_str());
        return -1;
    }
    optimise_view_route(0);
    load_all_data(0, a, ".vew");
    static std::atomic<bool> said{false};
    if (!inspection_run_link().RequestRedoLighting().has_value())
        StepNotAvailable(said, "request_redo_lighting");
    return 0;
}

int make_vew_from_plx(const char* name, int a, int b)
{
    const std::string given = name != nullptr ? name : "";
    const std::string stem = given.substr(0, given.find('.'));
    // Null, "" and ".plx" all end up with an empty stem. The length limit applies to the whole
    // name, extension included.
    if (stem.empty() || given.size() > kLongestPlacementName || !kyv::paths::IsSafeName(given))
    {
        log_printf("make_vew_from_plx: placement name \"%s\" refused (a plain file name of at "
                   "most %zu characters)",
                   given.c_str(), kLongestPlacementName);
        return -1;
    }
    std::unique_lock lock(madeMutex);
    if (given != made.lastName)
        made.changed = true;
    made.lastName = given;
    lock.unlock();
    if (alloc_plx_buffers() < 0)
        return -1;
    const std::string placement = stem + ".plx";
    set_view_file_name(placement.c_str());
    set_plx_file_name(placement.c_str());
    log_printf("About to sort_devs(0,0) from file (%s)", placement.c_str());
    legacy_output::Console("About to sort the plx file\n");
    if (sort_devs(0, 0) < 0)
        return -1;
    lock.lock();
    // An all-unknown board returns 1 once and clears the mark, so a second request with the same
    // name goes on to make the views. A new name, or a finished run, sets the mark again.
    if (made.changed && all_types_unknown() != 0)
    {
        made.changed = false;
        lock.unlock();
        refresh_screen();
        return 1;
    }
    lock.unlock();
    log_printf("About to real_plx_to_vew (%d) ", a);
    if (real_plx_to_vew(a, b) < 0)
        return -1;
    int mergeFlags = 15;
    if (get_view_generator_type() != 0)
        mergeFlags = 5;
    legacy_output::Console("About to optimise the vew file\n");
    const kyv::cad::ViewOffsetValues offsets = kyv::cad::view_offset_values();
    // Merging would put several devices into one view, so it is left out in the one-device mode; a
    // trim in either direction rules it out too.
    if (get_one_device_per_view() == 0 && offsets.trimX == 0 && offsets.trimY == 0)
        RunMergePasses(mergeFlags);
    clear_screen();
    const int loaded = load_all_data(0, 0, ".vew");
    show_board_summary(0, 0);
    lock.lock();
    made.changed = true;
    return loaded == -1 ? -1 : 0;
}

namespace kyv::cad
{
void forget_last_view_made()
{
    std::lock_guard lock(madeMutex);
    made = MadeState{};
}
} // namespace kyv::cad
