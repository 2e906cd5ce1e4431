// The menu's jog, location prompt, position display, speeds prompt, status
// dump and 2-D calibration prompt.

#include "engine/frame/legacy/OlderRequestChecks.h"
#include "engine/frame/legacy/TimingUtilities.h"
#include "engine/frame/log/Console.h"
#include "engine/frame/log/ConsoleInput.h"
#include "engine/image/display/ImagePlanes.h"
#include "engine/image/legacy/OlderConsoleTools.h"
#include "engine/image/legacy/OlderMouse.h"
#include "engine/machineio/legacy/Calibration2d.h"
#include "engine/machineio/legacy/InstallationFile.h"
#include "engine/machineio/legacy/XyCompat.h"
#include "engine/machineio/legacy/XyHoming.h"
#include "engine/machineio/legacy/XyMenuState.h"
#include "engine/machineio/legacy/XyTable.h"
#include "engine/machineio/legacy/XyTableMenu.h"
#include "engine/machineio/links/StageServicesLink.h"
#include "engine/machineio/links/XyMenuLink.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace
{

constexpr int kJogScale = 25; // thousandths of an inch to microns
constexpr int kViewportCentred = 1;

// Shared with the rest of the menu through xy_menu_state(), which hands out a reference. A change
// made there is seen here at once.
XyMenuState menuState;

// Carries out a "go to" answer. Fiducials use both numbers, blocks the number and the text,
// devices and types the text alone. An empty answer arrives as letter '\0' and ends in the error
// branch, which waits for a key.
void GotoAnswer(char letter, int n, int p, const std::string& name)
{
    XyMenuLink& link = xy_menu_link();
    switch (letter)
    {
    case 'b':
        link.GotoBlock(n, name);
        break;
    case 'd':
        link.GotoDevice(name);
        break;
    case 'f':
        link.GotoFiducialOfPanel(n, p);
        break;
    case 't':
        link.GotoDeviceOrType(name);
        break;
    case 'v':
        // Views are typed from 1 and counted from 0, so "v 3" goes to view 2.
        link.GotoView(n - 1);
        break;
    default:
        ConsolePrintf("\nGoto Error: [ %c ] [ %x ]\n", letter, static_cast<unsigned char>(letter));
        console_getch();
        break;
    }
}

void SetAnswer(char letter, int n)
{
    XyMenuLink& link = xy_menu_link();
    switch (letter)
    {
    case 'f':
        link.SetFiducial(n, "Manual Set");
        break;
    case 'v':
        link.SelectView(n - 1);
        break;
    default:
        ConsolePrintf("\nSet  Error: [ %c ] [ %x ]\n", letter, static_cast<unsigned char>(letter));
        console_getch();
        break;
    }
    // Reached from every branch, so the parameter file is written after an unknown letter too.
    save_xy_parms();
}

int RoundToMicrons(double microns)
{
    return static_cast<int>(microns + 0.5);
}

} // namespace

XyMenuState& xy_menu_state()
{
    return menuState;
}

void xytable_menu_reset()
{
    menuState = XyMenuState{};
}

void xytable_jog(int dx, int dy)
{
    XyMenuLink& link = xy_menu_link();
    if (link.ScaleUnitsMicrons())
    {
        // With the micron scale a jog of 10 becomes 250.
        dx *= kJogScale;
        dy *= kJogScale;
    }
    // A refused jog leaves lastJogX and lastJogY at the previous jog. When it is accepted they
    // hold the scaled distances.
    if (!stage_services_link().StopInputClear())
    {
        ConsolePrintf("\nError: Not safe to Move XY table due to stop bit !!\n");
        return;
    }
    link.SetViewportByMode(kViewportCentred);
    delta_xytable(dx, dy);
    menuState.lastJogX = dx;
    menuState.lastJogY = dy;
}

void xytable_goto_or_set_location(int go)
{
    ConsolePrintf(go ? "Goto Location: f(iducial, v(iew, b(lock, d(evice, t(ype : "
                     : "Set Location: f(iducial, v(iew : ");
    std::string answer = console_input().ReadLine("").value_or(std::string());
    std::size_t start = 0;
    // Drops control characters left at the front of the input, because the first character has to
    // be the command letter.
    while (start < answer.size() && static_cast<unsigned char>(answer[start]) < ' ')
        ++start;
    answer.erase(0, start);
    menuState.locationAnswer = answer;
    char letter = '\0';
    int n = 0;
    int p = -1;
    // "f 2 1" gives letter f, n 2 and p 1. For "d U12" the number fails to parse, so n stays 0 and
    // p stays -1, and the text is picked up by the second scan.
    std::sscanf(answer.c_str(), "%c %d %d", &letter, &n, &p);
    char name[80] = "";
    // Reads the word after the letter, at most 79 characters plus the terminator, which fills name
    // exactly.
    std::sscanf(answer.c_str(), "%*c %79s", name);
    menuState.locationName = name;
    letter = static_cast<char>(std::tolower(static_cast<unsigned char>(letter)));
    if (go)
        GotoAnswer(letter, n, p, menuState.locationName);
    else
        SetAnswer(letter, n);
}

void xytable_menu_cursor_position(int* x, int* y, int cursor)
{
    get_xytable_position(x, y);
    if (!cursor)
        return;
    int mx = 0;
    int my = 0;
    int buttons = 0;
    get_mouse_image_position(&mx, &my, &buttons);
    XyMenuLink& link = xy_menu_link();
    // The middle of the image is the table position, so the cursor counts by its distance from
    // there. Y is subtracted: a cursor further down the image gives a smaller table y.
    const int tableX = *x + RoundToMicrons(link.PixelsToMicronsX(mx - XS / 2));
    const int tableY = *y - RoundToMicrons(link.PixelsToMicronsY(my - YS / 2));
    // The link works in hundredths of a micron. Starting from the table position means that values
    // it leaves alone come back unchanged after the division. The product fits an int up to about
    // 21 metres.
    int cadX = tableX * 100;
    int cadY = tableY * 100;
    link.MachineToCad(&cadX, &cadY, tableX, tableY);
    *x = cadX / 100;
    *y = cadY / 100;
}

void xytable_show_position(int cursor)
{
    int x = 0;
    int y = 0;
    xytable_menu_cursor_position(&x, &y, cursor);
    std::string line(256, '\0');
    int used = std::snprintf(line.data(), line.size(), "\n%s is at %6d %6d ",
                             cursor ? "Cursor" : "Cross Hair", x, y);
    // A last x of 0 means that nothing has been shown yet, so there is no difference to print.
    if (menuState.lastShownX != 0)
        used += std::snprintf(line.data() + used, line.size() - static_cast<std::size_t>(used),
                              "Difference is %5d %5d (Microns)", x - menuState.lastShownX,
                              y - menuState.lastShownY);
    // snprintf counts without the terminator, so used is the exact length of both parts, well
    // below the 256 reserved.
    line.resize(static_cast<std::size_t>(used));
    ConsolePrintf("%s\n", line.c_str());
    menuState.lastShownX = x;
    menuState.lastShownY = y;
}

void xytable_status_dump(int detail)
{
    std::fputc('\n', stderr);
    xy_dump_status(stderr, detail);
    std::fputc('\n', stderr);
    stub_returns_zero();
}

// Keeps the answer as text, not as a number. The buffer must be as large as an acceleration field
// of XyTableSettings, because that size is used for the copy. An answer without a leading number,
// or below 0.01, leaves the old text.
void xytable_prompt_real_text(const char* format, char* text)
{
    ConsolePrintf(format, text);
    const std::string answer = console_input().ReadLine("").value_or(std::string());
    char* end = nullptr;
    const double value = std::strtod(answer.c_str(), &end);
    // strtod needs just a number at the start, so "0.8g" is accepted and stored whole.
    if (end == answer.c_str() || value < 0.01)
        return;
    std::snprintf(text, sizeof XyTableSettings{}.acceleration_x, "%s", answer.c_str());
    if (answer.size() >= sizeof XyTableSettings{}.acceleration_x)
        ConsolePrintf("\nThe answer was cut to %s\n", text);
}

void xytable_prompt_speeds()
{
    XyTableSettings& s = xy_table_settings();
    xytable_prompt_real_text("\nType X Axis Acceleration [%s] : ", s.acceleration_x);
    xytable_prompt_real_text("\nType Y Axis Acceleration [%s] : ", s.acceleration_y);
    prompt_int("\nType X Axis Velocity     [%d] : ", &s.velocity_x);
    prompt_int("\nType Y Axis Velocity     [%d] : ", &s.velocity_y);
    ConsolePrintf("\n");
    // The prompts change the settings only; this call takes them to the driver.
    xy_apply_speeds();
}

int load_2d_calibration_prompt()
{
    char name[sizeof menuState.calibrationFile];
    // Works on a copy, so that a name that is not found leaves the remembered one as the next
    // default. A name that is found is remembered even if loading it then fails.
    std::snprintf(name, sizeof name, "%s", menuState.calibrationFile);
    ConsolePrintf("\nType Cal File name [%s] : ", name);
    get_request_name("", name);
    if (!installation_file(name))
        return -1;
    std::snprintf(menuState.calibrationFile, sizeof menuState.calibrationFile, "%s", name);
    return load_2d_calibration(name);
}
