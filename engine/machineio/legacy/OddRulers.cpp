/*
 * Builds a list of rulers for a new component type and saves them with it. odd_type_start settles
 * the name, empties the list and notes the table position; odd_ruler_add turns a pixel into a
 * ruler placed relative to (ccx, ccy), using CurrentViewShift to allow for table moves since the
 * start; odd_type_save hands the list over and clears it. Name, list and start position are one
 * shared state without a lock, so these calls must not overlap.
 */
#include "engine/machineio/legacy/OddRulers.h"

#include "engine/frame/legacy/OlderLog.h"
#include "engine/frame/legacy/OlderRequestChecks.h"
#include "engine/frame/log/Console.h"
#include "engine/image/display/DisplayApi.h"
#include "engine/image/display/ImagePlanes.h"
#include "engine/image/legacy/screen/FrameStoreBridge.h"
#include "engine/machineio/legacy/XyCompat.h"
#include "engine/machineio/links/StageServicesLink.h"
#include "engine/machineio/links/XyMenuLink.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>

namespace
{

constexpr int kProfileSamples = 13;
constexpr int kRulerLong = 2000;
constexpr int kRulerShort = 800;
constexpr int kOffsetDeadBand = 250;
constexpr int kOffsetGrid = 100;
constexpr int kNameRoom = 52; // names of up to 51 characters

struct RulerState
{
    std::string typeName = "b_odd";
    std::vector<TaughtRuler> rulers;
    int startX = 0;
    int startY = 0;
};

RulerState rulerState;

int Rounded(double microns)
{
    return static_cast<int>(microns + 0.5);
}

// 0 within the dead band, otherwise truncated toward zero to the grid.
int GridOffset(int difference)
{
    // A difference of 249 gives 0, 370 gives 300 and -370 gives -300; the smallest offset other
    // than 0 is 200, from 250.
    if (std::abs(difference) < kOffsetDeadBand)
        return 0;
    return difference / kOffsetGrid * kOffsetGrid;
}

char DirectionLetter(int angle)
{
    switch (angle)
    {
    case 90:
        return 'n';
    case 180:
        return 'e';
    case 270:
        return 's';
    // Angle 0 comes here, as does any value not listed above.
    default:
        return 'w';
    }
}

} // namespace

// Compares samples two apart and keeps the largest step, the first one on a tie. The profile 10,
// 10, 50, 90 has steps 40 and 80, so it gives magnitude 80 and sign 1. Fewer than three samples,
// or a flat profile, give 0 and sign 1.
void strongest_edge(const int* profile, int n, int* magnitude, int* sign)
{
    *magnitude = 0;
    *sign = 1;
    for (int k = 0; k + 2 < n; ++k)
    {
        const int d = profile[k + 2] - profile[k];
        if (std::abs(d) > *magnitude)
        {
            *magnitude = std::abs(d);
            *sign = d > 0 ? 1 : -1;
        }
    }
}

int ruler_orientation(int px, int py)
{
    XyMenuLink& link = xy_menu_link();
    std::array<int, kProfileSamples> horizontal{};
    std::array<int, kProfileSamples> vertical{};
    // Starting six pixels before the point puts it in the middle of the 13 samples.
    link.HorizontalProfile(px - 6, py, kProfileSamples, horizontal.data());
    link.VerticalProfile(px, py - 6, kProfileSamples, vertical.data());
    int hMagnitude = 0;
    int hSign = 1;
    int vMagnitude = 0;
    int vSign = 1;
    strongest_edge(horizontal.data(), kProfileSamples, &hMagnitude, &hSign);
    strongest_edge(vertical.data(), kProfileSamples, &vMagnitude, &vSign);
    ConsolePrintf("H_edge= %3d V= %3d\n", hMagnitude, vMagnitude);
    // The axis with the stronger edge decides, the horizontal one on a tie, and the sign picks the
    // direction along it: a horizontal step of -40 against a vertical one of 25 gives 180.
    if (hMagnitude < vMagnitude)
        return vSign == 1 ? 90 : 270;
    return hSign == 1 ? 0 : 180;
}

void odd_type_start()
{
    XyMenuLink& link = xy_menu_link();
    char name[kNameRoom];
    std::snprintf(name, sizeof name, "%s", rulerState.typeName.c_str());
    for (;;)
    {
        ConsolePrintf("\nType Odd Component name : [%s] : ", name);
        char answer[kNameRoom] = "";
        get_request_name("", answer);
        // An empty answer keeps the name shown in the brackets.
        const bool typed = answer[0] != '\0';
        if (typed)
            std::snprintf(name, sizeof name, "%s", answer);
        if (!link.TypeExists(name))
            break;
        ConsolePrintf("\nError: Type Already Exists, Try Another Name (beginning with b)\n");
        // Nothing typed (the input ended or is mute): asking again would
        // never end.
        if (!typed)
            return;
    }
    // Reached only with a name that is not in use; giving up above leaves the earlier name, rulers
    // and start position untouched.
    rulerState.typeName = name;
    rulerState.rulers.clear();
    get_xytable_position(&rulerState.startX, &rulerState.startY);
}

namespace
{

// How far the current view stands from where the table was when the rulers
// were started, in microns (the view's place plus the table's remembered
// place).
struct ViewShift
{
    int x;
    int y;
};

// With a start at x = 1000, a remembered table position of 1500 and a view position of 20, the
// shift in x is 520.
ViewShift CurrentViewShift(XyMenuLink& link)
{
    int viewX = 0;
    int viewY = 0;
    link.CurrentViewPosition(&viewX, &viewY);
    int rememberedX = 0;
    int rememberedY = 0;
    get_xytable_position(&rememberedX, &rememberedY);
    return {viewX + rememberedX - rulerState.startX, viewY + rememberedY - rulerState.startY};
}

} // namespace

int odd_ruler_add(int px, int py, int ccx, int ccy)
{
    if (static_cast<int>(rulerState.rulers.size()) >= kMaxOddRulers)
    {
        ConsolePrintf("\nError: Too many rulers: Please delete some\n");
        return -1;
    }
    XyMenuLink& link = xy_menu_link();
    const ViewShift shift = CurrentViewShift(link);
    // Pixels are measured from the middle of the image. The Y part is subtracted because rows
    // count in the opposite direction to Y.
    const int lx = shift.x + Rounded(link.PixelsToMicronsX(px - XS / 2));
    const int ly = shift.y - Rounded(link.PixelsToMicronsY(py - YS / 2));

    TaughtRuler ruler;
    ruler.angle = ruler_orientation(px, py);
    // The long side runs across the edge: a ruler at 0 or 180 is 2000 wide and 800 high, one at 90
    // or 270 the reverse.
    const bool across = ruler.angle == 0 || ruler.angle == 180;
    ruler.width = across ? kRulerLong : kRulerShort;
    ruler.height = across ? kRulerShort : kRulerLong;
    char name[kNameRoom];
    std::snprintf(name, sizeof name, "%s_%c", link.CurrentTypeName().c_str(),
                  DirectionLetter(ruler.angle));
    ruler.name = name;
    ruler.x = GridOffset(lx - ccx);
    ruler.y = GridOffset(ly - ccy);
    log_printf("add_ruler: x= %3d, lx = %4d mic, ccx= %6d mic, rx = %4d, arx= %4d", px, lx, ccx,
               ruler.x, std::abs(lx - ccx));
    rulerState.rulers.push_back(ruler);
    const int count = static_cast<int>(rulerState.rulers.size());
    // Draws the whole list again, since drawing starts by resetting the graphics.
    odd_rulers_draw(ccx, ccy, count, 0);
    ConsolePrintf("1 ruler Added at %5d %5d (%3d), %8s, %d rulers created\n", ruler.x, ruler.y,
                  ruler.angle, ruler.name.c_str(), count);
    return 0;
}

void odd_ruler_delete()
{
    if (rulerState.rulers.empty())
    {
        ConsolePrintf("\nNo ruler deleted, Ruler list is already empty\n");
        return;
    }
    // Takes off the ruler added last; the picture is not redrawn here.
    rulerState.rulers.pop_back();
    ConsolePrintf("\n1 ruler deleted, %d rulers left\n",
                  static_cast<int>(rulerState.rulers.size()));
}

// Reverses the conversion of odd_ruler_add: the ruler's offset plus (ccx, ccy) less the view shift
// gives its distance from the image centre, which is then turned into pixels. The box is drawn in
// either case and inspected only when measure is not zero.
void odd_ruler_measure(int x, int y, int width, int height, int ccx, int ccy, int measure,
                       const std::string& name, int angle)
{
    XyMenuLink& link = xy_menu_link();
    const ViewShift shift = CurrentViewShift(link);
    const int column = link.MicronsToPixelsX(x + ccx - shift.x) + XS / 2;
    const int row = YS / 2 - link.MicronsToPixelsY(y + ccy - shift.y);
    const int halfWidth = link.MicronsToPixelsX(width / 2);
    const int halfHeight = link.MicronsToPixelsY(height / 2);
    display_box(column - halfWidth, row - halfHeight, column + halfWidth, row + halfHeight);
    if (!measure)
        return;
    std::array<int, 8> results{};
    link.InspectRulerBox(column - halfWidth, row - halfHeight, column + halfWidth, row + halfHeight,
                         name, angle, results);
    ConsolePrintf("Measurement Results: Pres= [ %3d ] TO=[ %4d ], BO=[ %4d ], HO= [ %4d ]\n",
                  results[0], results[1], results[2], results[3]);
}

void odd_rulers_draw(int ccx, int ccy, int n, int measure)
{
    ip_reset_graphics();
    ip_snap_update(2);
    if (measure)
        ConsolePrintf("\n");
    // A count above the list's size draws what there is, and zero or less draws nothing.
    const int count = std::min(n, static_cast<int>(rulerState.rulers.size()));
    for (int i = 0; i < count; ++i)
    {
        const TaughtRuler& r = rulerState.rulers[static_cast<std::size_t>(i)];
        odd_ruler_measure(r.x, r.y, r.width, r.height, ccx, ccy, measure, r.name, r.angle);
    }
}

int odd_type_save(int odd_data)
{
    ConsolePrintf("\n");
    XyMenuLink& link = xy_menu_link();
    XyMenuLink::OddTypeData data;
    data.angle = odd_data;
    // The type is created before its rulers are added. On failure the list is kept, so the save
    // can be tried again after the key press.
    if (link.CreateOddType(rulerState.typeName, data) == -1)
    {
        ConsolePrintf("ODD part NOT saved\n");
        console_getch();
        return -1;
    }
    // Stays -1 when the list is empty; otherwise it ends as the answer to the last ruler added.
    int result = -1;
    for (const TaughtRuler& r : rulerState.rulers)
        result = link.AddOddRuler(r.x, r.y, r.width, r.height, r.angle, r.name);
    stage_services_link().SleepSeconds(2);
    rulerState.rulers.clear();
    link.SaveOddParts();
    return result;
}

// Gives the live list, so references to its elements must not be kept across an add, delete, save
// or reset.
const std::vector<TaughtRuler>& odd_rulers()
{
    return rulerState.rulers;
}

const std::string& odd_type_name()
{
    return rulerState.typeName;
}

void odd_rulers_reset()
{
    rulerState = RulerState{};
}
