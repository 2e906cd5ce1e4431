/*
 * Works out how far a view, and one component row inside it, lies from its nominal place, and
 * applies stored offsets to coordinates. correct_view_fiducial leaves the view's offset in the
 * scan state, rounded to whole hundreds; get_view_fiducial_correction subtracts it and turns the
 * remainder into pixels, so it relies on the offset being that of the same view.
 */
#include "engine/board/legacy/geometry/PanelGeometry.h"
#include "engine/board/legacy/model/BoardModel.h"
#include "engine/inspection/legacy/fiducials/FiducialLocation.h"
#include "engine/inspection/legacy/fiducials/FiducialLog.h"
#include "engine/paste/calibration/Scales.h"

namespace
{

bool ValidView(int view)
{
    return view_table != nullptr && view >= 0 && view < c_view;
}

bool ValidRow(int row)
{
    return row_table != nullptr && row >= 0 && row < c_row;
}

// The bit rules of the move corrections: 1 adds, else 2 subtracts the x
// value; 4 adds, else 8 subtracts the y value.
void ApplyBits(int bits, int dx, int dy, int* x, int* y)
{
    // Bit 1 wins over 2 and bit 4 over 8: bits 9 add dx and subtract dy, while bits 3 only add dx.
    if (bits & 1)
        *x += dx;
    else if (bits & 2)
        *x -= dx;
    if (bits & 4)
        *y += dy;
    else if (bits & 8)
        *y -= dy;
}

} // namespace

void apply_view_offset_corrections(FiducialScanState& s, int offsetX, int offsetY, int* x, int* y)
{
    // Above 16 the incoming position is dropped, yet the low bits still count: 17 gives x =
    // offsetX and y = 0 before the second move.
    if (s.settings.viewOffsetFlags > 16)
        *x = *y = 0;
    ApplyBits(s.settings.viewOffsetFlags, offsetX, offsetY, x, y);
    ApplyBits(s.settings.secondMoveFlags, s.moveDx, s.moveDy, x, y);
}

int correct_view_fiducial(FiducialScanState& s, int view, int* correct_x, int* correct_y)
{
    FID_LOG("correct_view_fiducial", "view = %d", view);
    if (!ValidView(view))
        return -1;
    const ViewRecord& v = view_table[view];
    int mx = 0;
    int my = 0;
    cad_to_machine(v.x, v.y, &mx, &my);
    s.viewCorrectionX = v.x * 100 - mx;
    s.viewCorrectionY = v.y * 100 - my;
    // Integer division cuts toward zero, so 1234 is kept as 1200 and -1234 as -1200.
    s.viewOffsetX = s.viewCorrectionX / 100 * 100;
    s.viewOffsetY = s.viewCorrectionY / 100 * 100;
    if (correct_x != nullptr)
        *correct_x = s.viewCorrectionX / 100;
    if (correct_y != nullptr)
        *correct_y = s.viewCorrectionY / 100;
    FID_LOG("correct_view_fiducial", "*correct_x = %d, *correct_y = %d", s.viewCorrectionX / 100,
            s.viewCorrectionY / 100);
    return 0;
}

void get_view_fiducial_correction(FiducialScanState& s, int row, int view, int* dx, int* dy)
{
    // Without a usable view or row the caller gets the last computed correction again.
    if (!ValidView(view) || !ValidRow(row))
    {
        *dx = s.viewFidCorrectionX;
        *dy = s.viewFidCorrectionY;
        return;
    }
    const RowRecord& r = row_table[row];
    const int px = view_table[view].x + (r.box[0] + r.box[2]) / 2;
    // The box centre is subtracted here but added for x, because box y runs against view y.
    const int py = view_table[view].y - (r.box[1] + r.box[3]) / 2;
    int mx = 0;
    int my = 0;
    cad_to_machine(px, py, &mx, &my);
    s.viewFidCorrectionX =
        static_cast<int>(microns_to_pixels_x(static_cast<double>(px) * 100 - s.viewOffsetX - mx));
    s.viewFidCorrectionY =
        static_cast<int>(microns_to_pixels_y(static_cast<double>(py) * 100 - s.viewOffsetY - my));
    *dx = s.viewFidCorrectionX;
    *dy = s.viewFidCorrectionY;
}
