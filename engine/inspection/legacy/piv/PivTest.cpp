/*
 * Measures how a component's reported position and presence change with its place in the image,
 * and writes the deviations as lines that the records file reader takes. A script names the result
 * file and the components; for each, the view and box tables are shifted from saved positions so
 * that the component visits the places of a grid, and each visit is compared with a reference
 * taken in the middle. The shared test state carries the saved positions and the totals, so one
 * test runs at a time and the tables must be put back after each.
 */
#include "engine/inspection/legacy/piv/PivTest.h"

#include "engine/board/legacy/model/BoardModel.h"
#include "engine/frame/legacy/OlderFiles.h"
#include "engine/frame/legacy/OlderLog.h"
#include "engine/frame/legacy/OlderRequestChecks.h"
#include "engine/frame/log/Console.h"
#include "engine/frame/log/ConsoleInput.h"
#include "engine/frame/utilities/SystemUtilities.h"
#include "engine/image/display/ImagePlanes.h"
#include "engine/inspection/legacy/board/ScanContext.h"
#include "engine/inspection/legacy/board/links/ViewRoadLink.h"
#include "engine/inspection/legacy/images/ComponentImages.h"
#include "engine/inspection/legacy/navigation/DeviceNavigation.h"
#include "engine/inspection/legacy/piv/PivRecords.h"
#include "engine/inspection/legacy/views/ViewLighting.h"
#include "engine/inspection/legacy/views/ViewProcessing.h"
#include "engine/machineio/legacy/XyCompat.h"
#include "engine/paste/calibration/Scales.h"
#include "engine/results/legacy/views/PositionInView.h"
#include "platform/paths/Paths.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <vector>

namespace
{

PivTestState thePivTest;

CurrentComponent& Component()
{
    return scan_context().road.component;
}

bool Stopping()
{
    // Once set, the exit count stays set and the stop request is no longer polled, so later loops
    // that ask here end as well.
    ScanFlags& scan = scan_context().scan;
    if (scan.exitCount == 0 && check_stop_request() != 0)
        scan.exitCount = 1;
    return scan.exitCount != 0;
}

// The date and time of the engine's clock, as the result files carry them.
std::string Now()
{
    return CurrentDateText("/") + " " + CurrentTimeText(":", false);
}

std::string Format(const char* format, auto... values)
{
    char text[512];
    std::snprintf(text, sizeof text, format, values...);
    return text;
}

// A grid place measured: the box centre and the deviations from the centre.
struct PivPoint
{
    int boxX = 0, boxY = 0;
    // Deviations of x and y in microns and of presence, in that order, as WriteTable picks them by
    // index.
    int values[3] = {};
};

void WriteTable(std::FILE* file, const char* label, int value,
                const std::vector<std::vector<PivPoint>>& grid, const std::vector<int>& lineY)
{
    for (std::size_t i = 0; i < grid.size(); ++i)
    {
        std::fprintf(file, "%s %3d ", label, lineY[i]);
        for (const PivPoint& p : grid[i])
            std::fprintf(file, "%4d ", p.values[value]);
        std::fputc('\n', file);
    }
    std::fputc('\n', file);
}

// The result file a 'd' or 'f' line names: a plain file name inside data/;
// nothing (logged) for any other name.
bool ResultFile(const char* line, std::string* path)
{
    // *path changes only when a plain name was read, so a refused line leaves the previous result
    // file in use.
    char name[kPivScriptLineRoom] = {};
    if (std::sscanf(line, "%*s %80s", name) != 1)
        return false;
    if (!kyv::paths::IsSafeName(name))
    {
        log_printf("piv test: refused the result file <%s>: not a plain file name", name);
        return false;
    }
    *path = std::string("data/") + name;
    return true;
}

void RemoveResultFile(const std::string& path)
{
    std::error_code ignored;
    std::filesystem::remove(kyv::paths::ToNative(path), ignored);
}

} // namespace

PivTestState& piv_test_state()
{
    return thePivTest;
}

// count places have count - 1 gaps, and 100 microns of the range are left unused: a range of 8100
// with 9 places gives 8000 / 8 = 1000.
int piv_grid_step(int range, int count)
{
    // A single column or row has no step: it stays on the centre.
    return count < 2 ? 0 : piv_held_to_int((static_cast<double>(range) - 100) / (count - 1));
}

// Takes the view and row of the current component, so a component must have been gone to first. An
// index outside its table is saved as -1, which makes piv_shift do nothing.
void piv_save_positions()
{
    PivTestState& s = thePivTest;
    const CurrentComponent& c = Component();
    s.savedView = c.view >= 0 && c.view < c_view ? c.view : -1;
    s.savedRow = c.row >= 0 && c.row < c_row ? c.row : -1;
    if (s.savedView >= 0)
    {
        s.savedViewX = view_table[s.savedView].x;
        s.savedViewY = view_table[s.savedView].y;
    }
    if (s.savedRow >= 0)
        std::copy(std::begin(row_table[s.savedRow].box), std::end(row_table[s.savedRow].box),
                  std::begin(s.savedBox));
}

// Shifts count from the saved positions and not from the last shift, so calls do not add up and
// piv_shift(0, 0) restores the tables.
void piv_shift(int dx, int dy)
{
    const PivTestState& s = thePivTest;
    if (s.savedView < 0 || s.savedRow < 0)
        return;
    // The table goes the other way: the component keeps its board place and
    // moves in the image.
    auto moved = [](int from, double by) { return piv_held_to_int(from + by); };
    // Only x changes sign: with dx = 300 and dy = 200 a view at (10000, 5000) goes to (9700,
    // 5200), and a box edge at x = 1000 goes to 1300.
    view_table[s.savedView].x = moved(s.savedViewX, -static_cast<double>(dx));
    view_table[s.savedView].y = moved(s.savedViewY, dy);
    int32_t* box = row_table[s.savedRow].box;
    box[0] = moved(s.savedBox[0], dx);
    box[2] = moved(s.savedBox[2], dx);
    box[1] = moved(s.savedBox[1], dy);
    box[3] = moved(s.savedBox[3], dy);
}

int piv_goto_and_inspect(const std::string& name)
{
    if (goto_device(name, 1) < 0)
    {
        log_printf("piv test: no component %s", name.c_str());
        return -1;
    }
    const CurrentComponent& c = Component();
    if (c.x1 < 0 || c.y1 < 0 || c.x2 >= XS || c.y2 >= YS)
    {
        log_printf("piv test: %s lies outside the image (%d %d %d %d)", name.c_str(), c.x1, c.y1,
                   c.x2, c.y2);
        return -1;
    }
    // The image is taken only after the table wait and a further 100 ms, so the order of these
    // lines must stay.
    view_road_link().SleepMicroseconds(20000);
    wait_xytable();
    view_road_link().SleepMicroseconds(100000);
    fire_view_lights_and_acquire_images(0);
    inspect_box();
    return 0;
}

void piv_sample(int* out)
{
    const CurrentComponent& c = Component();
    const AlgResults& r = c.results;
    // The pair r[1] and r[2] lies along y at 0 and 180 degrees and along x otherwise, r[3] along
    // the other axis. Dividing by 200 averages the pair and removes the factor 100 that r[3]
    // carries too: 300 and 500 at 20 microns per pixel give 16000 / 200 = 80 microns.
    const int along = r[1] + r[2];
    if (c.orientation % 180 == 0)
    {
        out[1] = static_cast<int>(pixels_to_microns_y(along) / 200);
        out[0] = static_cast<int>(pixels_to_microns_x(r[3]) / 100);
    }
    else
    {
        out[0] = static_cast<int>(pixels_to_microns_x(along) / 200);
        out[1] = static_cast<int>(pixels_to_microns_y(r[3]) / 100);
    }
    out[2] = r[kResultPresence];
}

// The first pass goes to the component, which brings a shift made in the tables into effect; the
// others only take new images at the same place. The mean drops its fraction towards zero, so -7
// over 2 gives -3. On failure out is left untouched.
int piv_measure(const std::string& name, int* out, int n)
{
    n = std::clamp(n, 1, kPivMeasureMost);
    long long sums[3] = {};
    for (int m = 0; m < n; ++m)
    {
        if (m == 0)
        {
            if (piv_goto_and_inspect(name) < 0)
                return -1;
        }
        else
        {
            fire_view_lights_and_acquire_images(0);
            inspect_box();
        }
        int sample[3] = {};
        piv_sample(sample);
        for (int k = 0; k < 3; ++k)
            sums[k] += sample[k];
    }
    for (int k = 0; k < 3; ++k)
        out[k] = static_cast<int>(sums[k] / n);
    return 0;
}

// The path is given once viewCalExists is set, which an "r" line does after a completed test.
std::string get_view_cal_file_name()
{
    return thePivTest.viewCalExists ? thePivTest.viewCalPath : "xxxx";
}

int get_view_spacing(int view, int y)
{
    if (view < 0 || view >= c_view)
        return 0;
    if (view == 0)
    {
        // The first view is measured from the second fiducial.
        const FiducialEntry& fid = fid_table[1];
        return y != 0 ? view_table[0].y - fid.y : view_table[0].x - fid.x;
    }
    return y != 0 ? view_table[view].y - view_table[view - 1].y
                  : view_table[view].x - view_table[view - 1].x;
}

// Returns 0 after a test, -1 when the component cannot be measured or the file cannot be opened,
// and -2 for type n0000. Each return after the first shift puts the tables back, so the shifts do
// not outlast the test.
int piv_test(const std::string& name, int columns, int rows, int measures, int margin,
             const std::string& path, int saveImages)
{
    PivTestState& s = thePivTest;
    columns = std::clamp(columns, 0, kPivTestMaxGrid);
    rows = std::clamp(rows, 0, kPivTestMaxGrid);
    // A script's measures and margin are held to what a test can use.
    measures = std::clamp(measures, 1, kPivMeasureMost);
    margin = std::clamp(margin, -kPivTestMostMargin, kPivTestMostMargin);
    if (piv_goto_and_inspect(name) < 0)
        return -1;
    const CurrentComponent& c = Component();
    if (c.type == "n0000")
        return -2;
    // Copied because c refers to the current component, which each later goto can change.
    const std::string type = c.type;
    const int ori = c.orientation;
    piv_save_positions();
    const int boxX = piv_held_to_int((static_cast<double>(s.savedBox[0]) + s.savedBox[2]) / 2);
    const int boxY = piv_held_to_int((static_cast<double>(s.savedBox[1]) + s.savedBox[3]) / 2);
    // Brings the box centre to 0: a box from 1000 to 1400 has its centre at 1200 and is shifted by
    // -1200.
    piv_shift(piv_held_to_int(-static_cast<double>(boxX)),
              piv_held_to_int(-static_cast<double>(boxY)));
    int centre[3] = {};
    // The reference is measured with twice the count, up to piv_measure's limit, since its error
    // enters every deviation.
    if (piv_measure(name, centre, measures * 2) < 0)
    {
        piv_shift(0, 0);
        return -1;
    }
    // The room left for moving is the view less the box and the margin: 10000 - 400 - 500 = 9100,
    // and with 9 places piv_grid_step gives 9000 / 8 = 1125.
    const int rangeX = piv_held_to_int(static_cast<double>(get_view_width_microns()) +
                                       s.savedBox[0] - s.savedBox[2] - margin);
    const int rangeY = piv_held_to_int(static_cast<double>(get_view_height_microns()) +
                                       s.savedBox[1] - s.savedBox[3] - margin);
    const int stepX = piv_grid_step(rangeX, columns);
    const int stepY = piv_grid_step(rangeY, rows);
    const int outerHalf = columns / 2, innerHalf = rows / 2;

    std::FILE* file = open_older_file(path, "a");
    if (!file)
    {
        piv_shift(0, 0);
        return -1;
    }
    // Lines starting with "!" are skipped by the records reader, as is the "ov" line at the end.
    const std::string head =
        Format("!\n! C= %2d %2d, Range= %5d %5d, Jump= %4d %4d mic %s b%d\n! %s %3d cx= %4d %4d "
               "Starts are %3d %3d P%4d at (%3d %3d), PIV=%d\n!\n",
               columns, rows, rangeX, rangeY, stepX, stepY, Now().c_str(), measures, name.c_str(),
               ori, boxX, boxY, piv_held_to_int(-static_cast<double>(innerHalf) * stepX),
               piv_held_to_int(-static_cast<double>(outerHalf) * stepY), centre[2], centre[0],
               centre[1], get_piv_value());
    std::fputs(head.c_str(), file);
    ConsolePrintf("%s", head.c_str());
    // States the places the loops visit, from -half to half: 9 gives half 4 and 9 places, and 8
    // gives the same.
    const std::string typeLine = Format("ty %-8s %-8s %3d %2d %2d\n", type.c_str(), name.c_str(),
                                        ori, 2 * innerHalf + 1, 2 * outerHalf + 1);
    std::fputs(typeLine.c_str(), file);
    if (!s.firstRunPrinted)
    {
        ConsolePrintf("File: %s     Component %d\n", path.c_str(), s.savedRow);
        s.firstRunPrinted = true;
    }

    std::vector<std::vector<PivPoint>> grid;
    std::vector<int> lineY;
    long long sums[3] = {};
    int count = 0;
    for (int i = -outerHalf; i <= outerHalf && !Stopping(); ++i)
    {
        grid.emplace_back();
        lineY.push_back(piv_held_to_int(static_cast<double>(i) * stepY));
        for (int k = -innerHalf; k <= innerHalf && !Stopping(); ++k)
        {
            // The centring shift is included each time because piv_shift starts from the saved
            // positions.
            piv_shift(piv_held_to_int(-static_cast<double>(boxX) + static_cast<double>(k) * stepX),
                      piv_held_to_int(-static_cast<double>(boxY) + static_cast<double>(i) * stepY));
            int measured[3] = {};
            if (piv_measure(name, measured, measures) < 0)
                break;
            if (saveImages != 0)
                save_component_image_as(Format("img/P_%d_%d_%s.pgm", i, k, name.c_str()), name,
                                        type, "Multi_test", 0);
            PivPoint p;
            p.boxX = piv_held_to_int(static_cast<double>(k) * stepX);
            p.boxY = piv_held_to_int(static_cast<double>(i) * stepY);
            for (int v = 0; v < 3; ++v)
            {
                p.values[v] = piv_held_to_int(static_cast<double>(measured[v]) - centre[v]);
                // Absolute values, so that deviations of -30 and 30 give a mean of 30 and not 0.
                sums[v] += std::abs(p.values[v]);
            }
            ++count;
            grid.back().push_back(p);
        }
    }
    std::fputs("cx     ", file);
    if (!grid.empty())
        for (const PivPoint& p : grid.front())
            std::fprintf(file, "%4d ", p.boxX);
    std::fputc('\n', file);
    WriteTable(file, "dx", 0, grid, lineY);
    WriteTable(file, "dy", 1, grid, lineY);
    WriteTable(file, "pr", 2, grid, lineY);
    s.sumDx += sums[0];
    s.sumDy += sums[1];
    s.sumPresence += sums[2];
    s.sumCount += count;
    // The tables must be back before the last goto below, which returns to the component's own
    // place.
    piv_shift(0, 0);
    const int n = std::max(count, 1);
    const std::string overall =
        Format("ov X %4d Y %4d Pr %3d  Piv %2d Type %-12s Name %-12s %3d\n",
               static_cast<int>(sums[0] / n), static_cast<int>(sums[1] / n),
               static_cast<int>(sums[2] / n), get_piv_value(), type.c_str(), name.c_str(), count);
    std::fputs(overall.c_str(), file);
    std::fclose(file);
    ConsolePrintf("%s", overall.c_str());
    piv_goto_and_inspect(name);
    return 0;
}

int piv_test_run_script(const std::string& script, int piv, int pause)
{
    PivTestState& s = thePivTest;
    ConsolePrintf("Multi Component Position In view test [%s] ", piv == -1 ? "Create" : "Check ");
    std::FILE* file = open_older_file(script, "r");
    if (!file)
        return 0;
    const int previousMode = get_piv_value();
    // A mode below 0 makes the record lookup give no correction, so records are created from
    // uncorrected positions; other values of piv keep the mode in force.
    if (piv == -1 || piv == 0)
        set_piv_value(piv);
    s.sumDx = s.sumDy = s.sumPresence = 0;
    s.sumCount = 0;
    ScanFlags& scan = scan_context().scan;
    // Clears an earlier stop, which would otherwise end the script before its first line.
    scan.exitCount = 0;
    // The result file the 'd' and 'f' lines name is the view calibration
    // the upload takes over as the position-in-view records.
    std::string& path = s.viewCalPath;
    char component[kPivScriptLineRoom] = {};
    // Kept from one "r" line to the next: after "r U1 7 7" a line "r U2" also measures 7 x 7.
    int settings[4] = {9, 9, 2, 1000}; // columns, rows, measures, margin
    char line[kPivScriptLineRoom];
    bool cut = false;
    while (scan.exitCount == 0 && read_bounded_line(file, line, sizeof line, &cut))
    {
        if (cut)
            log_printf("piv test: a line of %s is longer than %zu characters and was cut",
                       script.c_str(), kPivScriptLineRoom - 1);
        switch (std::tolower(static_cast<unsigned char>(line[0])))
        {
        case 'd':
            if (ResultFile(line, &path))
                RemoveResultFile(path);
            break;
        // Unlike "d", keeps the existing file in a check run, so its results are appended.
        case 'f':
            if (ResultFile(line, &path) && piv == -1)
                RemoveResultFile(path);
            break;
        case 'm':
            set_piv_value_from_line(line);
            break;
        // A name alone is enough. One completed test makes the result file available through
        // get_view_cal_file_name.
        case 'r':
            if (std::sscanf(line, "%*s %80s %d %d %d %d", component, &settings[0], &settings[1],
                            &settings[2], &settings[3]) >= 1 &&
                piv_test(component, settings[0], settings[1], settings[2], settings[3], path, 0) >=
                    0)
                s.viewCalExists = true;
            break;
        case 'x':
            scan.exitCount = 1;
            break;
        default:
            break;
        }
    }
    std::fclose(file);
    if (scan.exitCount != 0)
        ConsolePrintf("\nPIV test Teminated Prematurely at level %d\n", scan.exitCount);
    if (s.sumCount > 0)
    {
        const long long n = s.sumCount;
        const std::string overall =
            Format("!\n! Overall X= %d  Y= %d microns,  Presence = %d, Mode= %d, at %s\n",
                   static_cast<int>(s.sumDx / n), static_cast<int>(s.sumDy / n),
                   static_cast<int>(s.sumPresence / n), get_piv_value(), Now().c_str());
        append_text_to_file(path.c_str(), overall.c_str());
        // The text begins with "!", a line break and "! ", so + 4 starts at "Overall" and + 2
        // keeps the mark before it.
        append_text_to_file("log/piv_results.log", overall.c_str() + 4);
        append_text_to_file("res/overall_cmp.csv", overall.c_str() + 2);
        ConsolePrintf("%s", overall.c_str());
        if (pause != 0)
            console_input().ReadKey();
    }
    // Undoes the mode set above and by the script's "m" lines.
    set_piv_value(previousMode);
    return 0;
}

int piv_test_run(int piv, int pause)
{
    const std::optional<std::string> script = get_nonblank_text();
    return piv_test_run_script(script ? *script : std::string(), piv, pause);
}
