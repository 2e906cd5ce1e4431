// The labels and numbers drawn beside inspected joints.

#include "engine/components/boxes/ErrorBoxes.h"
#include "engine/components/boxes/Labels.h"
#include "engine/components/context/ComponentContext.h"
#include "engine/components/joints/JointInspection.h"

#include "engine/image/display/DisplayApi.h"
#include "engine/image/display/ImagePlanes.h"
#include "engine/inspection/legacy/board/ScanContext.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <string>

namespace
{

// The search argument for the one-line labels of left and right joints; the stacked labels pass
// Label's default of 0.
constexpr int kLabelSearch = 12;

// The format must take exactly one int; a text over 31 characters is cut.
void Label(const char* format, int value, int x, int y, int search = 0)
{
    char text[32];
    std::snprintf(text, sizeof text, format, value);
    draw_free_label(text, x, y, search);
}

} // namespace

void draw_joint_labels(const JointLabelValues& v, int ori, int x1, int y1, int x2, int y2)
{
    // Up and down joints stack their labels 16 pixels apart, away from the box. With ori 1 and y1
    // 200, d lands at 180, c at 164, f at 148 and w at 132.
    if (ori == 1 || ori == 3)
    {
        const int sign = ori == 1 ? -1 : 1;
        const int base = ori == 1 ? y1 : y2;
        if (v.copper)
        {
            Label("co%d", v.copperPercent, x1, base + sign * 20);
            return;
        }
        Label("d%d", v.d, x1, base + sign * 20);
        Label("c%d", v.c, x1, base + sign * 36);
        Label("f%2d", v.f, x1, base + sign * 52);
        if (v.brightWidth)
            Label("w%2d", v.w, x1, base + sign * 68);
        return;
    }
    // The row starts 7 pixels above the box's middle: y1 100 and y2 120 give 103.
    const int row = (y1 + y2 - 14) / 2;
    if (v.copper)
    {
        Label("co%d", v.copperPercent, x1, row, kLabelSearch);
        return;
    }
    char text[64];
    int n =
        std::snprintf(text, sizeof text, "d%3d c%2d f%2d %2d %2d", v.d, v.c, v.f, v.df, v.redLow);
    // snprintf returns the length it wanted, so a failed or cut first part must not serve as the
    // offset for the second.
    if (v.brightWidth && n > 0 && n < static_cast<int>(sizeof text))
        std::snprintf(text + n, sizeof text - static_cast<std::size_t>(n), " w%2d", v.w);
    int rx1 = 0, ry1 = 0, rx2 = 0, ry2 = 0;
    get_dsp_reg_for_row(&rx1, &ry1, &rx2, &ry2);
    const int offset = kyv::components::component_context().joints.labelOffset;
    // An rx2 of -1 means no row, so the joint box and the label offset place the text. With x2 300
    // and offset 20, ori 0 starts at 324; with x1 300, ori 2 starts at 136, or at 72 when the w
    // field needs room. The outer limits hold the start between 0 and XS - 104 on the side where
    // it could run out.
    int x = 0;
    if (ori == 0)
        x = std::min(rx2 == -1 ? x2 + offset + 4 : rx2 + 4, XS - 104);
    else
        x = std::max((rx2 == -1 ? x1 - offset - 144 : rx1 - 148) - (v.brightWidth ? 64 : 0), 0);
    draw_free_label(text, x, row, kLabelSearch);
}

void draw_joint_number(const std::string& key, int result, int ori, int x1, int y1, int x2, int y2,
                       int cy, int lengthX, int lengthY, int x)
{
    const int number = kyv::components::component_context().joints.jointNumber;
    display_set_colour(result != 0 ? 2 : 1);
    if (result != 0 && number % 2 == 0)
        return;
    const int f = scan_context().road.dispatch.geometry.filter[3];
    // A split row's number goes further out, beyond the lead's other
    // length.
    const bool split = key.find('_') != std::string::npos;
    // The switch replaces just the coordinate along the joint's axis; the other keeps this start
    // value.
    int lx = split ? x + 3 : x;
    int ly = split ? cy - 4 : cy - lengthY / 2 - 2;
    const std::array<int, 4> margin =
        split ? std::array<int, 4>{40, 40, 30, 45} : std::array<int, 4>{3, 3, 25, 15};
    // A split row swaps the two lengths. With x2 100, f 2, lengthX 10 and lengthY 30, ori 0 gives
    // 115 for a plain row and 100 + 2 + 30 + 40 = 172 for a split one.
    const int beside = split ? lengthY : lengthX; // left and right
    const int beyond = split ? lengthX : lengthY; // above and below
    switch (ori)
    {
    case 0:
        lx = x2 + f + beside + margin[0];
        break;
    case 1:
        ly = y2 + f + beyond + margin[1];
        break;
    case 2:
        lx = x1 - f - beside - margin[2];
        break;
    default:
        ly = y1 - f - beyond - margin[3];
        break;
    }
    char text[16];
    std::snprintf(text, sizeof text, "%d", number);
    draw_free_label(text, lx, ly, 0);
}
