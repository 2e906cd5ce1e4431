// The timing programs of the stage tests: the square movement test, the
// multi-panel move timing and the motion plot.

#include "engine/frame/legacy/OlderRequestChecks.h"
#include "engine/frame/legacy/OperatorScreen.h"
#include "engine/frame/legacy/TimingUtilities.h"
#include "engine/frame/log/Console.h"
#include "engine/frame/log/ConsoleInput.h"
#include "engine/image/display/DisplayApi.h"
#include "engine/image/display/GraphicsList.h"
#include "engine/image/display/ScreenText.h"
#include "engine/image/legacy/OlderConsoleTools.h"
#include "engine/image/legacy/analysis/Graphs.h"
#include "engine/image/legacy/screen/FrameStoreBridge.h"
#include "engine/image/legacy/screen/ScreenDrawing.h"
#include "engine/machineio/legacy/XyCompat.h"
#include "engine/machineio/legacy/XyTable.h"
#include "engine/machineio/legacy/XyTableMenu.h"
#include "engine/machineio/legacy/XyTestPrograms.h"
#include "engine/machineio/links/StageServicesLink.h"

#include <array>
#include <cstdlib>

namespace
{

// The prompts write into these fields, so the next run offers the last answers, already cut to
// their bounds.
struct SquareDefaults
{
    int lengthX = 1000;
    int lengthY = 1000;
    int iterations = 4;
    int snaps = 1;
    int waitMs = 20;
};

struct PanelDefaults
{
    int moveXmm = 42;
    int moveYmm = 43;
    int movesX = 3;
    int movesY = 4;
    int snapMs = 150;
    int runs = 10;
    int landMm = 150;
    int moveCounter = 0;
};

SquareDefaults square;
PanelDefaults panel;

// Bounds of the typed answers: a table's travel and a test of hours.
constexpr int kLongestThou = 80000;
constexpr int kLongestMm = 2000;
constexpr int kMostRounds = 1000;
constexpr int kLongestWaitMs = 10000;

// The cut values go back into the defaults, so the next round of prompts shows them. With these
// bounds the products stay within an int: 99 rows of 2000 mm make 198000000 microns.
void BoundPanelAnswers()
{
    panel.moveXmm = xy_test_bounded(panel.moveXmm, -kLongestMm, kLongestMm, "move");
    panel.moveYmm = xy_test_bounded(panel.moveYmm, -kLongestMm, kLongestMm, "move");
    panel.movesX = xy_test_bounded(panel.movesX, 0, 100, "moves");
    panel.movesY = xy_test_bounded(panel.movesY, 0, 100, "moves");
    panel.snapMs = xy_test_bounded(panel.snapMs, 0, kLongestWaitMs, "snap time");
    panel.runs = xy_test_bounded(panel.runs, 0, kMostRounds, "runs");
    panel.landMm = xy_test_bounded(panel.landMm, -kLongestMm, kLongestMm, "land");
}

constexpr int kPlotSamples = 300;
using Series = std::array<int, kPlotSamples>;

// The samples of one axis. stopSample stays -1 until the axis is seen at rest, and largestAt is
// the index where the absolute error peaked.
struct AxisPlot
{
    Series position{};
    Series reference{};
    Series error{};
    int stopSample = -1;
    int largestError = 0;
    int largestAt = 0;
};

// Reads the key waiting, if any: 'q' ends the test, 's' asks for speeds.
bool SquareKeyEnds()
{
    ConsoleInput& input = console_input();
    if (!input.KeyWaiting())
        return false;
    const int key = input.ReadKey();
    if (key == 's')
        xytable_prompt_speeds();
    return key == 'q';
}

void DrawAxis(AxisPlot& axis, int count, int column, const char* format, int textX)
{
    if (axis.largestError <= 10)
        return;
    // The largest error is above 10 here, so this only picks its sign: a peak of -40 turns all
    // three curves over and is drawn as 40.
    if (axis.error[static_cast<std::size_t>(axis.largestAt)] < -2)
        motion_plot_invert(axis.position.data(), axis.reference.data(), axis.error.data(), count,
                           axis.largestAt);
    draw_line_graph(axis.reference.data(), count, column, 10, 250, 1, 4);
    draw_line_graph(axis.position.data(), count, column, 10, 250, 1, 2);
    draw_line_graph(axis.error.data(), count, column, 260, 510, 1, 1);
    if (axis.stopSample >= 0)
    {
        display_set_colour(255);
        display_line(axis.stopSample + column, 400, axis.stopSample + column, 510);
        display_line(axis.stopSample + column, 10, axis.stopSample + column, 100);
    }
    // Runs from the second to the last but one sample, divided by 1000: 200 and 42200 give 42. The
    // test on count keeps the index count - 2 from falling below 1.
    const int travel =
        count > 2 ? (axis.position[static_cast<std::size_t>(count - 2)] - axis.position[1]) / 1000
                  : 0;
    char text[96];
    std::snprintf(text, sizeof text, format, travel, axis.largestError, axis.stopSample);
    dsp_str(text, textX, 230);
}

// A driver without the motion bits (-1) is not moving.
bool MotionRunning()
{
    const int bits = xy_is_moving();
    // Bit 1 stands for X and bit 2 for Y. Since -1 has both bits set, the sign has to be tested
    // too.
    return bits > 0 && (bits & 3) != 0;
}

} // namespace

// The snaps come after the wait for the table and the settling time, while the erase lies between
// the jog and the wait. A leg of 0, 0 skips the jog but still waits and snaps.
void square_test_leg(int dx, int dy, int wait_ms, int snaps)
{
    timestamp_event("before shift xytable %d", dx + dy);
    if (dx != 0 || dy != 0)
        xytable_jog(dx, dy);
    timestamp_event("before q_clear", 0);
    erase_graphics();
    timestamp_event("before wait_xytable", 0);
    wait_xytable();
    timestamp_event("After  wait_xytable", 0);
    if (wait_ms > 0)
        stage_services_link().SleepMicroseconds(wait_ms * 1000LL);
    timestamp_event("After gem_aware_ti_usleep %d", wait_ms * 1000);
    for (int i = 0; i < snaps; ++i)
        ip_snap_update(1);
    timestamp_event("After %d snaps", snaps);
}

void square_test()
{
    ConsolePrintf("XY Table Square movement test  Rev 1.2\n\n");
    prompt_int("\nType X Move Length (in thou) [%d] : ", &square.lengthX);
    prompt_int("\nType Y Move Length (in thou) [%d] : ", &square.lengthY);
    prompt_two_ints("\nType Number of Iter's [%d], Snaps [%2d] : ", &square.iterations,
                    &square.snaps);
    prompt_int("\nType Number of msec to wait:      [%2d] : ", &square.waitMs);
    square.lengthX = xy_test_bounded(square.lengthX, -kLongestThou, kLongestThou, "length");
    square.lengthY = xy_test_bounded(square.lengthY, -kLongestThou, kLongestThou, "length");
    square.iterations = xy_test_bounded(square.iterations, 0, kMostRounds, "iterations");
    square.snaps = xy_test_bounded(square.snaps, 0, kMostRounds, "snaps");
    square.waitMs = xy_test_bounded(square.waitMs, 0, kLongestWaitMs, "wait");
    ConsolePrintf("\nType 'q' to quit, 's' to set speed\n\n");
    const long start = current_time();
    int squares = 0;
    while (squares < square.iterations)
    {
        // The four legs cancel out, so a square ends where it began. The keys are looked at only
        // after the fourth leg, so 'q' does not leave a square half done.
        square_test_leg(square.lengthX, 0, square.waitMs, square.snaps);
        square_test_leg(0, square.lengthY, square.waitMs, square.snaps);
        square_test_leg(-square.lengthX, 0, square.waitMs, square.snaps);
        square_test_leg(0, -square.lengthY, square.waitMs, square.snaps);
        ++squares;
        ConsolePrintf("\r%4d\n", squares);
        if (SquareKeyEnds())
            break;
    }
    long seconds = current_time() - start;
    // A run shorter than one second would otherwise divide by 0 below.
    seconds = seconds == 0 ? 1 : seconds;
    // The lengths are thousandths of an inch and a square runs each of them twice: 4 squares of
    // 1000 by 1000 give 2 * 4 * 2000 / 1000 = 16 inches.
    const long long inches = 2LL * squares * (square.lengthX + square.lengthY) / 1000;
    ConsolePrintf("\n\n%d Moves (%lld inches) in %ld Seconds (%lld mI/Sec)\n", 4 * squares, inches,
                  seconds, inches * 60000 / seconds);
    ConsolePrintf("\n");
    console_getch();
}

// Besides its travel a move costs the fixed 0.1 s and the snap time, so the default of 150 ms
// makes at least 250 ms.
int panel_timing_move(int dx, int dy, int ms)
{
    delta_xytable(dx, dy);
    stage_services_link().SleepSeconds(0.1);
    const int waited = wait_xytable();
    stage_services_link().SleepMicroseconds(ms * 1000LL);
    ++panel.moveCounter;
    return waited;
}

// Walks each board in pairs of rows: out along X, one step in Y and back. The default 3 by 4 board
// takes 6 moves for the first pair, 5 for the second and 1 to the next board, 12 in all.
void panel_timing_board(int nx, int ny, int dx, int dy, int snap_ms, int runs, int land)
{
    panel.moveCounter = 0;
    // Carries both the direction and the factor from mm to microns, since land arrives in mm while
    // dx and dy are already in microns.
    int sign = 1000;
    for (int board = 0; board < runs; ++board)
    {
        for (int j = 0; j < ny; j += 2)
        {
            for (int i = 0; i < nx - 1; ++i)
                panel_timing_move(dx, 0, snap_ms);
            panel_timing_move(0, dy, snap_ms);
            for (int i = 0; i < nx - 1; ++i)
                panel_timing_move(-dx, 0, snap_ms);
            if (j < ny - 2)
                panel_timing_move(0, dy, snap_ms);
        }
        // With an even ny the rows added up to (ny - 1) * dy, which this move takes back while it
        // crosses the land. The sign then flips, so the boards alternate between two places.
        panel_timing_move(land * sign, (1 - ny) * dy, snap_ms);
        ConsolePrintf("Board %d Inspected\n", board);
        sign = -sign;
    }
}

void panel_timing_test()
{
    ConsolePrintf("Multi panel Move Timing System\n");
    for (;;)
    {
        prompt_two_ints("\nType X move in MM     [%2d], Y Move in MM [%2d] : ", &panel.moveXmm,
                        &panel.moveYmm);
        prompt_two_ints("\nType No Of Moves in X [%1d], in Y [%1d] ", &panel.movesX, &panel.movesY);
        prompt_two_ints("\nType Snap Time (msec) [%3d], Number of Runs [%d] : ", &panel.snapMs,
                        &panel.runs);
        prompt_int("\nType land Distance    [%3d] : ", &panel.landMm);
        BoundPanelAnswers();
        ConsolePrintf("\nStarting\n");
        // Answering 1 for the moves in X is the operator's way out of the loop, as 0 keeps the
        // default; a stop request ends it too.
        if (panel.movesX < 2 || check_stop_request() != 0)
            return;
        const long start = clock_centiseconds();
        panel_timing_board(panel.movesX, panel.movesY, panel.moveXmm * 1000, panel.moveYmm * 1000,
                           panel.snapMs, panel.runs, panel.landMm);
        ConsolePrintf("\n%d Moves, %d Boards in %ld Seconds\n", panel.moveCounter, panel.runs,
                      clock_centiseconds() - start);
        // Without a key source the prompts keep their defaults: one round.
        if (!console_input().HasKeySource())
            return;
    }
}

// Negating all three keeps the relation between position, reference and error intact.
void motion_plot_invert(int* position, int* reference, int* error, int count, int /*index*/)
{
    for (int i = 0; i < count; ++i)
    {
        position[i] = -position[i];
        reference[i] = -reference[i];
        error[i] = -error[i];
    }
}

// Only watches: the move has to be under way when this is called. It samples until both axes have
// settled or the series are full, then draws.
int motion_plot(int plot_x, int plot_y)
{
    elapsed_centiseconds();
    clear_xy_moved_flag();
    int x = 0;
    int y = 0;
    if (xy_trace_position(&x, &y) != 0)
    {
        // No driver traces its positions: nothing to plot. The move it
        // would have watched is waited out, unless a stop or kill comes.
        ConsolePrintf("\nMotion plot: no samples\n");
        while (MotionRunning() && check_stop_request() == 0)
            stage_services_link().SleepMicroseconds(10000);
        return 0;
    }
    // Asked once, these two answers decide for the whole run how a missing series is derived. With
    // neither source both series stay 0, and no axis passes the error limit in DrawAxis.
    const bool withReference = xy_reference_position(&x, &y) == 0;
    const bool withError = xy_trace_error(&x, &y) == 0;
    AxisPlot ax;
    AxisPlot ay;
    int count = 0;
    for (int i = 0; i < kPlotSamples; ++i)
    {
        const auto at = static_cast<std::size_t>(i);
        if (withReference)
            xy_reference_position(&ax.reference[at], &ay.reference[at]);
        xy_trace_position(&ax.position[at], &ay.position[at]);
        // The first 11 samples are not tested, so a move that is slow to report its start is not
        // taken for a finished one.
        if (i > 10)
        {
            const int moving = xy_is_moving();
            // A driver that answers -1 has both bits set and does not count as stopped, so all 300
            // samples are taken.
            if (ax.stopSample < 0 && (moving & 1) == 0)
                ax.stopSample = i;
            if (ay.stopSample < 0 && (moving & 2) == 0)
                ay.stopSample = i;
        }
        if (withError)
        {
            xy_trace_error(&ax.error[at], &ay.error[at]);
            // Without a reference of its own the driver's error gives one: position 1000 with
            // error 20 makes the reference 980.
            if (!withReference)
            {
                ax.reference[at] = ax.position[at] - ax.error[at];
                ay.reference[at] = ay.position[at] - ay.error[at];
            }
        }
        else if (withReference)
        {
            ax.error[at] = ax.reference[at] - ax.position[at];
            ay.error[at] = ay.reference[at] - ay.position[at];
        }
        for (AxisPlot* axis : {&ax, &ay})
            if (std::abs(axis->error[at]) > axis->largestError)
            {
                axis->largestError = std::abs(axis->error[at]);
                axis->largestAt = i;
            }
        count = i + 1;
        // Goes on for 51 samples after the later stop, which records the settling: stops at 120
        // and 140 end the loop at i = 191, with count 192.
        if (ax.stopSample >= 0 && ay.stopSample >= 0 && i > ax.stopSample + 50 &&
            i > ay.stopSample + 50)
            break;
    }
    clear_display();
    // Positions and references become distances from their own first sample; the errors are
    // differences already and stay as they are. Sample 0 is the base, so the loop ends at 1.
    for (AxisPlot* axis : {&ax, &ay})
        for (int i = count - 1; i >= 1; --i)
        {
            axis->position[static_cast<std::size_t>(i)] -= axis->position[0];
            axis->reference[static_cast<std::size_t>(i)] -= axis->reference[0];
        }
    if (plot_x)
        DrawAxis(ax, count, 20, "X Axis Move %4d MErr= %4d, T=%4d", 50);
    // The X graph takes at most columns 20 to 319, which leaves the Y graph at 350 clear of it.
    if (plot_y)
        DrawAxis(ay, count, 350, "Y Axis Move %4d MaxErr= %4d, T=%4d", 410);
    display_set_text_size(1, 1);
    display_set_colour(4);
    dsp_str("Position = Green,  Reference = yellow, Error = Red", 100, 480);
    return count;
}

void xy_test_programs_reset()
{
    square = SquareDefaults{};
    panel = PanelDefaults{};
    xy_cut_tests_reset();
}
