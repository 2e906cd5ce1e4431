/*
 * Edits rows of the CAD table in place and tries another type on the component now in the image.
 * Name and type edits end in set_name_and_type_of_row, which checks the table bounds; reshift_row
 * finds a row by name and rewrites its box relative to the view that holds it. test_new_part_type
 * works on the shared scan context instead: it centres the component, gets the type's search size
 * from the library, then inspects and classifies with the caller's display and retry settings.
 */
#include "engine/inspection/legacy/navigation/RowEdits.h"

#include "engine/inspection/legacy/algorithms/Classify.h"
#include "engine/inspection/legacy/board/ScanContext.h"
#include "engine/inspection/legacy/board/ScanLog.h"
#include "engine/inspection/legacy/colour/ColourLuts.h"
#include "engine/inspection/legacy/navigation/RowQueries.h"
#include "engine/inspection/legacy/views/DisplayViewport.h"
#include "engine/inspection/legacy/views/ViewLighting.h"
#include "engine/inspection/legacy/views/ViewProcessing.h"

#include "engine/board/legacy/LegacyText.h"
#include "engine/board/legacy/library/DeviceTypeAccessors.h"
#include "engine/board/legacy/library/LibraryLookup.h"
#include "engine/board/legacy/model/BoardModel.h"
#include "engine/board/links/ScaleLink.h"
#include "engine/image/display/DisplayApi.h"
#include "engine/image/display/ImagePlanes.h"
#include "engine/image/legacy/screen/FrameStoreBridge.h"
#include "engine/machineio/legacy/XyCompat.h"

#include <cmath>
#include <cstdlib>

namespace
{

constexpr int kTestTypeSpace = 50;

// Moves the table so that the current component's box centre comes to the
// image centre, when it is more than a pixel away; then snaps.
void RowEditsCentreComponent(const CurrentComponent& c)
{
    // Offset of the box centre from the image centre, in pixels; both axes must be within one
    // pixel for the move and the new image to be skipped.
    const int dxPixels = (c.x1 + c.x2) / 2 - XS / 2;
    const int dyPixels = (c.y1 + c.y2) / 2 - YS / 2;
    if (std::abs(dxPixels) <= 1 && std::abs(dyPixels) <= 1)
        return;
    const std::optional<double> mx = scale_link().PixelsToMicronsX(dxPixels);
    const std::optional<double> my = scale_link().PixelsToMicronsY(dyPixels);
    if (!mx || !my)
    {
        SCAN_LOG("test_new_part_type", "no scales: the component is not centred");
        return;
    }
    // Image rows grow downwards, the table's y upwards.
    delta_xytable(static_cast<int>(std::lround(*mx)), -static_cast<int>(std::lround(*my)));
    // The image may only be taken once the table stands still, so the wait comes before the snap.
    wait_xytable();
    snap();
}

} // namespace

void put_name_and_type_to_row(int row, const std::string& name, const std::string& type, int angle)
{
    SCAN_LOG("put_name_and_type_to_row", "PNT %s %s to row %d", name.c_str(), type.c_str(), row);
    if (row >= c_row)
        set_name_and_type_of_row(row, name, type, angle);
}

// The upper bound is rows_limit, not c_row, so a row past the current count can be filled in; the
// count itself stays as it is. The angle goes into values5_8[3], the slot from which the row
// queries read it.
void set_name_and_type_of_row(int row, const std::string& name, const std::string& type, int angle)
{
    SCAN_LOG("set_name_and_type_of_row", "SNT %s %s to row %3d ang=%3d", name.c_str(), type.c_str(),
             row, angle);
    if (row_table == nullptr || row < 0 || row >= rows_limit)
        return;
    RowRecord& r = row_table[row];
    legacy_text::Copy(r.name, name.c_str());
    // Both name fields take the same text, so a search by second name finds the row under its new
    // name too.
    legacy_text::Copy(r.parent_name, name.c_str());
    legacy_text::Copy(r.type, type.c_str());
    r.values5_8[3] = angle;
}

int reshift_row(const std::string& name, int x, int y, int w, int h)
{
    const int row = find_row_by_name(name.c_str());
    if (row < 0)
    {
        SCAN_LOG("reshift_row", "Reshift Error: Cannot find row [%s]", name.c_str());
        return -1;
    }
    int view = view_of_row(row, 0);
    // A row that lies beyond every view is placed relative to the last view; with no views at all
    // that index is -1 and the row is left unchanged.
    if (view < 0 || view > c_view - 1)
        view = c_view - 1;
    if (view < 0)
        return -1;
    SCAN_LOG("reshift_row", "Reshifting %12s to %5d %5d %4d %4d", name.c_str(), x, y, w, h);
    RowRecord& r = row_table[row];
    const ViewRecord& v = view_table[view];
    // The box is stored relative to the view with y pointing down, while the board's y points up.
    // For a view at (10000, 20000), a centre at (12000, 19000) and a size of 400 x 200 this gives
    // {1800, 900, 2200, 1100}. get_row_box undoes the same flip, so the two must change together.
    const int box[4] = {x - w / 2 - v.x, v.y - h / 2 - y, x + w / 2 - v.x, v.y + h / 2 - y};
    SCAN_LOG("reshift_row", "%s: Shifts by  (%3d %3d),   (%3d %3d):", name.c_str(),
             box[0] - r.box[0], box[1] - r.box[1], box[2] - r.box[2], box[3] - r.box[3]);
    for (int i = 0; i < 4; ++i)
        r.box[i] = box[i];
    return 0;
}

int test_new_part_type(const std::string& type, int show, int retryErrors)
{
    ScanContext& ctx = scan_context();
    ViewRoadState& road = ctx.road;
    CurrentComponent& c = road.component;
    RowEditsCentreComponent(c);
    SCAN_LOG("test_new_part_type", "test new part type: NPT= %s, ct= %s, cname= %s", type.c_str(),
             c.type.c_str(), c.name.c_str());
    c.type = type;
    c.bakType = type;
    select_dev_type(c.type.c_str(), c.name.c_str());
    int w = 0;
    int h = 0;
    // This exit comes before the retry and display settings are replaced, so there is nothing to
    // restore; the component already carries the new type by then.
    if (get_dev_type_search_size(type.c_str(), c.name.c_str(), c.orientation, &w, &h) < 0)
        return -1;
    // The factor 100 keeps hundredths of a pixel, the unit of rowXySize. Without a scale the size
    // becomes 0.
    const int px = static_cast<int>(scale_link().MicronsToPixelsX(w * 100.0).value_or(0.0));
    const int py = static_cast<int>(scale_link().MicronsToPixelsY(h * 100.0).value_or(0.0));
    c.rowXySize = {px, py};
    set_component_lighting_and_snap();
    // Both settings belong to the shared context and are borrowed for this one inspection; every
    // path after this point must reach the lines that put them back.
    const int savedRetry = road.canRetryErrors;
    const int savedDisplay = c.capDsp;
    road.canRetryErrors = retryErrors;
    c.capDsp = show;
    set_colour_lut_hold(true);
    // px is in hundredths, so px / 200 is half the width in whole pixels: 6400 starts the box 32
    // pixels left of the image centre and makes it 64 wide.
    const int x1 = XS / 2 - px / 200;
    const int y1 = YS / 2 - py / 200;
    pr_box(x1, y1, x1 + px / 100, y1 + py / 100, c.orientation, kTestTypeSpace, ctx.scan.cmdType,
           0);
    set_colour_lut_hold(false);
    // An error already in c.er is kept when the result is being shown; otherwise classify decides
    // it.
    if (!(c.er != 0 && show != 0))
        c.er = classify(c.results, ctx.scan.cmdType, c.name, show, c.type);
    road.canRetryErrors = savedRetry;
    c.capDsp = savedDisplay;
    set_viewport_by_mode(1);
    display_refresh(0, 0, 0, 0);
    SCAN_LOG("test_new_part_type", "test new part type: end  %s, ct= %s, cname= %s", type.c_str(),
             c.type.c_str(), c.name.c_str());
    return 0;
}
