#pragma once
// A point of the engine's display (display pixels) as table microns: the
// display's zoom and pan undone, the offset from the frame centre in microns
// by the scales (rounded, y counted upwards), plus the table's position.
// The stage's moves to an image point, the fiducial set at a point and the
// database's real point all convert this way.

#include <optional>

class CBaseDisplay;
class PasteScales;

namespace kyv::cominterfaces
{

struct TablePoint
{
    int x = 0;
    int y = 0;
};

// An image point (image pixels, y downwards) of a frame of `width` x
// `height` as table microns, the table standing at `table`.
TablePoint ImagePointToTable(int imageX, int imageY, int width, int height,
                             const PasteScales& scales, TablePoint table);

// The display pixels (dx, dy) as table microns, y counted upwards.
TablePoint DisplayStepToTable(int dx, int dy, const PasteScales& scales);

// A display point of the engine's display as table microns at the table's
// current position; a display without its picture takes the point as an
// image point.
TablePoint DisplayPointToTable(const CBaseDisplay& display, int x, int y);

struct PicturePoint
{
    TablePoint image; // pixels of the picture shown
    TablePoint table; // where it lies on the table
};

// A display point of the engine's display on the picture shown and on the
// table; nothing for a point off the picture or without a display.
std::optional<PicturePoint> PointOnPicture(int x, int y);

} // namespace kyv::cominterfaces
