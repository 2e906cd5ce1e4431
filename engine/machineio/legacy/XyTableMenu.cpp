// The menu's loop, its header and its key table.

#include "engine/machineio/legacy/XyTableMenu.h"

#include "engine/frame/legacy/HomePosition.h"
#include "engine/frame/legacy/OlderRequestChecks.h"
#include "engine/frame/legacy/OperatorScreen.h"
#include "engine/frame/legacy/TimingUtilities.h"
#include "engine/frame/log/Console.h"
#include "engine/frame/log/ConsoleInput.h"
#include "engine/image/display/DisplayApi.h"
#include "engine/image/display/GraphicsList.h"
#include "engine/image/legacy/OlderConsoleTools.h"
#include "engine/image/legacy/OlderMouse.h"
#include "engine/image/legacy/screen/FrameStoreBridge.h"
#include "engine/image/legacy/screen/ScreenDrawing.h"
#include "engine/image/legacy/views/ColourViews.h"
#include "engine/machineio/legacy/Calibration2d.h"
#include "engine/machineio/legacy/XyCompat.h"
#include "engine/machineio/legacy/XyLimitFinder.h"
#include "engine/machineio/legacy/XyLinePositions.h"
#include "engine/machineio/legacy/XyMenuState.h"
#include "engine/machineio/legacy/XyTable.h"
#include "engine/machineio/legacy/XyTestPrograms.h"
#include "engine/machineio/legacy/u500/U500Driver.h"
#include "engine/machineio/links/StageServicesLink.h"
#include "engine/machineio/links/XyMenuLink.h"

#include <cstdio>
#include <cstring>

namespace
{

namespace keys = console_keys;

// A control key's code is its letter's place in the alphabet: B is 2, F is 6, N is 14 and P is 16.
constexpr int kCtrlB = 2;
constexpr int kCtrlF = 6;
constexpr int kCtrlN = 14;
constexpr int kCtrlP = 16;
// The keys a user at operator level 1 may press.
constexpr const char* kLevelOneKeys = "nop64281379rldugShHM@m;+f./O";

// What the pressed key did to the menu's loop.
enum class After
{
    ShowHeader,
    // Skips the header and the prompt before the next key; only 'o' asks for this.
    KeepQuiet,
};

// Counts on consecutive function key codes: FunctionKey(2) is kF1 + 1 and FunctionKey(12) is kF1 +
// 11.
int FunctionKey(int n)
{
    return keys::kF1 - 1 + n;
}

void PauseSeconds(double seconds)
{
    stage_services_link().SleepSeconds(seconds);
}

// Codes up to 32, control keys among them, are not refused here. Codes above 255 are refused
// before strchr sees them, because it converts its argument to char: 366 would become 110 and pass
// as 'n'. The search is case-sensitive, so a new menu key stays closed to level 1 until it is
// added to kLevelOneKeys.
bool LevelOneRefuses(int key)
{
    if (is_operator2_level())
        return false;
    return key > 32 && (key > 255 || std::strchr(kLevelOneKeys, key) == nullptr);
}

// The live display until a key comes, a stop or kill, or at once without a
// key source.
void LiveDisplay()
{
    ConsolePrintf("\nStrike 'x' or ESC to exit this live display\n");
    ConsoleInput& input = console_input();
    while (input.HasKeySource() && !input.KeyWaiting())
    {
        if (check_stop_request() != 0)
            return;
        ConsolePrintf("Strike ESC to exit\n");
        ip_snap_update(1);
        // A tenth of a second between updates, which also bounds the rate at which a key or a stop
        // request is looked for.
        stage_services_link().SleepMicroseconds(100000);
    }
    if (!input.KeyWaiting())
        return;
    // Reading takes the key out of the input. Left there, an 'x' or ESC would go on to end the
    // whole menu.
    const int key = input.ReadKey();
    if (key == 'x' || key == 'X' || key == keys::kEscape)
        return;
}

void TenDoubleSnaps()
{
    ConsolePrintf("\nStarting 10 Double Snaps Now: This should take about 0.8 Seconds\n");
    for (int i = 0; i < 10; ++i)
        ip_snap_update(2);
    ConsolePrintf("\nFinished 10 Snaps: Waiting 2 seconds\n");
    PauseSeconds(2);
}

// The prompt edits the shared menu state in place, so the last width is offered again next time.
// The adjustment runs with whatever value the state then holds, even an unchanged one.
void ConveyorWidth()
{
    XyMenuState& state = xy_menu_state();
    prompt_int("Type Conveyor Auto Width (microns) [%d] : ", &state.conveyorAutoWidth);
    xy_menu_link().AutoWidthAdjust(state.conveyorAutoWidth);
}

void BadPanels()
{
    xy_menu_link().ShowBadPanels();
    refresh_screen();
    ConsolePrintf("\nif you need to change the grey level threshold,\n");
    ConsolePrintf("It is in the file data/config.txt in the bad_panels line\n");
    console_getch();
}

// Calls the U500 driver directly, whichever driver the table layer has selected. Below operator
// level 3 it returns without a message.
void HomeAxis(int axis)
{
    if (!is_operator3_level())
        return;
    ConsolePrintf(axis == 1 ? "\nHoming Axis 1\n" : "\nHoming Axis 2\n");
    u500_home_axes(axis);
}

// The keys other than the movement and navigation keys.
After RunCommandKey(int key)
{
    XyMenuLink& link = xy_menu_link();
    // Only keys that xytable_key_move did not take arrive here, so a case for one of its keys
    // would never run. Upper and lower case are different commands: 'Q' disables the table, while
    // 'q' runs a test at developer level.
    switch (key)
    {
    case '$':
        snap_cut_test();
        break;
    case '%':
        raster_test();
        break;
    case '*':
        excise_test();
        break;
    case '+':
        xytable_menu_clear_and_refresh();
        break;
    case ';':
    case '?':
        xytable_show_position(0);
        // Holds the position on the screen until a key is pressed, since the menu prints its
        // header again straight afterwards.
        console_getch();
        break;
    case '@':
        cut_test();
        break;
    case 'B':
        clear_screen();
        link.ShowBoardSummary();
        break;
    case 'F':
        LiveDisplay();
        break;
    case 'H':
        reset_home_position();
        break;
    case 'I':
        link.SaveFrameImage(2, 0);
        break;
    case 'K':
        move_to_load_position();
        break;
    case 'L':
        reset_load_position();
        break;
    case 'O':
        load_2d_calibration_prompt();
        break;
    case 'P':
        if (is_developer_level())
            panel_timing_test();
        break;
    case 'Q':
    case keys::kF1:
        xy_disable();
        ConsolePrintf("\nDisabling Table, use 'e' to enable\n");
        break;
    case 'R':
        ConsolePrintf("esetting XY Table ...\n");
        xy_reinit(1);
        break;
    case 'Z':
        xy_init();
        break;
    case 'a':
        snap();
        link.InspectComponentNow();
        refresh_screen();
        console_getch();
        break;
    case 'c':
        xy_talk();
        break;
    case 'e':
        ConsolePrintf(" Simple Error Handle, if this fails, Try R(eset\n\n");
        xy_init();
        break;
    case 'f':
        // The first callback only looks for a waiting key and does not read it, unlike
        // LiveDisplay, which takes the key itself.
        ip_live(LiveViewEnd{[] { return console_input().KeyWaiting(); },
                            [] { return check_stop_request() != 0; }});
        break;
    case 'i':
        xytable_status_dump(0);
        break;
    case 'm':
        motion_plot(1, 1);
        console_getch();
        break;
    case 'o':
        link.ResnapCurrentView();
        return After::KeepQuiet;
    case 'q':
        if (is_developer_level())
            square_test();
        break;
    case 's':
        if (is_operator3_level())
        {
            xytable_prompt_speeds();
        }
        else
        {
            ConsolePrintf("\n\aNot Permitted at level 2\n");
            PauseSeconds(2);
        }
        break;
    case 't':
        write_timestamps("log/auto_timestamp.txt");
        break;
    case 'w':
        if (is_developer_level())
            ConveyorWidth();
        break;
    default:
        // FunctionKey is not constexpr and cannot form a case label, so these keys are compared
        // here, while F1 has a label of its own. A key that matches nothing just brings the header
        // back.
        if (key == FunctionKey(2))
            TenDoubleSnaps();
        else if (key == FunctionKey(3))
            HomeAxis(1);
        else if (key == FunctionKey(4))
            HomeAxis(2);
        else if (key == FunctionKey(5))
            BadPanels();
        else if (key == FunctionKey(7))
            find_xytable_limits();
        else if (key == FunctionKey(8))
        {
            link.InspectCurrentView();
            show_colour_overview();
        }
        else if (key == FunctionKey(11))
            set_line_position_prompt();
        else if (key == FunctionKey(12))
            visit_line_position_prompt();
        break;
    }
    return After::ShowHeader;
}

// The next key, waiting for it; -1 when the menu should end (no key source,
// the end of the input or a stop request). Keys typed ahead each count: a
// script or a pasted line of keys is not cut to its last key.
int NextKey()
{
    ConsoleInput& input = console_input();
    if (!input.HasKeySource())
        return -1;
    return input.ReadKey();
}

// Runs once per turn of the menu, before the wait for a key. A click made during that wait is not
// handled until a key starts the next turn.
void FollowMouse()
{
    int x = 0;
    int y = 0;
    int buttons = 0;
    get_mouse_image_position(&x, &y, &buttons);
    if (buttons != 0)
    {
        xy_menu_link().SelectRowAtPosition(x, y);
        refresh_screen();
    }
    update_mouse_globals();
}

} // namespace

// Returns 0 when the key was taken and 1 when the caller should try it elsewhere. The refresh flag
// is set before the key is examined, so even an untaken key makes the next header wait for the
// stage and update the picture.
int xytable_key_move(int key)
{
    XyMenuState& state = xy_menu_state();
    state.headerRefresh = 1;
    XyMenuLink& link = xy_menu_link();
    switch (key)
    {
    case kCtrlB:
        // Left-hand keys raise x and right-hand keys lower it; downward keys raise y and upward
        // keys lower it. The control keys jog by 100, the letters l, r, d and u by 1000.
        xytable_jog(100, 0);
        break;
    case kCtrlF:
        xytable_jog(-100, 0);
        break;
    case kCtrlN:
        xytable_jog(0, 100);
        break;
    case kCtrlP:
        xytable_jog(0, -100);
        break;
    // The corner digits are single-axis steps of 1, not diagonals: 1 and 9 change y, 7 and 3
    // change x.
    case '1':
        xytable_jog(0, 1);
        break;
    case '9':
        xytable_jog(0, -1);
        break;
    case '7':
        xytable_jog(1, 0);
        break;
    case '3':
        xytable_jog(-1, 0);
        break;
    case '2':
    case keys::kDown:
        xytable_jog(0, 10);
        break;
    case '8':
    case keys::kUp:
        xytable_jog(0, -10);
        break;
    case '4':
    case keys::kLeft:
        xytable_jog(10, 0);
        break;
    case '6':
    case keys::kRight:
        xytable_jog(-10, 0);
        break;
    case 'l':
        xytable_jog(1000, 0);
        break;
    case 'r':
        xytable_jog(-1000, 0);
        break;
    case 'd':
        xytable_jog(0, 1000);
        break;
    case 'u':
        xytable_jog(0, -1000);
        break;
    case 'g':
    case 'G':
        // One function serves both keys: 1 goes to a location, 0 sets it.
        xytable_goto_or_set_location(1);
        break;
    case 'S':
        xytable_goto_or_set_location(0);
        break;
    case 'N':
        link.GotoPreviousType();
        break;
    case '[':
    // Taken without any action, so the brackets never reach RunCommandKey and only cause a
    // refresh.
    case ']':
        break;
    case 'j':
        link.MoveToNextView();
        break;
    case 'n':
        link.GotoNextView();
        break;
    case 'p':
        link.GotoPreviousView();
        break;
    default:
        return 1;
    }
    return 0;
}

void xytable_menu_header()
{
    ConsolePrintf("                  XY Table access menu   ///  Rev 1.5  ///\n\n");
    ConsolePrintf(
        "Movement: 'r l u d' x1000, <arrows> x100, '6 4 8 2' x10 Moves, '3 7 9 1' x1\n\n");
    ConsolePrintf("Commands: ex(it, S(et, g(oto dev/view, e(rror Handle, Q(disable, iI(nfo, "
                  "R(eset\n\n");
    ConsolePrintf("Homing:   h(ome, F3(Home X axis, F5(BlkSkp, F7(LimitSet, D(igital I/O\n\n");
    ConsolePrintf("Misc:     n(ext view, p(rev, o(inspect, .(clear, +, f(ocus, s(peeds, "
                  "B(oard_disp\n\n");
    XyMenuState& state = xy_menu_state();
    // The refresh waits for the stage, so it has to come before the positions are read; otherwise
    // the line below could show a table still moving. Clearing the flag lets later headers print
    // without a new picture until another key sets it.
    if (state.headerRefresh)
        xytable_menu_wait_refresh();
    state.headerRefresh = 0;
    int px = 0;
    int py = 0;
    xy_location(&px, &py);
    int lx = 0;
    int ly = 0;
    get_xytable_position(&lx, &ly);
    XyMenuLink& link = xy_menu_link();
    // CurrentView counts from 0, so view 0 of 12 shows as "1 of 12". The positions stay 0 if the
    // calls above do not fill them in.
    ConsolePrintf("Px %8d  Py%8d  Lx%8d  Ly%8d, L %x  View %2d of %d %s %s\n\n", px, py, lx, ly, 0,
                  link.CurrentView() + 1, link.ViewCount(), xy_2d_cal_active() ? "2D" : "",
                  link.CurrentTypeName().c_str());
}

// Waits for the stage before taking the picture, so that it shows the place the move ended. While
// an overlay clear is pending, the snap and the redrawn graphics are skipped and only the screen
// is refreshed. The result is that of the wait, not of the drawing.
int xytable_menu_wait_refresh()
{
    const int waited = wait_xytable();
    if (ip_overlay_clear_needed() <= 0)
    {
        ip_snap_update_2(2);
        redraw_graphics();
    }
    refresh_screen();
    return waited;
}

int xytable_menu_clear_and_refresh()
{
    clear_screen();
    show_centre_crosshair();
    return xytable_menu_wait_refresh();
}

// Each turn reads one key and offers it first to the movement keys, then to '#', then to
// RunCommandKey. For '4', xytable_key_move sets the refresh flag, jogs x by 10 and returns 0; the
// next turn's header then waits, takes a picture and prints the new position.
int xytable_menu()
{
    // Remembered so that the user screen is restored on leaving only if it was active on entry.
    // Every way out of the loop is a break, which keeps that step at the end in reach.
    const bool userScreen = user_screen_active();
    if (userScreen)
        user_screen_exit();
    // The result is not tested, so the menu opens even when the driver fails to start, and 'e' or
    // 'R' can still be tried from it.
    xy_init();
    wait_xytable();
    xytable_menu_clear_and_refresh();
    bool showHeader = true;
    for (;;)
    {
        // The coming wait for a key could otherwise leave buffered output unseen.
        std::fflush(stdout);
        FollowMouse();
        if (showHeader)
        {
            xytable_menu_header();
            ConsolePrintf("Cmd > ");
            showHeader = false;
        }
        if (check_stop_request() != 0)
            break;
        const int key = NextKey();
        // Tested before the level check because 'x' is not among the level 1 keys; the other order
        // would keep such a user from leaving with it.
        if (key < 0 || key == 'x' || key == keys::kEscape)
            break;
        // Set before the tests below, so each continue brings the header back; only RunCommandKey
        // can turn it off.
        showHeader = true;
        if (key == 0 || LevelOneRefuses(key))
            continue;
        // Line ends in pasted or scripted keys are passed over here, before xytable_key_move could
        // set the refresh flag, so they cost no wait or new picture.
        if (key == keys::kLineFeed || key == keys::kReturn)
            continue;
        if (xytable_key_move(key) == 0)
            continue;
        if (key == '#')
        {
            xy_menu_link().StepLightingSubMode();
            xy_menu_state().headerRefresh = 1;
            continue;
        }
        showHeader = RunCommandKey(key) == After::ShowHeader;
    }
    if (userScreen)
        user_screen_init();
    return 0;
}
