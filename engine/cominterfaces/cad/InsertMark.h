#pragma once
// The insertion mark: where a deposit about to be inserted would stand, as
// a turned rectangle and a cross of lines on the display's overlay.

class CBaseDisplay;
class PasteScales;

namespace kyv::cominterfaces
{

// Colours of the mark's rectangle and cross (overlay colour indices).
inline constexpr int kInsertMarkRectangleColour = 2;
inline constexpr int kInsertMarkCrossColour = 1;
// Half the length of each arm of the cross, display pixels.
inline constexpr int kInsertMarkCrossArm = 10;

// Draws the mark centred on the image point (x, y): the rectangle of
// sizeX by sizeY microns (the scales turn them into pixels) turned by
// `angle` degrees, then the cross. The colour is restored afterwards.
void draw_insert_mark(CBaseDisplay& display, const PasteScales& scales, int x, int y, int sizeX,
                      int sizeY, int angle);

} // namespace kyv::cominterfaces
