/*
 * Measures how steady the inspection of one component is by repeating it under small, known
 * shifts. The crawl clamps its parameters, saves the scan settings, then moves, inspects and
 * stores one converted sample per step. Afterwards it takes the shifts back, restores the
 * settings, and hands the sample table to the statistics and then to the plot. The table and its
 * count are shared with record_piv_sample, so either source can feed the plot, and a new crawl
 * starts the count from 0.
 */
#include "engine/inspection/legacy/engtests/CrawlTest.h"

#include "engine/board/legacy/geometry/PanelGeometry.h"
#include "engine/board/legacy/library/DeviceTypeAccessors.h"
#include "engine/board/legacy/model/BoardModel.h"
#include "engine/frame/legacy/OlderFiles.h"
#include "engine/frame/legacy/OlderLog.h"
#include "engine/frame/legacy/OlderRequestChecks.h"
#include "engine/frame/legacy/OperatorScreen.h"
#include "engine/frame/log/Console.h"
#include "engine/frame/utilities/SystemUtilities.h"
#include "engine/image/display/DisplayApi.h"
#include "engine/image/display/GraphicsList.h"
#include "engine/image/display/ScreenText.h"
#include "engine/image/legacy/screen/ScreenDrawing.h"
#include "engine/inspection/legacy/board/ScanContext.h"
#include "engine/inspection/legacy/board/links/ViewRoadLink.h"
#include "engine/inspection/legacy/navigation/ViewNavigation.h"
#include "engine/inspection/legacy/split/LargeComponent.h"
#include "engine/inspection/legacy/views/ViewProcessing.h"
#include "engine/machineio/legacy/XyCompat.h"
#include "engine/paste/calibration/Scales.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace
{

// Pi / 18000. The largest angle step, 30, is 0.3 degrees or about 0.00524 radians.
constexpr double kRadiansPerHundredthDegree = 0.00017453292519943296;
constexpr const char* kCrawlFile = "multi_test.txt";

std::array<CrawlSample, kCrawlMaxSamples> theSamples{};
// Entries below this count are the ones the plot and the statistics read; later entries may hold
// values of an earlier run.
int theSampleCount = 0;
int theTestMode = 0;

// The date and time of the engine's clock, as the result files carry them.
std::string Now()
{
    return CurrentDateText("/") + " " + CurrentTimeText(":", false);
}

// The component's presence and its top, bottom and horizontal offsets in
// microns (the results are hundredths of a pixel).
CrawlSample Converted(const CurrentComponent& c)
{
    const AlgResults& r = c.results;
    // At 0 and 180 the first two offsets use the X scale and the third the Y scale; at 90 and 270
    // the scales change places.
    const bool across = c.orientation % 180 == 0;
    auto along = [across](int value)
    {
        // The cast cuts towards zero, so a converted value of 1299 gives 12 microns.
        return static_cast<int>((across ? pixels_to_microns_x(value) : pixels_to_microns_y(value)) /
                                100);
    };
    auto over = [across](int value)
    {
        return static_cast<int>((across ? pixels_to_microns_y(value) : pixels_to_microns_x(value)) /
                                100);
    };
    CrawlSample s;
    // Presence is a score and not a distance, so it is copied without scaling.
    s.values[0] = r[kResultPresence];
    s.values[1] = along(r[1]);
    s.values[2] = along(r[2]);
    s.values[3] = over(r[3]);
    return s;
}

// The last column is the integer average of the four values: 10, 20, 30 and 41 add up to 101 and
// print 25.
void PrintRow(const char* label, const int* values)
{
    std::string line = label;
    int sum = 0;
    char cell[16];
    for (int k = 0; k < 4; ++k)
    {
        std::snprintf(cell, sizeof cell, "%4d ", values[k]);
        line += cell;
        sum += values[k];
    }
    std::snprintf(cell, sizeof cell, "%4d \n", sum / 4);
    ConsolePrintf("%s%s", line.c_str(), cell);
}

// The view the component is in moved by (dx, dy), or every view of the
// board for a large component.
void MoveViews(bool all, int view, int dx, int dy)
{
    // With all set the loop covers 0 to c_view - 1, otherwise just the one view. The range test
    // inside matters for the single view, which may lie outside the table.
    for (int v = all ? 0 : view; v < (all ? c_view : view + 1); ++v)
        if (v >= 0 && v < c_view)
        {
            view_table[v].x += dx;
            view_table[v].y += dy;
        }
}

void PrintStep(const CrawlParams& p, const CurrentComponent& c, int d)
{
    // A box, view or origin step in X selects the X layout. Growth or body steps in X alone still
    // print the Y layout.
    if (p.rx != 0 || p.vx != 0 || p.fx != 0)
        ConsolePrintf("%5d %5d LX=%3d, RX=%3d B%3d, D%3d", d * p.vx, d * p.fx, c.x1, c.x2, d * p.bx,
                      d * p.deltaX);
    else
        ConsolePrintf(" %3d %3d LY=%3d, RX=%3d B%3d, (%4d) ", d * p.vy, d * p.fy, c.y1, c.y2,
                      d * p.by, c.y2 - c.y1);
}

} // namespace

// Pulls out-of-range values to the nearest limit, so fx = 1500 becomes 1000 and snaps = 0 becomes
// 1. The fields single and testMode pass through unchanged.
CrawlParams crawl_params_in_limits(CrawlParams p, bool developer)
{
    p.fx = std::clamp(p.fx, 0, 1000);
    p.fy = std::clamp(p.fy, 0, 1000);
    for (int* v : {&p.rx, &p.ry, &p.vx, &p.vy, &p.deltaX, &p.deltaY, &p.bx, &p.by})
        *v = std::clamp(*v, 0, 20);
    p.printLevel = std::clamp(p.printLevel, 0, 2);
    // This limit keeps the crawl's sample index inside theSamples.
    p.count = std::clamp(p.count, 0, kCrawlMaxSamples);
    p.viewOffsetFlags = developer ? std::clamp(p.viewOffsetFlags, 0, 100) : 0;
    p.jump = std::clamp(p.jump, 0, 1);
    p.snaps = std::clamp(p.snaps, 1, 10);
    // -1 lies within the allowed range, so it has to be caught before the clamp.
    p.angleStep = p.angleStep == -1 ? 0 : std::clamp(p.angleStep, -30, 30);
    return p;
}

int get_repeatability_test_mode()
{
    return theTestMode;
}

int crawl_sample_count()
{
    return theSampleCount;
}

const CrawlSample* crawl_samples()
{
    return theSamples.data();
}

void record_piv_sample(int n)
{
    if (n < 0 || n >= kCrawlMaxSamples)
    {
        log_printf("record_piv_sample: sample %d beyond the %d kept", n, kCrawlMaxSamples);
        return;
    }
    const CrawlSample converted = Converted(scan_context().road.component);
    CrawlSample& s = theSamples[static_cast<std::size_t>(n)];
    // Starts at 1, so the presence already stored for this sample stays.
    for (int k = 1; k < 4; ++k)
        s.values[k] = converted.values[k];
    theSampleCount = n;
}

// Value k of sample i is read at i * stride + k, so stride must be at least 4 for samples not to
// overlap. Samples 10 and 14 give mean 12, sigma sqrt(148 - 144) = 2 and span 4. With a count of 0
// or less nothing is read and zeros are printed.
CrawlStatistics repeatability_statistics(const int* samples, int stride, int count)
{
    CrawlStatistics st;
    for (int k = 0; k < 4 && count > 0; ++k)
    {
        double sum = 0.0, squares = 0.0;
        int low = samples[k], high = samples[k];
        for (int i = 0; i < count; ++i)
        {
            const int v = samples[i * stride + k];
            sum += v;
            squares += static_cast<double>(v) * v;
            low = std::min(low, v);
            high = std::max(high, v);
        }
        const double mean = sum / count;
        st.mean[k] = static_cast<int>(mean);
        // Rounding can leave the difference slightly below zero when the values are all alike; the
        // max keeps the square root defined.
        st.sigma[k] = static_cast<int>(std::sqrt(std::max(0.0, squares / count - mean * mean)));
        st.minimum[k] = low;
        st.maximum[k] = high;
        st.span[k] = high - low;
    }
    ConsolePrintf("\nUnits are in Microns\n");
    PrintRow("Means: ", st.mean);
    PrintRow("Vars:  ", st.sigma);
    PrintRow("Spans: ", st.span);
    return st;
}

void plot_series(const int* values, int count, int labelIndex, int x, int y, const char* label,
                 int colour)
{
    count = std::clamp(count, 0, kCrawlPlotMostPoints);
    display_set_colour(colour);
    (void)labelIndex;
    dsp_str(label, std::max(0, x - 48), y);
    // The range search below dereferences its results, so an empty series ends here with only its
    // label drawn.
    if (count == 0)
        return;
    const auto range = std::minmax_element(values, values + count);
    const int low = *range.first;
    // The range gets a quarter of headroom and at least 200 units. A range of 400 gives scale 500
    // and a highest point 120 pixels from the base; a range of 40 gives scale 200 and just 30
    // pixels, so small noise stays small.
    const int scale = std::max((*range.second - low) * 5 / 4, 200);
    constexpr int kBand = 150;
    // Widened before the multiplication so that a large difference times kBand does not overflow
    // int.
    auto at = [&](int i)
    { return y - static_cast<int>(static_cast<long long>(values[i] - low) * kBand / scale); };
    // Points stand two pixels apart. A single sample has no line to draw.
    for (int i = 1; i < count; ++i)
        display_line(x + 2 * (i - 1), at(i - 1), x + 2 * i, at(i));
}

void plot_repeatability_results()
{
    const std::string& type = scan_context().road.component.type;
    // Types starting with 'p' show all four series, the others just the bottom and horizontal
    // offsets.
    const bool paste = !type.empty() && type[0] == 'p';
    struct Series
    {
        int value;
        const char* label;
        int base;
    };
    const std::vector<Series> series = paste
                                           ? std::vector<Series>{{0, "Pres", 70},
                                                                 {1, "Top ", 230},
                                                                 {2, "Bot ", 390},
                                                                 {3, "Hor ", 550}}
                                           : std::vector<Series>{{2, "Bot ", 70}, {3, "Hor ", 390}};
    // Opened for appending, so runs add up in the file. If it cannot be opened, the plot and the
    // console output still go ahead.
    std::FILE* file = open_older_file(kCrawlFile, "a");
    for (std::size_t s = 0; s < series.size(); ++s)
    {
        std::vector<int> values;
        for (int i = 0; i < theSampleCount; ++i)
            values.push_back(theSamples[static_cast<std::size_t>(i)].values[series[s].value]);
        plot_series(values.data(), static_cast<int>(values.size()), static_cast<int>(s), 120,
                    series[s].base, series[s].label, static_cast<int>(s) + 2);
        // The first 14 values on the console, all of them in the file.
        std::string shown = series[s].label;
        if (file)
            std::fprintf(file, "\n%s", series[s].label);
        for (std::size_t i = 0; i < values.size(); ++i)
        {
            char cell[16];
            std::snprintf(cell, sizeof cell, "%4d ", values[i]);
            if (i < 14)
                shown += cell;
            if (file)
                std::fputs(cell, file);
        }
        ConsolePrintf("\n%s", shown.c_str());
    }
    ConsolePrintf("\n");
    if (file)
    {
        std::fputc('\n', file);
        std::fclose(file);
    }
    refresh_screen();
}

int single_component_repeatability_test(const CrawlParams& params)
{
    // The clamped copy is used from here on; the loop's array index and the snap count rely on it.
    const CrawlParams p = crawl_params_in_limits(params, is_developer_level());
    ConsolePrintf("Single Component Crawl test Rev 3.3\n");
    ScanContext& ctx = scan_context();
    CurrentComponent& c = ctx.road.component;
    const std::string name = c.name;
    // An underscore in the name marks a large component: its views move instead of its box, and
    // all views of the board move together.
    const bool large = name.find('_') != std::string::npos;
    if (std::FILE* file = open_older_file(kCrawlFile, "a"))
    {
        std::fprintf(file, "\n\n%s: %s Fx,y = %3d %3d, Rxy= %3d %3d, Vxy= %3d %3d\n", Now().c_str(),
                     name.c_str(), p.fx, p.fy, p.rx, p.ry, p.vx, p.vy);
        std::fprintf(file, "Count= %2d, Jump= %d, Snaps= %d, Single= %d\n", p.count, p.jump,
                     p.snaps, p.single);
        std::fprintf(file, "Delta_x = %3d Delta_y = %3d\n", p.deltaX, p.deltaY);
        std::fclose(file);
    }
    ConsolePrintf("\nStarting Single Component Repeatability test 1.08\n");
    if (p.printLevel > 1)
        clear_screen();
    const int savedFast = ctx.scan.fast;
    const int savedCmd = ctx.scan.cmdType;
    const int savedSnaps = ctx.scan.multiSnap;
    ctx.scan.fast = 2; // display off
    theTestMode = p.testMode;
    const int view = c.view;
    if (p.jump != 0 && c_view > 0)
    {
        // Visits the preceding view, wrapping round (view 0 of 5 goes to 4), and returns, so the
        // first sample follows a real table move. The wait must finish before the move back is
        // sent.
        move_to_view((view + c_view - 1) % c_view, -1);
        wait_xytable();
        move_to_view(view, -1);
        view_road_link().SleepMicroseconds(50000);
        wait_xytable();
    }
    // The box is both moved and grown, so it is restored from this copy; the origin, views and
    // type are restored by stepping back.
    const int box[4] = {c.x1, c.y1, c.x2, c.y2};
    int steps = 0;
    theSampleCount = 0;
    for (int d = 0; d < p.count; ++d)
    {
        // Checked before anything moves, so steps counts the shifts really made and the undo
        // matches them.
        if (check_stop_request() != 0)
            break;
        shift_panel_origin(p.fx, p.fy);
        // The rotation is computed from d and not added up: the first sample has none, and d = 4
        // with a step of 5 gives 0.2 degrees.
        if (p.angleStep != 0)
            set_panel_rotation_raw(d * p.angleStep * kRadiansPerHundredthDegree);
        MoveViews(large, view, p.vx, p.vy);
        if (!large)
        {
            // The box shifts by rx and grows by deltaX on both sides: 100 to 140 with rx = 2 and
            // deltaX = 1 becomes 101 to 143.
            c.x1 += p.rx - p.deltaX;
            c.x2 += p.rx + p.deltaX;
            c.y1 += p.ry - p.deltaY;
            c.y2 += p.ry + p.deltaY;
            adjust_cur_dev_body(p.bx, p.by);
            adjust_cur_dev_search(p.deltaX, p.deltaY);
            if (p.snaps > 2)
                move_to_view(view, -1);
        }
        ++steps;
        ctx.scan.cmdType = 9;
        ctx.scan.multiSnap = p.snaps;
        if (p.printLevel >= 1)
            PrintStep(p, c, d);
        if (large && p.single == 0)
            inspect_large_component(0);
        else
            inspect_box();
        const CrawlSample s = Converted(c);
        if (p.printLevel >= 1)
            ConsolePrintf("%8s %4d %5d %5d %5d %5d\n", name.c_str(), d, s.values[0], s.values[1],
                          s.values[2], s.values[3]);
        theSamples[static_cast<std::size_t>(d)] = s;
        // Raised after the sample is stored, so a stopped run reports completed samples only.
        theSampleCount = d + 1;
    }
    // Every step undone but the rotation.
    shift_panel_origin(-p.fx * steps, -p.fy * steps);
    // The same number of steps is taken back in one move, which restores the view positions
    // exactly because they are whole numbers.
    MoveViews(large, view, -p.vx * steps, -p.vy * steps);
    if (!large)
    {
        c.x1 = box[0];
        c.y1 = box[1];
        c.x2 = box[2];
        c.y2 = box[3];
        adjust_cur_dev_body(-p.bx * steps, -p.by * steps);
        adjust_cur_dev_search(-p.deltaX * steps, -p.deltaY * steps);
    }
    ctx.scan.cmdType = savedCmd;
    ctx.scan.multiSnap = savedSnaps;
    ctx.scan.fast = savedFast;
    theTestMode = 0;
    // A CrawlSample is four ints in a row, hence the stride of 4. A run with no samples passes 0
    // and prints zeros.
    repeatability_statistics(&theSamples[0].values[0], 4, theSampleCount);
    plot_repeatability_results();
    save_graphics_journal();
    return 0;
}
