/*
 * Finds rows of the older board model by position or by name, and turns a row into a point on the
 * display image. NearestRow works in board microns, while RowImagePoint works from the row's
 * view-relative box, so its answer holds only while the table stands at that view. OutlineRow uses
 * that point to pan the display and place the overlay.
 */
#include "engine/cominterfaces/view/LocationOnBoard.h"

#include "engine/board/legacy/model/BoardModel.h"
#include "engine/frame/startup/GlobalInfo.h"
#include "engine/image/display/BaseDisplay.h"
#include "engine/image/legacy/screen/FrameStoreBridge.h"
#include "engine/inspection/legacy/navigation/RowQueries.h"
#include "engine/inspection/unit/InspectionUnit.h"
#include "engine/paste/calibration/PasteScales.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace kyv::cominterfaces
{

std::optional<int> NearestRow(int boardX, int boardY)
{
    std::optional<int> nearest;
    std::int64_t best = 0;
    for (int row = 0; row_on_board(row); ++row)
    {
        int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        get_row_box(row, &x1, &y1, &x2, &y2, row_name(row));
        // The arithmetic is 64-bit because a difference of 50,000 microns squares to
        // 2,500,000,000, too much for a 32-bit int. Squared distances order the rows as true ones
        // would, so no root is taken.
        const std::int64_t dx = (static_cast<std::int64_t>(x1) + x2) / 2 - boardX;
        const std::int64_t dy = (static_cast<std::int64_t>(y1) + y2) / 2 - boardY;
        const std::int64_t distance = dx * dx + dy * dy;
        if (!nearest || distance < best)
        {
            nearest = row;
            best = distance;
        }
    }
    return nearest;
}

std::optional<RowInView> FindLocation(const std::string& name)
{
    int x = 0, y = 0;
    RowInView found;
    if (name.empty() || find_device_position(name, &x, &y, &found.row, &found.view) < 0)
        return std::nullopt;
    return found;
}

ImagePoint RowImagePoint(int row, int width, int height)
{
    // The row is used as an index unchecked, so callers must test it with row_on_board first, as
    // OutlineRow does.
    const RowRecord& r = row_table[row];
    const PasteScales& scales = older_paste_scales();
    // The row's box is relative to its view's centre, y downwards as in the
    // image.
    const double cx = (static_cast<double>(r.box[0]) + r.box[2]) / 2;
    const double cy = (static_cast<double>(r.box[1]) + r.box[3]) / 2;
    return {width / 2 + static_cast<int>(std::lround(scales.MicronsToPixelsX(cx))),
            height / 2 + static_cast<int>(std::lround(scales.MicronsToPixelsY(cy)))};
}

bool OutlineRow(const InspectionUnitAccess& units, int row)
{
    CGlobalInfo* info = TheGlobalInfo();
    CBaseDisplay* display = info != nullptr ? info->GetDisplay() : nullptr;
    if (display == nullptr || !row_on_board(row))
        return false;
    const ImagePoint point = RowImagePoint(row, display->Width(), display->Height());
    if (point.x < 0 || point.y < 0 || point.x >= display->Width() || point.y >= display->Height())
        return false;
    const CSharedDisplayBitmap* bitmap = display->Bitmap();
    if (bitmap != nullptr && bitmap->Zoom() > 1 && !bitmap->IsFitMode())
    {
        // At zoom 2 a 640-pixel image shows 320, so half the visible width is 640 / 4 = 160: a
        // point at x 400 pans to 240, and one at 100 would give -60, held at 0.
        const int zoom = static_cast<int>(bitmap->Zoom());
        display->SetPan(std::max(0, point.x - display->Width() / (2 * zoom)),
                        std::max(0, point.y - display->Height() / (2 * zoom)));
    }
    // Without an initialised unit the overlay is skipped, yet the display is refreshed and the
    // answer is still true.
    if (InspectionUnit* unit = units.InitialisedUnit())
        unit->DrawRefDesOverlay(point.x, point.y, 0);
    display->Refresh();
    return true;
}

} // namespace kyv::cominterfaces
