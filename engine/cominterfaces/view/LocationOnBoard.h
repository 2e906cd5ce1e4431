#pragma once
// The CAD locations (the older board model's rows) as the view and stage
// objects find and show them: the location nearest a point of the board
// graphic, and a location outlined on the display image while the table
// stands at its view.

#include "engine/cominterfaces/InterfaceServices.h"

#include <optional>
#include <string>

namespace kyv::cominterfaces
{

struct RowInView
{
    int row = 0;
    int view = 0;
};

// The row whose box centre (board microns) is nearest the board point; the
// first of equally near ones. Nothing without rows.
std::optional<int> NearestRow(int boardX, int boardY);

// The row of the location name with its view; nothing for a name that is no
// location's.
std::optional<RowInView> FindLocation(const std::string& name);

// The row's centre as a point of the display image (pixels, y downwards)
// while the table stands at the row's view.
struct ImagePoint
{
    int x = 0;
    int y = 0;
};
ImagePoint RowImagePoint(int row, int width, int height);

// Outlines the row on the display image with the unit's reference
// designator overlay (nothing without an initialised unit or a display),
// panning a zoomed display to it; false when it lies outside the image.
bool OutlineRow(const InspectionUnitAccess& units, int row);

} // namespace kyv::cominterfaces
