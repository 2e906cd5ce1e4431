// View processing and component inspection of the older 2-D road.

#include "engine/inspection/legacy/views/ViewProcessing.h"

#include "engine/inspection/legacy/algorithms/Classify.h"
#include "engine/inspection/legacy/algorithms/Dispatch.h"
#include "engine/inspection/legacy/algorithms/DispatchSteps.h"
#include "engine/inspection/legacy/board/ScanContext.h"
#include "engine/inspection/legacy/board/ScanLog.h"
#include "engine/inspection/legacy/board/ViewScan.h"
#include "engine/inspection/legacy/board/links/ScanFiducialsLink.h"
#include "engine/inspection/legacy/fiducials/FiducialLocation.h"
#include "engine/inspection/legacy/images/ErrorImages.h"
#include "engine/inspection/legacy/images/ResultDrawing.h"
#include "engine/inspection/legacy/paste2d/Paste2d.h"
#include "engine/inspection/legacy/split/LargeComponent.h"
#include "engine/inspection/legacy/views/AlternativeTypes.h"
#include "engine/inspection/legacy/views/KnownBadPanelViews.h"
#include "engine/inspection/legacy/views/SkipLists.h"
#include "engine/inspection/legacy/views/ViewLighting.h"

#include "engine/board/legacy/library/DeviceTypeAccessors.h"
#include "engine/board/legacy/library/LibraryLookup.h"
#include "engine/board/legacy/model/BoardModel.h"
#include "engine/board/links/ScaleLink.h"
#include "engine/frame/legacy/TimingUtilities.h"
#include "engine/frame/links/FeatureOff.h"
#include "engine/frame/links/InspectionUnitLink.h"
#include "engine/frame/log/Console.h"
#include "engine/image/display/DisplayApi.h"
#include "engine/image/display/ImagePlanes.h"
#include "engine/image/display/ScreenText.h"
#include "engine/image/legacy/screen/ScreenDrawing.h"
#include "engine/inspection/links/FiducialRunLink.h"
#include "engine/results/legacy/locations/LocationPasses.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>

namespace
{

// What select_dev_type returns for a type missing from the library; each call of it here is
// compared with this.
constexpr int kViewProcessingUnknownType = -999;

ViewRoadState& ViewProcessingRoad()
{
    return scan_context().road;
}

CurrentComponent& ViewProcessingComponent()
{
    return scan_context().road.component;
}

bool ViewProcessingValidView(int view)
{
    return view >= 0 && view < c_view && view_table != nullptr;
}

// Camera pixels (or hundredths with microns x 100) through the board's
// scales; 0 while the scales are not there.
int ViewMicronsToPixelsX(double microns)
{
    // The fraction is dropped, not rounded. Callers needing finer positions pass microns times 100
    // and get hundredths of a pixel.
    return static_cast<int>(scale_link().MicronsToPixelsX(microns).value_or(0.0));
}

int ViewMicronsToPixelsY(double microns)
{
    return static_cast<int>(scale_link().MicronsToPixelsY(microns).value_or(0.0));
}

// Row boxes are measured from the view's centre; adding half the view moves the origin to its
// edge. With a 20000 micron view, -1000 becomes 9000 microns, and at 10 microns a pixel that is
// 90000 hundredths, or pixel 900.
int ViewToImagePixelsX100(int micronsFromCentre, int viewMicrons)
{
    return ViewMicronsToPixelsX((micronsFromCentre + viewMicrons / 2) * 100.0);
}

int ViewToImagePixelsY100(int micronsFromCentre, int viewMicrons)
{
    return ViewMicronsToPixelsY((micronsFromCentre + viewMicrons / 2) * 100.0);
}

void ViewProcessingDrawBox(int colour, int x1, int y1, int x2, int y2)
{
    display_set_colour(colour);
    display_box(x1, y1, x2, y2);
}

// The row's box at its corrected centre (turned by the orientation when the
// unit inspects and it is no quarter turn).
void ViewProcessingDrawRowBox(const CurrentComponent& c, int colour, int x1, int y1, int x2, int y2)
{
    if (inspection_unit_link().IsInspectionUnitActive() && c.orientation % 90 != 0)
        display_fiducial_offset_box_rotated(x1, y1, x2, y2, colour, c.orientation);
    else
        display_fiducial_offset_box(x1, y1, x2, y2, colour);
}

void ViewProcessingRecordAttempt(CurrentComponent& c)
{
    // Attempts past the limit are dropped without notice; the retry loop itself goes on. The copy
    // holds the results as measured, before inspect_box turns the signs of entries 1 to 3 for
    // storing.
    if (static_cast<int>(c.attempts.size()) >= kMaxAttemptsRecorded)
        return;
    InspectionAttempt a;
    a.type = c.type;
    a.results = c.results;
    a.er = c.er;
    a.presence = c.results[kResultPresence];
    a.second = 0;
    c.attempts.push_back(a);
}

// Takes the next alternative type for error `mask`: true when there is one
// (selected); false ends the retries. A type missing from the library
// aborts the scan.
bool ViewProcessingSwitchType(CurrentComponent& c, int iter, int mask, bool* missing)
{
    std::string next;
    // The search starts from oldType, the type the inspection began with, so iter counts along one
    // list of alternatives and not along the list of whichever alternative was tried last.
    if (ga_type(c.oldType, next, iter, mask) <= 0)
        return false;
    // Set before the library lookup, so that when the type is missing the caller's log names the
    // type that failed.
    c.type = next;
    if (select_dev_type(c.type.c_str(), c.name.c_str()) == kViewProcessingUnknownType)
    {
        *missing = true;
        return false;
    }
    // Alternatives can have other search sizes, so the component's box is rebuilt before the next
    // attempt measures in it.
    update_search_area();
    return true;
}

// Free disk space above `level` (the results' measure); none known is none.
bool ViewProcessingDiskSpaceAbove(int level)
{
    return fiducial_run_link().DiskSpaceAvailable().value_or(0) > level;
}

// The board's saved-image list asks for this component's image now: saved
// through the image saving, when it is there.
void ViewProcessingSaveServiceImage(const CurrentComponent& c, int boardNumber)
{
    // The disk test stands first: with too little space the saved-image list is not even asked.
    if (!ViewProcessingDiskSpaceAbove(4) ||
        service_image_due(c.name, view_file_name, boardNumber) != 1)
        return;
    const OlderRoadSteps& steps = older_road_steps();
    if (!steps.saveComponentToSavedImages)
    {
        KYV_FEATURE_OFF("inspect_box", "inspection", "saved component images");
        return;
    }
    steps.saveComponentToSavedImages(c.name, view_file_name, c.x1, c.y1, c.x2, c.y2);
}

void ViewProcessingStoreResult(const CurrentComponent& c)
{
    store_component_result(c, c.row, true);
}

} // namespace

// Takes the component as it stands, so it belongs after the last change to type, error and
// results. resultRow is separate from c.row, letting a caller file the result under another row.
void store_component_result(const CurrentComponent& c, int resultRow, bool setCurrent)
{
    ComponentMeasurement m;
    // The count comes from the measurement's array, so c.results must hold at least that many
    // values.
    std::copy_n(c.results.begin(), m.values.size(), m.values.begin());
    StoredLocation l;
    l.errorFlags = c.er;
    l.view = c.view;
    l.row = resultRow;
    l.name = c.name;
    l.type = c.type;
    l.partNumber = c.partNumber;
    l.feeder = c.feeder;
    l.x = c.centreX;
    l.y = c.centreY;
    l.orientation = c.orientation;
    l.parent = c.secondName;
    l.setCurrent = setCurrent;
    // The stored box position is the box's centre relative to the image's centre: with XS 1000 and
    // a box from 400 to 500 it is 450 - 500 = -50.
    l.boxX = (c.x1 + c.x2) / 2 - XS / 2;
    l.boxY = (c.y1 + c.y2) / 2 - YS / 2;
    store_location_result(m, l);
}

void reset_view_row_bounds()
{
    // The bounds start inside out, the low corner at the frame's far edge and the high one at 0,
    // so the first row's min and max replace them. A view without rows keeps this inverted box.
    ViewRoadState& r = ViewProcessingRoad();
    r.boundX1 = XS;
    r.boundY1 = YS;
    r.boundX2 = 0;
    r.boundY2 = 0;
}

void build_all_row_record(int x1, int y1, int x2, int y2, int lar, const char* name,
                          const char* type)
{
    ViewRoadState& road = ViewProcessingRoad();
    // The check comes before the resize, so a bad index cannot make the list grow without limit or
    // be written below its start.
    if (lar < 0 || lar >= kDefaultRowsLimit)
        return;
    if (static_cast<int>(road.allRows.size()) <= lar)
        road.allRows.resize(static_cast<std::size_t>(lar) + 1);
    // The board program's view size, else the camera's field.
    const auto [xv, yv] = view_field_size(scan_context().fiducials.settings);
    // The edges are held in hundredths of a pixel: an edge at 90037 gives pixel 900 and fraction
    // 37 below. An edge left of the frame gives a negative pixel and fraction.
    const int px1 = ViewToImagePixelsX100(x1, xv);
    const int px2 = ViewToImagePixelsX100(x2, xv);
    const int py1 = ViewToImagePixelsY100(y1, yv);
    const int py2 = ViewToImagePixelsY100(y2, yv);
    AllRowRecord& a = road.allRows[static_cast<std::size_t>(lar)];
    a.x1 = px1 / 100;
    a.y1 = py1 / 100;
    a.x2 = px2 / 100;
    a.y2 = py2 / 100;
    a.widthMicrons = x2 - x1;
    a.heightMicrons = y2 - y1;
    // Converted from the size, not taken from the two edges, so the results can differ by a pixel:
    // edges at 10.60 and 20.50 give x1 10 and x2 20, while the width 9.90 gives 9. The inspected
    // box uses x1 plus this width.
    a.widthPixels = ViewMicronsToPixelsX(a.widthMicrons);
    a.heightPixels = ViewMicronsToPixelsY(a.heightMicrons);
    a.fractionX = px1 % 100;
    a.fractionY = py1 % 100;
    // The search size stays in hundredths of a pixel, unlike widthPixels; get_row_x_size and
    // get_row_y_size hand out these values.
    a.searchX = px2 - px1;
    a.searchY = py2 - py1;
    a.name = std::string(name != nullptr ? name : "").substr(0, 20);
    SCAN_LOG("build_all_row_record", "builds ar record [ %4d %4d   %4d %4d ] for %d %s", a.x1, a.y1,
             a.x2, a.y2, lar, a.name.c_str());
    SCAN_LOG("build_all_row_record", "spsx1 %7s %9s = %6d, Direct= %6d, Microns=%d for row %3d",
             a.name.c_str(), type != nullptr ? type : "", a.searchX, px2 - px1, a.widthMicrons,
             lar);
    // The bounds only widen until reset_view_row_bounds runs, also when a retry rebuilds a row
    // with a larger search area.
    road.boundX1 = std::min(road.boundX1, a.x1 - road.viewMargin);
    road.boundY1 = std::min(road.boundY1, a.y1 - road.viewMargin);
    road.boundX2 = std::max(road.boundX2, a.x2 + road.viewMargin);
    road.boundY2 = std::max(road.boundY2, a.y2 + road.viewMargin);
}

// Fills the shared component from a row. c.view must already be the row's view, because the centre
// is worked out from it; with an invalid view the old centre stays.
void load_current_component(const RowRecord& row)
{
    CurrentComponent& c = ViewProcessingComponent();
    c.name = row.name;
    c.type = row.type;
    c.bakType = row.type;
    c.oldType = row.type;
    c.partNumber = row.part_number;
    c.feeder = row.view_text;
    c.shape = row.shape;
    // An empty or blank parent falls back to the row's own name. The unsigned cast makes
    // characters above 127 count as text instead of as negative values.
    c.secondName =
        static_cast<unsigned char>(row.parent_name[0]) > ' ' ? row.parent_name : row.name;
    c.orientation = row.values5_8[3];
    // The global copy follows the component's orientation and has to change together with it.
    cur_orientation = c.orientation;
    if (ViewProcessingValidView(c.view))
    {
        const ViewRecord& v = view_table[c.view];
        // The view's position plus the box's middle. Y is subtracted because the box's y runs
        // against the view's: with v.y 50000 and a box from 1000 to 3000 the centre is 48000.
        c.centreX = v.x + (row.box[0] + row.box[2]) / 2;
        c.centreY = v.y - (row.box[1] + row.box[3]) / 2;
    }
    c.alternativeIndex = 0;
}

void process_1_component(int row, int view, int lar, int cmd)
{
    ScanContext& ctx = scan_context();
    CurrentComponent& c = ViewProcessingComponent();
    SCAN_LOG("process_1_component", "i = %d, row = %d, view = %d, cmd = %d, cur_row = %d", lar, row,
             view, cmd, c.row);
    // The index lar must have a record from build_all_row_record; a row of the board without one
    // is logged and left uninspected.
    if (row < 0 || row >= c_row || lar < 0 ||
        lar >= static_cast<int>(ViewProcessingRoad().allRows.size()))
    {
        SCAN_LOG("process_1_component", "row %d (%d of the view) is not on the board", row, lar);
        return;
    }
    // Set ahead of load_current_component, which reads it for the centre.
    c.view = view;
    load_current_component(row_table[row]);
    c.row = row;
    ctx.scan.currentRow = row;
    c.lar = lar;
    const AllRowRecord& a = ViewProcessingRoad().allRows[static_cast<std::size_t>(lar)];
    int x1 = a.x1;
    int y1 = a.y1;
    // The far corner comes from the converted size, as in update_search_area, so first tries and
    // retries measure boxes built the same way.
    int x2 = a.x1 + a.widthPixels;
    int y2 = a.y1 + a.heightPixels;
    c.offsetX = a.fractionX;
    c.offsetY = a.fractionY;
    c.rowXySize = {a.searchX, a.searchY};
    c.originalSize = {a.widthMicrons, a.heightMicrons};
    // Boxes are drawn only when fast is 0 and for commands -1 to 4; a command such as 10 goes
    // straight to pr_box.
    if (ctx.scan.fast == 0 && cmd >= -1 && cmd < 5)
    {
        ViewProcessingDrawRowBox(c, c.type.starts_with("p") ? 2 : 4, x1, y1, x2, y2);
        if (c.type == "n0000")
        {
            display_set_colour(2);
            draw_cross((x1 + x2) / 2, (y1 + y2) / 2);
        }
    }
    const RowRecord& r = row_table[row];
    pr_box(x1, y1, x2, y2, c.orientation, r.values11_13[0], cmd, r.pad_count);
}

void pr_box(int x1, int y1, int x2, int y2, int, int, int cmd, int)
{
    ScanContext& ctx = scan_context();
    CurrentComponent& c = ViewProcessingComponent();
    // The box is kept in the shared component, where inspect_box finds it; the unnamed parameters
    // are not used.
    c.x1 = x1;
    c.y1 = y1;
    c.x2 = x2;
    c.y2 = y2;
    // A component in a bad panel ends here, before its type is looked up, and no result is stored
    // for it.
    if (component_is_in_a_bad_panel(c.name.c_str()) == 1)
    {
        if (ctx.scan.fast == 0)
            ViewProcessingDrawBox(3, x1, y1, x2, y2);
        SCAN_LOG("pr_box", "component is in a bad panel, returning");
        return;
    }
    // Commands of 0 and below only show and select the component, so they leave the last real
    // command in cmdType.
    if (cmd > 0)
        ctx.scan.cmdType = cmd;
    // An unknown type skips just this component here, whereas inspect_box and the retries abort
    // the scan on one.
    if (select_dev_type(c.type.c_str(), c.name.c_str()) == kViewProcessingUnknownType)
    {
        SCAN_LOG("pr_box", "device %s not found in database, returning", c.type.c_str());
        return;
    }
    // Tells inspect_box that the type is already selected, sparing it a second lookup; inspect_box
    // clears it, so a direct call later selects the type itself.
    c.placed = 1;
    c.realCmd = cmd;
    if (cmd > 0 && ctx.scan.aborted.load() == 0)
        inspect_box();
}

// Measures, classifies and retries with alternative types, then saves images and stores the
// result. The return value is 1 on every path, so pass or fail has to be read from the component's
// er, and a missing type from the aborted flag.
int inspect_box()
{
    ScanContext& ctx = scan_context();
    ViewRoadState& road = ctx.road;
    CurrentComponent& c = road.component;
    SCAN_LOG("inspect_box",
             "cur_type = %s, bak_type[0] = %c, placed = %d, real_cmd = %d, in_multi_test = %d, "
             "cap_dsp = %d, iReverseLogic = %d, can_retry_errors = %d, last_error_saved = %d, "
             "in_inspect = %d",
             c.type.c_str(), c.bakType.empty() ? ' ' : c.bakType[0], c.placed, c.realCmd,
             road.inMultiTest, c.capDsp, road.reverseLogic, road.canRetryErrors,
             ctx.scan.lastErrorSaved, ctx.scan.inInspect);
    c.results.fill(0);
    c.attempts.clear();
    timestamp_event("Top of inspect_box, row %d", c.row);
    // Goes back to the row's own type, so that an alternative left over from an earlier inspection
    // does not become the starting point.
    if (!c.bakType.empty())
        c.type = c.bakType;
    c.oldType = c.type;
    c.er = 0;
    if (c.placed == 0 &&
        select_dev_type(c.type.c_str(), c.name.c_str()) == kViewProcessingUnknownType)
    {
        SCAN_LOG("inspect_box", "device not in database, returning");
        ctx.scan.aborted = 1;
        return 1;
    }
    c.placed = 0;

    bool missing = false;
    // Tries one type per turn, and the mode decides what ends it. A multi test runs through all
    // alternatives whatever the error; reverse logic goes on while types pass and stops at the
    // first error; the normal road goes on while they fail and stops at the first pass.
    for (int iter = 0;;)
    {
        if (c.realCmd == 10)
            save_imagelet_if_new();
        else if (c.realCmd == 1)
        {
            // The box statistics of this command come with their own issue.
            SCAN_LOG("inspect_box", "command %d not available here", c.realCmd);
        }
        else
        {
            proc_pcb_dev(c.x1, c.y1, c.x2, c.y2, c.results, c.capDsp, c.type, c.name,
                         c.orientation);
            // fast is 2 for the classification only. It must be put back, because the drawing
            // below and the later components test the scan's own value.
            const int savedFast = ctx.scan.fast;
            ctx.scan.fast = 2;
            c.er = classify(c.results, c.realCmd, c.name, 0, c.type);
            ctx.scan.fast = savedFast;
            if (last_component_had_no_algorithm())
                c.er |= 1; // never a pass without an algorithm
        }
        SCAN_LOG("inspect_box", "After proc_pcb_dev ( %s ) old=[ %s ], er=%d", c.type.c_str(),
                 c.oldType.c_str(), c.er);
        ViewProcessingRecordAttempt(c);
        c.attemptCount = iter + 1;
        // Counted up before the switch, so the first retry asks ga_type for alternative 1; the
        // original type was attempt 0.
        iter += 1;
        if (road.inMultiTest != 0)
        {
            if (!ViewProcessingSwitchType(c, iter, 0xffff, &missing))
                break;
            continue;
        }
        if (road.reverseLogic == 1)
        {
            if (c.er != 0 || road.canRetryErrors == 0)
                break;
            if (!ViewProcessingSwitchType(c, iter, 0xffff, &missing))
                break;
            continue;
        }
        // Five attempts at most: after the fifth, iter is 5 and the last error stands. With
        // retries off the first result is final.
        if (c.er == 0 || road.canRetryErrors == 0 || iter >= 5)
            break;
        // The current error bits go along as the mask here, while the other two modes pass 0xffff
        // and do not narrow the choice by error.
        if (!ViewProcessingSwitchType(c, iter, c.er, &missing))
            break;
    }
    // This leaves before any error count, image saving or storing, so the component gets no result
    // in the aborted scan.
    if (missing)
    {
        SCAN_LOG("inspect_box", "alternative type %s not in database", c.type.c_str());
        ctx.scan.aborted = 1;
        return 1;
    }

    if (c.er != 0)
    {
        // A failed component is classified once more with its display level, and a pass there
        // clears the error. A component without an algorithm is kept out, so its forced error bit
        // cannot be removed this way.
        if (c.capDsp != 0 && !last_component_had_no_algorithm() &&
            classify(c.results, c.realCmd, c.name, c.capDsp, c.type) == 0)
            c.er = 0;
    }
    if (c.er != 0)
    {
        if (ctx.scan.fast == 0 && c.realCmd != 5)
            display_fiducial_offset_box(c.x1 + 5, c.y1 + 5, c.x2 - 5, c.y2 - 5, 5);
        ctx.scan.failedComponents += 1;
        if (error_image_may_be_saved(c.x1, c.y1, c.x2, c.y2))
            save_error_image(c.x1, c.y1, c.x2, c.y2, c.name, c.type);
    }
    ViewProcessingSaveServiceImage(c, ctx.scan.fileNumber);
    SCAN_LOG("inspect_box", "after image saving stuff");
    // Entries 1 to 3 change sign after all classifying and before storing. The change stays in the
    // component, so anything reading its results after this call sees the turned signs.
    for (int i = 1; i <= 3; ++i)
        c.results[static_cast<std::size_t>(i)] = -c.results[static_cast<std::size_t>(i)];
    if (ctx.scan.inInspect != 0)
        ViewProcessingStoreResult(c);
    SCAN_LOG("inspect_box", "default returning 1");
    return 1;
}

// Rebuilds the component's box around the row's unchanged centre with the selected type's search
// size. The type must have been selected first, as the size is read from the current device.
void update_search_area()
{
    ViewRoadState& road = ViewProcessingRoad();
    CurrentComponent& c = road.component;
    if (c.row < 0 || c.row >= c_row)
        return;
    const RowRecord& r = row_table[c.row];
    const int cx = (r.box[0] + r.box[2]) / 2;
    const int cy = (r.box[1] + r.box[3]) / 2;
    int w = 0;
    int h = 0;
    get_cur_dev_search_raw(&w, &h);
    SCAN_LOG("update_search_area",
             "Search Area for %10s is [%5d x %5d] (%5d %5d) was  [%5d x %5d] LAR= %d",
             c.type.c_str(), w, h, cx, cy, c.originalSize[0], c.originalSize[1], c.lar);
    // Halving drops an odd unit: a width of 101 becomes 50 either side, 100 in all. c.lar must be
    // an index build_all_row_record accepts, because its record is read straight back below.
    build_all_row_record(cx - w / 2, cy - h / 2, cx + w / 2, cy + h / 2, c.lar, c.name.c_str(),
                         c.type.c_str());
    const AllRowRecord& a = road.allRows[static_cast<std::size_t>(c.lar)];
    c.x1 = a.x1;
    c.y1 = a.y1;
    c.x2 = a.x1 + a.widthPixels;
    c.y2 = a.y1 + a.heightPixels;
    // originalSize is left alone, so it still holds the size the row had when process_1_component
    // loaded it.
    c.rowXySize = {a.searchX, a.searchY};
}

void next_alternative_type()
{
    CurrentComponent& c = ViewProcessingComponent();
    const std::string from = c.type;
    int index = c.alternativeIndex + 1;
    std::string next;
    // Steps along the row's own type's list, so repeated calls cycle: when ga_type answers -1 past
    // the end, the index returns to 0. Only the name changes; interactive_inspect_component
    // selects it in the library, whereas inspect_box would go back to bakType.
    index = ga_type(c.bakType, next, index, 0xffff);
    if (index == -1)
    {
        index = 0;
        ga_type(c.bakType, next, 0, 0xffff);
    }
    c.alternativeIndex = std::max(index, 0);
    c.type = next;
    SCAN_LOG("next_alternative_type", "Inc alt type from %12s to %12s, no= %d", from.c_str(),
             c.type.c_str(), c.alternativeIndex);
}

int interactive_inspect_component(int dsp)
{
    // Held until the function returns, since the shared component and lighting state are worked on
    // by the scan thread.
    ScanThreadClaim claim(scan_context());
    CurrentComponent& c = ViewProcessingComponent();
    SCAN_LOG("interactive_inspect_component", "InterI, Type= %s, name= %s [%3d %3d %3d %3d], At=%d",
             c.type.c_str(), c.name.c_str(), c.x1, c.y1, c.x2, c.y2, c.alternativeIndex);
    // Checked before the lighting is touched, so this early return has no application to put back.
    if (select_dev_type(c.type.c_str(), c.name.c_str()) == kViewProcessingUnknownType)
    {
        scan_context().scan.aborted = 1;
        return 1;
    }
    // The view is lit and imaged again before measuring, so the result does not rest on the images
    // of another view or lighting. This is a single try with the type as set: no alternatives and
    // no stored result.
    set_component_lighting_and_snap();
    proc_pcb_dev(c.x1, c.y1, c.x2, c.y2, c.results, dsp, c.type, c.name, c.orientation);
    c.er = classify(c.results, 0, c.name, dsp, c.type);
    save_if_required(c.view);
    // Returns to the machine's application once measuring and saving are done with the view's
    // lighting.
    clear_secondary_application();
    return 1;
}

int inspect_current_box()
{
    ScanThreadClaim claim(scan_context());
    CurrentComponent& c = ViewProcessingComponent();
    SCAN_LOG("inspect_current_box", "Inspecting 1 box");
    const int saved = c.capDsp;
    // At least 1, because inspect_box gives a failed component its second classification only when
    // capDsp is not 0. The old value returns afterwards.
    c.capDsp = std::max(c.capDsp, 1);
    const int r = inspect_box();
    c.capDsp = saved;
    return r;
}

int inspect_current_component()
{
    // A name with an underscore goes to the large component road, which is not limited to the one
    // box; other names are inspected in the current box.
    if (ViewProcessingComponent().name.find('_') != std::string::npos)
    {
        return inspect_large_component(0);
    }
    return inspect_current_box();
}

int inspect_component_now()
{
    // The level 2 stays set after the inspection, as inspect_current_box restores what it found;
    // proc_1_view puts it back to 1.
    ViewProcessingComponent().capDsp = 2;
    return inspect_current_component();
}

// The centre in image pixels, with the half size rounded down: a box from 10 to 21 gives 15. Both
// pointers are written without a test, so they must be valid.
void get_box_centre(int* x, int* y)
{
    const CurrentComponent& c = ViewProcessingComponent();
    *x = c.x1 + (c.x2 - c.x1) / 2;
    *y = c.y1 + (c.y2 - c.y1) / 2;
}

int get_row_x_size()
{
    return ViewProcessingComponent().rowXySize[0];
}
int get_row_y_size()
{
    return ViewProcessingComponent().rowXySize[1];
}
int get_component_centre_x()
{
    // The position load_current_component worked out from the view and the row's box, not an image
    // pixel; get_box_centre gives the latter.
    return ViewProcessingComponent().centreX;
}
int get_component_centre_y()
{
    return ViewProcessingComponent().centreY;
}

// Runs a whole view: lighting, images, row records, then components. It gives -1 for a view not on
// the board and 0 after a normal view; fiducial views return whatever their own routines answer.
double proc_1_view(int view, int cmd, int moveflag)
{
    ScanContext& ctx = scan_context();
    ViewRoadState& road = ctx.road;
    SCAN_LOG("proc_1_view",
             "view = %d, cmd = %d, moveflag = %d, c_local_fid = %d, local_fids_flag = %d", view,
             cmd, moveflag, local_fid_count, scan_fiducials().LocalFidPanels());
    if (!ViewProcessingValidView(view))
    {
        SCAN_LOG("proc_1_view", "view %d is not on the board, returning -1", view);
        return -1.0;
    }
    const ViewRecord& v = view_table[view];
    road.component.view = view;
    road.component.capDsp = 1;
    timestamp_event("Top of proc_1_view %3d", view);
    scan_fiducials().CorrectViewFiducial(view, nullptr, nullptr);
    // Must come before the records are built, or the bounds would still include the previous
    // view's rows.
    reset_view_row_bounds();
    // With local fiducial panels the whole view is handed over, before any lighting record is
    // restored.
    if (scan_fiducials().LocalFidPanels() != 0)
        return proc_local_fids_view(ctx.fiducials, view, cmd, moveflag);
    // A view bound to a panel only runs the panel's fiducials and leaves before the component
    // steps. Panels count from 0 in the view and from 1 in currentPanel, so panel 0 is shown as 1.
    if (v.panel != -1)
    {
        scan_fiducials().SetFiducialPanelOffset(v.panel);
        ctx.scan.currentPanel = v.panel + 1;
        return scan_fiducials().Halvaro2Fids();
    }
    // Has to precede the acquisition, which goes by the image flags and the application set here.
    restore_view_lighting_record(view);
    if (ctx.scan.tdelay != 0)
    {
        timestamp_event("Time_delay = %d (msec)", ctx.scan.tdelay);
        // The delay is held between 0 and 10 seconds, so a negative setting does not wait and a
        // huge one cannot stall the scan.
        std::this_thread::sleep_for(
            std::chrono::milliseconds(std::clamp(ctx.scan.tdelay, 0, 10000)));
    }
    fire_view_lights_and_acquire_images(moveflag);
    SCAN_LOG("proc_1_view", "about to build ar (all row) records");
    // Emptied so that records of a longer previous view cannot pass the index check in
    // process_1_component.
    road.allRows.clear();
    for (int j = 0; j < v.row_count; ++j)
    {
        const int r = v.first_row + j;
        // Rows past the table's end get no record, and process_1_component refuses them. With 10
        // rows in the view and only 7 left in the table, 7 are built and the last 3 are logged and
        // skipped.
        if (r < 0 || r >= c_row)
            break;
        const RowRecord& row = row_table[r];
        build_all_row_record(row.box[0], row.box[1], row.box[2], row.box[3], j, row.name, row.type);
    }
    ctx.scan.rowz = v.row_count;
    SCAN_LOG("proc_1_view", "about to process components");
    // The abort flag is read before each component, so a missing alternative type in one stops the
    // rest of the view.
    for (int k = 0; k < v.row_count && ctx.scan.aborted.load() == 0; ++k)
        process_1_component(v.first_row + k, view, k, cmd);
    // Pairs with restore_view_lighting_record above. An abort only leaves the loop, so the
    // machine's application and colour come back in that case too.
    clear_secondary_application();
    // The 2-D paste work buffer starts clean for the next view.
    paste2d_view_ended();
    show_view_progress(view);
    SCAN_LOG("proc_1_view", "default returning 0");
    return 0.0;
}
