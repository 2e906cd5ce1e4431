/*
 * Converts display points to table microns: the display undoes zoom and pan, the offset from the
 * frame centre is scaled, and the table's position is added. Both point conversions share that
 * arithmetic, but only PointOnPicture tests for a missing display and for points off the picture.
 */
#include "engine/cominterfaces/stage/DisplayToTable.h"

#include "engine/frame/startup/GlobalInfo.h"
#include "engine/image/display/BaseDisplay.h"
#include "engine/machineio/legacy/XyTable.h"
#include "engine/paste/calibration/PasteScales.h"

#include <cmath>
#include <cstdlib>

namespace kyv::cominterfaces
{

namespace
{

// Display points further out than this cannot lie on any picture; they are
// refused before the display's arithmetic sees them.
constexpr int kDisplayPointLimit = 1 << 20;

} // namespace

TablePoint DisplayStepToTable(int dx, int dy, const PasteScales& scales)
{
    // Halves round away from 0 before y is negated, so opposite steps cancel: a scaled y of 2.5
    // becomes -3, and -2.5 becomes 3.
    return {static_cast<int>(std::lround(scales.PixelsToMicronsX(dx))),
            static_cast<int>(-std::lround(scales.PixelsToMicronsY(dy)))};
}

TablePoint ImagePointToTable(int imageX, int imageY, int width, int height,
                             const PasteScales& scales, TablePoint table)
{
    // The centre is a whole pixel: for a width of 641 it is 320.
    const TablePoint offset = DisplayStepToTable(imageX - width / 2, imageY - height / 2, scales);
    return {table.x + offset.x, table.y + offset.y};
}

TablePoint DisplayPointToTable(const CBaseDisplay& display, int x, int y)
{
    display.ViewToImage(x, y);
    TablePoint table;
    xy_location(&table.x, &table.y);
    return ImagePointToTable(x, y, display.Width(), display.Height(), older_paste_scales(), table);
}

std::optional<PicturePoint> PointOnPicture(int x, int y)
{
    CGlobalInfo* info = TheGlobalInfo();
    const CBaseDisplay* display = info != nullptr ? info->GetDisplay() : nullptr;
    // Widened before std::abs, because the lowest int has no positive counterpart in int.
    if (display == nullptr || std::abs(static_cast<long long>(x)) > kDisplayPointLimit ||
        std::abs(static_cast<long long>(y)) > kDisplayPointLimit)
        return std::nullopt;
    int imageX = x;
    int imageY = y;
    display->ViewToImage(imageX, imageY);
    if (imageX < 0 || imageY < 0 || imageX >= display->Width() || imageY >= display->Height())
        return std::nullopt;
    TablePoint table;
    // The result holds only for the table's position at this moment.
    xy_location(&table.x, &table.y);
    return PicturePoint{{imageX, imageY},
                        ImagePointToTable(imageX, imageY, display->Width(), display->Height(),
                                          older_paste_scales(), table)};
}

} // namespace kyv::cominterfaces
