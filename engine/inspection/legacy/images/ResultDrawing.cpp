/*
 * Draws inspection results over the camera image from the dispatch state of the scan context: body
 * outlines, filter lines, corrected boxes and the last inspected box. The chip and paste setters
 * leave values in a drawing state that a later draw call reads, so they must run before it. Two
 * flags are used up by drawing: the home-base deposit and the orientation measure. The last box is
 * gathered by set_last_box and shown by update_last_box, whose counter moves to another display on
 * each call.
 */
#include "engine/inspection/legacy/images/ResultDrawing.h"

#include "engine/inspection/legacy/algorithms/Dispatch.h"
#include "engine/inspection/legacy/board/ScanContext.h"
#include "engine/inspection/legacy/board/ScanLog.h"
#include "engine/inspection/legacy/bodyedges/BodyEdges.h"
#include "engine/inspection/legacy/images/ColourPlanes.h"
#include "engine/inspection/links/OlderClassifierLink.h"

#include "engine/board/legacy/library/DeviceTypeAccessors.h"
#include "engine/image/display/DisplayApi.h"
#include "engine/image/display/ImagePlanes.h"
#include "engine/image/legacy/analysis/ImageBoxes.h"
#include "engine/image/legacy/screen/FrameStoreBridge.h"
#include "engine/image/links/OlderImageLinks.h"
#include "engine/lighting/legacy/LightModes.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

namespace
{

constexpr double kDrawingPi = 3.1415926535898;
constexpr int kThresholdMapLevel = 160;

// Kept between calls and touched without a lock, which relies on all drawing being done on one
// thread.
struct DrawingState
{
    int lastBoxMode = 1;
    int curLoc = 63;
    int homeBaseDeposit = 0;
    std::array<int, 4> filter{};
    int colourMapMargin = 8;
};

DrawingState& Drawing()
{
    static DrawingState state;
    return state;
}

// Gives the live dispatch state, not a copy, so a flag cleared or a box grown here is seen by the
// dispatch as well.
DispatchState& DrawingDispatch()
{
    return scan_context().road.dispatch;
}

bool QuarterTurn(int ori)
{
    return angle_is_90_or_270(ori);
}

void Line(int x0, int y0, int x1, int y1)
{
    display_line(x0, y0, x1, y1);
}

} // namespace

void set_chip_filter_record(int r0, int r1, int r2, int r3)
{
    Drawing().filter = {r0, r1, r2, r3};
}

void set_chip_current_location(int curLoc)
{
    Drawing().curLoc = curLoc;
}

void set_home_base_deposit(int flag)
{
    Drawing().homeBaseDeposit = flag;
}

void comp_draw_module(const std::string& type, int ori, int x1, int y1, int x2, int y2, int hOfs,
                      int tOfs, int bOfs)
{
    DrawingState& s = Drawing();
    SCAN_LOG("comp_draw_module",
             "dev = %s, x1, y1, x2, y2, h_ofs, t_ofs, b_ofs, is_home_base_deposit = %d",
             type.c_str(), s.homeBaseDeposit);
    // A component with an underscore in its name is treated as a large one and gets no outline.
    if (scan_context().road.component.name.find('_') != std::string::npos)
    {
        SCAN_LOG("comp_draw_module", "large comp, returning");
        return;
    }
    // The first letter of the type chooses the drawing. Only 'b' shifts the outline by the body
    // offset, and only the chip-like letters add filter lines. An empty type draws nothing.
    switch (type.empty() ? '\0' : type[0])
    {
    case 'b':
        comp_body_draw(ori, hOfs, tOfs, bOfs, 1);
        break;
    case 'c':
    case 'j':
    case 'k':
    case 'q':
    case 'r':
    case 'u':
        comp_body_draw(ori, hOfs, tOfs, bOfs, 0);
        comp_filt_draw(ori, x1, y1, x2, y2, type);
        break;
    case 'p':
        // The flag is cleared as it is used, so it suppresses one 'p' outline and the next is
        // drawn again.
        if (s.homeBaseDeposit != 0)
        {
            s.homeBaseDeposit = 0;
            break;
        }
        [[fallthrough]];
    case ' ':
    case 'x':
        comp_body_draw(ori, hOfs, tOfs, bOfs, 0);
        break;
    default:
        break;
    }
}

// Draws the expected body as a parallelogram: hOfs shifts it as a whole, while tOfs and bOfs shift
// two opposite edges separately, so a turned part shows as slanted sides. With centreX 100, body
// length 40, tOfs 3, bOfs -1 and no body offset, the top edge runs from 77 to 117 and the bottom
// edge from 81 to 121.
void comp_body_draw(int ori, int hOfs, int tOfs, int bOfs, int withBodyOffset)
{
    const DispatchState& d = DrawingDispatch();
    const int bx = static_cast<int>(d.geometry.bodyLengthX);
    const int by = static_cast<int>(d.geometry.bodyLengthY);
    const int ox = withBodyOffset != 0 ? static_cast<int>(d.geometry.bodyOffsetX) : 0;
    const int oy = withBodyOffset != 0 ? static_cast<int>(d.geometry.bodyOffsetY) : 0;
    display_set_colour(3);
    if (!QuarterTurn(ori))
    {
        const int xa = d.centreX - bx / 2 - tOfs + ox;
        const int xb = d.centreX - bx / 2 - bOfs + ox;
        const int yt = d.centreY - by / 2 - hOfs + oy;
        Line(xa, yt, xa + bx, yt);
        Line(xb, yt + by, xb + bx, yt + by);
        Line(xa, yt, xb, yt + by);
        Line(xa + bx, yt, xb + bx, yt + by);
        SCAN_LOG("comp_body_draw", "comp_body_draw: %d %d %d %d", xa, yt, xb, yt + by);
        return;
    }
    // On a quarter turn the axes change roles: hOfs now moves the outline in x, and tOfs and bOfs
    // move the left and right edges in y.
    const int xl = d.centreX - bx / 2 - hOfs + ox;
    const int ya = d.centreY - by / 2 - tOfs + oy;
    const int yb = d.centreY - by / 2 - bOfs + oy;
    Line(xl, ya, xl, ya + by);
    Line(xl + bx, yb, xl + bx, yb + by);
    Line(xl, ya, xl + bx, yb);
    Line(xl, ya + by, xl + bx, yb + by);
    SCAN_LOG("comp_body_draw", "comp_body_draw: %d %d %d %d", xl, ya, xl + bx, yb);
}

void comp_filt_draw(int ori, int x1, int y1, int x2, int y2, const std::string& type)
{
    DispatchState& d = DrawingDispatch();
    DrawingState& s = Drawing();
    // A 'q' type has its orientation adjusted by lead side and is drawn whatever the flag says.
    // Other types need the flag set, and it is cleared below, so one measurement gives one
    // drawing.
    if (type.starts_with("q"))
        rotate_by_lead_side(&ori);
    else if (d.orientationMeasureFlag == 0)
        return;
    d.orientationMeasureFlag = 0;
    const bool quarter = QuarterTurn(ori);
    // The filter lines lie across y, or across x on a quarter turn, counted from the box's low
    // edge plus the current location. With y1 100, curLoc 63 and filter magnitudes 5, 20 and 25 in
    // the last three entries, the lines are at 163, 168, 183 and 188.
    const int base = (quarter ? x1 : y1) + s.curLoc;
    // Half the lead size along the measuring axis. A result of zero leaves out the two lead boxes
    // below.
    const int half = quarter ? d.geometry.leads[0] / 2 : d.geometry.leads[1] / 2;
    const auto across = [&](int at, int colour)
    {
        display_set_colour(colour);
        if (quarter)
            Line(at, y1 - 4, at, y2 + 4);
        else
            Line(x1 - 4, at, x2 + 4, at);
    };
    const std::array<int, 4>& r = s.filter;
    across(base, r[0] < 0 ? 4 : 1);
    const int second = base + std::abs(r[1]);
    const int third = base + std::abs(r[2]);
    across(second, r[1] < 0 ? 4 : 1);
    across(third, r[1] < 0 ? 4 : 1);
    across(base + std::abs(r[3]), r[3] < 0 ? 4 : 1);
    if (half == 0)
        return;
    display_set_colour(2);
    // The boxes are centred on the second and third lines: a line at 168 with half 4 gives a box
    // from 164 to 172.
    for (const int line : {second, third})
    {
        if (quarter)
            display_box(line - half, y1, line + half, y2);
        else
            display_box(x1, line - half, x2, line + half);
    }
}

void display_fiducial_offset_box(int x1, int y1, int x2, int y2, int colour)
{
    SCAN_LOG("display_fiducial_offset_box", "%d %d %d %d colour %d", x1, y1, x2, y2, colour);
    display_set_colour(colour);
    DispatchState& d = DrawingDispatch();
    get_component_corrections(0, nullptr);
    // Integer division drops the remainder, so a correction of 250 moves the box by 2. The x
    // correction is subtracted and the y correction added.
    const int dx = d.correctX / 100;
    const int dy = d.correctY / 100;
    const int cx = (x1 + x2) / 2 - dx;
    const int cy = (y1 + y2) / 2 + dy;
    // The half width comes from the y extent and the half height from the x extent. Without
    // correction the box 10,20 to 50,40 is therefore drawn as 20,10 to 40,50.
    const int hw = (y2 - y1) / 2;
    const int hh = (x2 - x1) / 2;
    display_box(cx - hw, cy - hh, cx + hw, cy + hh);
    SCAN_LOG("display_fiducial_offset_box", "correct_x = %d, correct_y = %d", d.correctX,
             d.correctY);
}

void rotate_point(double* x, double* y, double radians)
{
    const double c = std::cos(radians);
    const double s = std::sin(radians);
    // Both results are worked out before either is written back, since each needs the old x and y.
    // The point (1, 0) turned by a quarter of a circle becomes about (0, 1).
    const double nx = c * *x - s * *y;
    const double ny = c * *y + s * *x;
    *x = nx;
    *y = ny;
}

void display_fiducial_offset_box_rotated(int x1, int y1, int x2, int y2, int colour, double angle)
{
    SCAN_LOG("display_fiducial_offset_box_rotated", "%d %d %d %d colour %d angle %f", x1, y1, x2,
             y2, colour, angle);
    display_set_colour(colour);
    DispatchState& d = DrawingDispatch();
    get_component_corrections(0, nullptr);
    const double cx = (x1 + x2) / 2.0 - d.correctX / 100;
    const double cy = (y1 + y2) / 2.0 + d.correctY / 100;
    const double hw = (y2 - y1) / 2.0;
    const double hh = (x2 - x1) / 2.0;
    // The fraction of the angle is cut off before the test, so 90.7 counts as a quarter turn and
    // takes the plain box, while 89.5 goes on to the turned drawing.
    if (std::abs(static_cast<int>(angle) % 90) < 1)
    {
        display_box(static_cast<int>(cx - hw), static_cast<int>(cy - hh), static_cast<int>(cx + hw),
                    static_cast<int>(cy + hh));
        return;
    }
    if (angle > 90.0 && angle < 180.0)
        angle -= 90.0;
    // Corners about the centre with y pointing up.
    std::array<std::array<double, 2>, 4> corners = {{{-hw, hh}, {hw, hh}, {hw, -hh}, {-hw, -hh}}};
    std::array<std::array<int, 2>, 4> drawn{};
    for (std::size_t i = 0; i < corners.size(); ++i)
    {
        rotate_point(&corners[i][0], &corners[i][1], angle * kDrawingPi / 180.0);
        // The corner's y is subtracted because screen rows grow downwards. Adding 0.5 before the
        // cut rounds positive coordinates to the nearest pixel.
        drawn[i] = {static_cast<int>(cx + corners[i][0] + 0.5),
                    static_cast<int>(cy - corners[i][1] + 0.5)};
    }
    for (std::size_t i = 0; i < drawn.size(); ++i)
    {
        const auto& from = drawn[i];
        // The modulo joins the last corner to the first and closes the outline.
        const auto& to = drawn[(i + 1) % drawn.size()];
        Line(from[0], from[1], to[0], to[1]);
    }
    SCAN_LOG("display_fiducial_offset_box_rotated", "correct_x = %d, correct_y = %d", d.correctX,
             d.correctY);
}

int update_last_box(int sm)
{
    DrawingState& s = Drawing();
    const int application = get_current_application();
    // Outside applications 9 and 12 a negative sm restarts at display 1. Within them the counter
    // carries on, so repeated calls step through all four displays.
    if (sm >= 0)
        s.lastBoxMode = sm;
    else if (application != 9 && application != 12)
        s.lastBoxMode = 1;
    const DispatchState& d = DrawingDispatch();
    // Without a colour image shown before, the current image memory is used instead.
    const unsigned char* shown = last_shown_colour_image();
    if (shown == nullptr)
        shown = vram;
    ip_reset_graphics();
    // The second modulo keeps a negative counter in range: -1 gives 3. The value is taken before
    // the counter advances, so a call with sm 2 shows and returns 2 and leaves 3 for the next.
    const int m = ((s.lastBoxMode % 4) + 4) % 4;
    s.lastBoxMode += 1;
    switch (m)
    {
    case 0:
        show_image_area(shown, d.lastX1, d.lastY1, d.lastX2, d.lastY2);
        break;
    case 1:
    // Displays 1 and 2 add the classifier's error boxes to the plain image, passed on as 0 and 1.
    case 2:
        show_image_area(shown, d.lastX1, d.lastY1, d.lastX2, d.lastY2);
        SCAN_LOG("update_last_box", "update_last_box: 2: sm= %d", sm);
        older_classifier_link().DrawErrorBoxes(m - 1);
        break;
    default:
        // The map reaches beyond the box by the margin on every side: with a margin of 8, columns
        // 100 to 140 become 92 to 148.
        older_image_services().DrawColourThresholdMap(
            d.lastX1 - s.colourMapMargin, d.lastY1 - s.colourMapMargin,
            d.lastX2 + s.colourMapMargin, d.lastY2 + s.colourMapMargin, kThresholdMapLevel);
        break;
    }
    return m;
}

// Only ever widens the stored box, so a new box must be started by setting the dispatch's last-box
// fields elsewhere. A stored 10,10 to 20,20 joined with 15,5 to 30,18 becomes 10,5 to 30,20.
// Clamping first keeps the added corners inside the image.
void set_last_box(int x1, int y1, int x2, int y2)
{
    DispatchState& d = DrawingDispatch();
    x1 = std::clamp(x1, 0, XS - 1);
    x2 = std::clamp(x2, 0, XS - 1);
    y1 = std::clamp(y1, 0, YS - 1);
    y2 = std::clamp(y2, 0, YS - 1);
    d.lastX1 = std::min(d.lastX1, x1);
    d.lastY1 = std::min(d.lastY1, y1);
    d.lastX2 = std::max(d.lastX2, x2);
    d.lastY2 = std::max(d.lastY2, y2);
}

void set_last_box_display_mode(int mode)
{
    Drawing().lastBoxMode = mode;
}
