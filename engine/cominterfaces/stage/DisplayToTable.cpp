#include "engine/cominterfaces/stage/DisplayToTable.h"

#include "engine/image/display/BaseDisplay.h"
#include "engine/machineio/legacy/XyTable.h"
#include "engine/paste/calibration/PasteScales.h"

#include <cmath>

namespace kyv::cominterfaces
{

TablePoint DisplayStepToTable(int dx, int dy, const PasteScales& scales)
{
    return {static_cast<int>(std::lround(scales.PixelsToMicronsX(dx))),
            static_cast<int>(-std::lround(scales.PixelsToMicronsY(dy)))};
}

TablePoint ImagePointToTable(int imageX, int imageY, int width, int height,
                             const PasteScales& scales, TablePoint table)
{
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

} // namespace kyv::cominterfaces
