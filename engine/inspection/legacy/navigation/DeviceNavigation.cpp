/*
 * Finds board rows by name, part number, type or search text and makes the chosen row current.
 * Lookups by name run through FindDeviceByName and NavigationGotoDevice, while the other searches
 * scan the rows with find_device_nearest or goto_next_p_no. The order is fixed: the view becomes
 * current and has its row boxes built, then the row is selected by its index within that view. The
 * current component, the row boxes and the view number live in the scan context's road state and
 * are shared by all these steps. The table move itself is a replaceable handler, and failures come
 * back as -1.
 */
#include "engine/inspection/legacy/navigation/DeviceNavigation.h"

#include "engine/inspection/legacy/algorithms/DispatchSteps.h"
#include "engine/inspection/legacy/board/ScanContext.h"
#include "engine/inspection/legacy/board/ScanLog.h"
#include "engine/inspection/legacy/gains/CameraGains.h"
#include "engine/inspection/legacy/navigation/RowQueries.h"
#include "engine/inspection/legacy/navigation/RowSelection.h"
#include "engine/inspection/legacy/navigation/ViewNavigation.h"
#include "engine/inspection/legacy/views/ViewProcessing.h"

#include "engine/board/legacy/model/BoardMap.h"
#include "engine/board/legacy/model/BoardModel.h"
#include "engine/frame/links/FeatureOff.h"
#include "engine/frame/log/Console.h"
#include "engine/image/display/GraphicsList.h"
#include "engine/image/links/OlderImageLinks.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <utility>

namespace
{

constexpr std::size_t kNavigationNameChars = 39;

CurrentComponent& NavigationComponent()
{
    return scan_context().road.component;
}

std::string NavigationCase(std::string text, bool upper)
{
    // The cast to unsigned char is required: toupper and tolower are undefined for negative char
    // values.
    for (char& ch : text)
        ch = static_cast<char>(upper ? std::toupper(static_cast<unsigned char>(ch))
                                     : std::tolower(static_cast<unsigned char>(ch)));
    return text;
}

// Cut at its first blank, at most 39 characters.
std::string NavigationName(const std::string& name)
{
    // Without a blank, find gives npos and the minimum falls to 39; substr then stops at the end
    // of a shorter name.
    return name.substr(0, std::min(name.find(' '), kNavigationNameChars));
}

// The device of the name as given (a split part keeps its upper-case
// suffix), else of the name in lower case, as the board's names mostly
// stand: the name it was found under, or the lower-case name and false.
std::pair<std::string, bool> FindDeviceByName(const std::string& name, int* x, int* y, int* row,
                                              int* view)
{
    const std::string given = NavigationName(name);
    if (find_device_position(given, x, y, row, view) >= 0)
        return {given, true};
    const std::string lower = NavigationCase(given, false);
    return {lower, find_device_position(lower, x, y, row, view) >= 0};
}

// Without the view navigation's move: the view becomes current and its row
// boxes are built, the table stays.
int NavigationMakeViewCurrent(int view)
{
    ViewRoadState& road = scan_context().road;
    // Refused before anything is written, so a bad view number leaves the current view and its row
    // boxes intact.
    if (view_table == nullptr || view < 0 || view >= c_view)
        return -1;
    road.component.view = view;
    // Emptied first because the rows are rebuilt one by one below; rows of the former view would
    // otherwise stay among them.
    road.allRows.clear();
    reset_view_row_bounds();
    const ViewRecord& v = view_table[view];
    // Stops at the view's row count or at the first row not on the board, so row_table is not read
    // beyond it. The index j counts within the view, as select_row expects.
    for (int j = 0; j < v.row_count && row_on_board(v.first_row + j); ++j)
    {
        const RowRecord& r = row_table[v.first_row + j];
        build_all_row_record(r.box[0], r.box[1], r.box[2], r.box[3], j, r.name, r.type);
    }
    return view;
}

int NavigationMove(int view, bool useGotoView)
{
    return useGotoView ? goto_view(view) : navigation_move_to_view(view, -3);
}

// Squared distance between two views, enough for comparing and without a root. It is 64-bit
// because a difference of 50000 already squares to 2500000000, beyond a 32-bit int. A view outside
// the table gives -1.
long long NavigationViewDistance(int a, int b)
{
    if (view_table == nullptr || a < 0 || b < 0 || a >= c_view || b >= c_view)
        return -1;
    const long long dx = static_cast<long long>(view_table[a].x) - view_table[b].x;
    const long long dy = static_cast<long long>(view_table[a].y) - view_table[b].y;
    return dx * dx + dy * dy;
}

bool NavigationFfp(const std::string& name)
{
    const OlderRoadSteps& steps = older_road_steps();
    // The step is optional: when it is not installed, no name counts as free-floating.
    return steps.isFreeFloatingPolarity && steps.isFreeFloatingPolarity(name);
}

// Goes to the named device's view (unless move is off), selects its row.
int NavigationGotoDevice(const std::string& name, bool move, bool useGotoView, bool quiet)
{
    int x = 0, y = 0, row = 0, view = 0;
    const auto [wanted, found] = FindDeviceByName(name, &x, &y, &row, &view);
    if (!found)
    {
        SCAN_LOG("goto_device", "Cannot Goto Device %s", wanted.c_str());
        ConsolePrintf(" Cannot Goto Device %s \n", wanted.c_str());
        return -1;
    }
    SCAN_LOG("goto_device", "Goto Device %s, V%3d, R%4d", wanted.c_str(), view, row);
    // A failed move ends here, before any row is selected, so the selection never refers to a view
    // that was not reached.
    if (move && NavigationMove(view, useGotoView) < 0)
        return -1;
    // Needed when the move was skipped or left another view current, as the index below is only
    // meaningful against this view's row boxes.
    if (NavigationComponent().view != view || scan_context().road.allRows.empty())
        NavigationMakeViewCurrent(view);
    // Board rows run through all views, while selection counts within one: row 123 in a view
    // starting at row 120 is index 3.
    const int inView = row - get_view_first_row(view);
    if (quiet)
    {
        select_row_quiet(inView, 0);
        // The quiet path writes the name itself, in the spelling that FindDeviceByName matched.
        NavigationComponent().name = wanted;
    }
    else
        select_row(inView, 0);
    // Takes no row, so it has to follow the selection.
    set_component_gains();
    return 1;
}

} // namespace

// Holds the handler for the table move; the reference is writable so that the view navigation can
// install its own.
NavigationViewMoves& navigation_view_moves()
{
    static NavigationViewMoves moves;
    return moves;
}

int navigation_move_to_view(int view, int cmd)
{
    const NavigationViewMoves& moves = navigation_view_moves();
    if (moves.moveToView)
        return moves.moveToView(view, cmd);
    KYV_FEATURE_OFF("move_to_view", "inspection", "table moves of the view navigation");
    const int made = NavigationMakeViewCurrent(view);
    // The navigation view follows only when the view was accepted; with a handler installed, this
    // function leaves that field to it.
    if (made >= 0)
        scan_context().road.navigationView = made;
    return made;
}

int select_board_row(int row, int view)
{
    // Row boxes are rebuilt only when the view differs or has none, so selecting again within the
    // current view is cheap.
    if (NavigationComponent().view != view || scan_context().road.allRows.empty())
        NavigationMakeViewCurrent(view);
    return select_row(row - get_view_first_row(view), 0);
}

int move_to_component_view(int view)
{
    return NavigationMove(view, false);
}

int goto_next_p_no(const std::string& partNumber, int curView)
{
    const int start = NavigationComponent().row;
    // Also keeps the modulo below from dividing by zero.
    if (c_row <= 0)
        return -1;
    SCAN_LOG("goto_next_p_no", "goto_next_p_no: Starting at %3d of %3d [ %s ], Len = %d for tt= %s",
             start, c_row, row_part_number(start).c_str(), static_cast<int>(partNumber.size()),
             partNumber.c_str());
    int found = -1;
    // Visits every row but the current one, wrapping at the end: with 5 rows and start 3 the order
    // is 4, 0, 1, 2. The part number must match exactly, unlike the prefix match of
    // find_device_nearest.
    for (int k = 1; k < c_row && found < 0; ++k)
    {
        const int r = (start + k) % c_row;
        if (r == start)
            break;
        if (row_part_number(r) == partNumber)
            found = r;
    }
    return goto_found_row("goto_next_p_no", found, curView);
}

int goto_found_row(const char* caller, int row, int currentView)
{
    if (row < 0)
        return -1;
    const int view = view_of_row(row, 0);
    SCAN_LOG(caller, "goto_next_type: Got view %3d of %3d and row %3d", view, c_view, row);
    if (view < 0)
        return -1;
    // Cleared only once a view is known, so a failed lookup leaves the graphics on screen.
    clear_graphics_list();
    if (view != currentView && move_to_component_view(view) < 0)
        return -1;
    select_board_row(row, view);
    return view;
}

int goto_device(const std::string& name, int useGotoView)
{
    return NavigationGotoDevice(name, true, useGotoView != 0, false);
}

// The table stays where it is, but the device's view still becomes current and its row boxes are
// built when needed.
int goto_device_no_view_move(const std::string& name)
{
    return NavigationGotoDevice(name, false, false, false);
}

int goto_device_quiet(const std::string& name)
{
    return NavigationGotoDevice(name, false, false, true);
}

int goto_device_or_type(const std::string& text, int kind, int useGotoView)
{
    SCAN_LOG("goto_device_or_type", "About to go to %s ty=%d", text.c_str(), kind);
    // Kind 0 is raised to upper case and any other kind lowered, after the cut at the first blank.
    const std::string cut = NavigationCase(text.substr(0, text.find(' ')), kind == 0);
    if (!older_image_services().GetTypeEditorOption())
        ConsolePrintf("\n");
    int x = 0, y = 0, row = 0, view = 0;
    const int found = find_device_nearest(cut, &x, &y, kind, 0, &row, &view);
    SCAN_LOG("goto_device_or_type", "desc= %s type= %d, row = %d, view = %d", cut.c_str(), kind,
             row, view);
    if (found < 0)
        return -1;
    // The move comes first; select_board_row then builds the row boxes only if the move has not
    // done so.
    if (NavigationMove(view, useGotoView != 0) < 0)
        return -1;
    select_board_row(row, view);
    return 1;
}

int nearest_view(int row, int bestView, int print)
{
    const int current = NavigationComponent().view;
    const int view = view_of_row(row, 0);
    if (print != 0)
        ConsolePrintf("\n Nearest View : Row %d, View %d, Cur_near_view %d, Cur_view %d\n", row,
                      view, bestView, current);
    if (view < 0)
        return -1;
    // The first match is taken without measuring, as there is nothing to compare it with.
    if (bestView < 0)
        return view;
    // Strictly nearer, so on a tie the earlier view stays: squared distances of 50000 against
    // 250000 replace the best, equal ones do not. If the current view is outside the table both
    // distances are -1, and the first match is kept.
    return NavigationViewDistance(view, current) < NavigationViewDistance(bestView, current) ? view
                                                                                             : -1;
}

int find_device_nearest(const std::string& text, int* dx, int* dy, int kind, int print, int* row,
                        int* view)
{
    *row = 0;
    *view = 0;
    // The free-floating polarity mark is tested once, on the first row.
    const bool skipAll = row_on_board(0) && NavigationFfp(row_name(0));
    // Row and view are set together from here on, so a valid best row implies a valid best view.
    int bestRow = -1;
    int bestView = -1;
    for (int r = 0; row_on_board(r) && !skipAll; ++r)
    {
        std::string field = kind == 0   ? row_part_number(r)
                            : kind == 1 ? row_type(r)
                                        : NavigationCase(row_search_text(r), false);
        // Search text is compared in lower case on both sides; part number and type are compared
        // as they stand, so the caller settles their case.
        const std::string wanted = kind == 2 ? NavigationCase(text, false) : text;
        // A prefix match: "cap" finds "cap0402". Empty text is refused because it would be a
        // prefix of every row.
        if (wanted.empty() || field.compare(0, wanted.size(), wanted) != 0)
            continue;
        const int v = nearest_view(r, bestView, 0);
        if (v >= 0)
        {
            bestRow = r;
            bestView = v;
        }
    }
    // The output coordinates are left unwritten when nothing matches.
    if (bestRow < 0)
        return -1;
    const RowRecord& box = row_table[bestRow];
    // The centre of the row's box relative to its view. Y is subtracted because box rows count
    // downwards while the board's Y grows upwards: a view at (1000, 2000) with box 10, 20, 30, 60
    // gives (1020, 1960).
    const int x = view_table[bestView].x + (box.box[0] + box.box[2]) / 2;
    const int y = view_table[bestView].y - (box.box[1] + box.box[3]) / 2;
    board_to_map(x, y, dx, dy);
    *row = bestRow;
    *view = bestView;
    if (print != 0)
        ConsolePrintf("Row= %3d, View= %3d, X= %4d, y= %4d\n", bestRow, bestView, *dx, *dy);
    return 1;
}

// Returns the row of the named device, not of the neighbour; only the neighbour's name goes out
// through `other`, which stays untouched when the name is not found.
int get_next_component_name(const std::string& name, std::string* other)
{
    int x = 0, y = 0, row = 0, view = 0;
    const auto [wanted, found] = FindDeviceByName(name, &x, &y, &row, &view);
    SCAN_LOG("get_next_component_name", "name = %s, c_row = %d", wanted.c_str(), c_row);
    if (!found)
    {
        SCAN_LOG("get_next_component_name", "Cannot Goto Device %s", wanted.c_str());
        ConsolePrintf(" Cannot Goto Device %s \n", wanted.c_str());
        SCAN_LOG("get_next_component_name", "cannot go to device, returning -1");
        return -1;
    }
    // The following row in general, the preceding one near the end of the board: with 10 rows, row
    // 7 gives 8 and row 9 gives 8.
    const int next = row < c_row - 2 ? row + 1 : row - 1;
    *other = row_name(next);
    SCAN_LOG("get_next_component_name", "returning row = %d, other_name = %s", row, other->c_str());
    return row;
}
