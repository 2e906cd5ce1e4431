/*
 * Draws two result pages into the display image, each cleared at the start and shown by one
 * refresh at the end. The graph page splits the viewport height into three bands and chooses
 * scatters or histograms from the lighting views, the machine name and the device type; its offset
 * histograms also take axis swap and signs from the configuration. The bulls-eye page lays its
 * offset scatters on a grid worked out beforehand from the stencil count.
 */
#include "engine/results/charts/ResultCharts.h"

#include "engine/frame/legacy/OperatorScreen.h"
#include "engine/frame/legacy/config/OlderConfig.h"
#include "engine/frame/log/Console.h"
#include "engine/image/display/DisplayApi.h"
#include "engine/image/display/ImagePlanes.h"
#include "engine/image/legacy/OlderConsoleTools.h"
#include "engine/image/legacy/analysis/ImageAccess.h"
#include "engine/image/legacy/screen/ScreenDrawing.h"
#include "engine/results/ResultsLog.h"
#include "engine/results/charts/MachinesTable.h"
#include "engine/results/charts/OffsetScatter.h"
#include "engine/results/charts/PropertyHistogram.h"
#include "engine/results/legacy/statistics/ResultStatistics.h"
#include "engine/results/links/OlderInspectionLink.h"

#include <string>
#include <vector>

namespace kyv::results
{

BullseyeGrid BullseyeGridFor(int stencilCount)
{
    BullseyeGrid grid;
    int mc = stencilCount - 1;
    if (stencilCount == 1 || mc < 0)
        mc = 1;
    grid.charts = mc;
    grid.rows = mc <= 2 ? mc : mc <= 6 ? 2 : 3;
    if (grid.rows < 1)
        grid.rows = 1;
    // One column more than the whole division gives, so a remainder still finds a cell. Seven
    // charts give 3 rows and 7 / 3 + 1 = 3 columns; six give 2 rows and 4 columns, the last of
    // them left empty.
    grid.columns = mc / grid.rows + 1;
    return grid;
}

} // namespace kyv::results

namespace
{

using kyv::results::kChartColourX;
using kyv::results::kChartColourY;
using kyv::results::kResultsLog;

constexpr int kAreaHistogramColour = 112;
constexpr int kHistogramColour = 42;

void DrawHistogram(int property, int x, int top, const char* label, int colour, int sign)
{
    // The chart call fills all 256 bins, so the buffer must be that long; the values are dropped
    // afterwards.
    int bins[kyv::results::kHistogramBuffer];
    draw_property_histogram(bins, property, x, top, top + 150, colour, label, sign, "*");
}

} // namespace

void halvaro_graph()
{
    kResultsLog.Line("halvaro_graph", "about to do a halvaro graph");
    display_set_pan(0, 0);
    clear_display();
    const int h = (viewport_height - 30) / 3;
    OlderInspectionLink& older = older_inspection_link();
    const std::string machine = older_config().machineName;
    const char first = machine.size() > 0 ? machine[0] : '\0';
    const char second = machine.size() > 1 ? machine[1] : '\0';
    const char mode = older.CurrentModeLetter();
    const bool mixed = older.MixedLightingViews();
    kResultsLog.Line("halvaro_graph", "graph inputs: mode letter %c, mixed lighting %d, type <%s>",
                     mode != '\0' ? mode : '-', mixed ? 1 : 0,
                     older.CurrentDeviceTypeName().c_str());
    // A name beginning with Q or with M as its second letter goes to the histograms even with
    // mixed lighting views. A letter the name is too short for is '\0' and matches neither.
    if (mixed && first != 'Q' && second != 'M')
    {
        draw_offset_scatter(30, 15, 170, 195, "*p", kChartColourX, kChartColourY);
        draw_offset_scatter(30, h + 15, 170, h + 195, "paste", kChartColourX, kChartColourY);
        int bins[kyv::results::kHistogramBuffer];
        draw_property_histogram(bins, 0, 0, 2 * h + 15, 2 * h + 165, kAreaHistogramColour, "Area",
                                1, "*");
    }
    else
    {
        // Top of the third band: a viewport 480 rows high gives h = 150 and d = 315, so a chart of
        // 150 rows ends at row 465.
        const int d = 2 * h + 15;
        if (machine.rfind("QM", 0) == 0 || older.CurrentDeviceTypeName().rfind("ag", 0) == 0)
        {
            DrawHistogram(0, 70, d, "Area", kHistogramColour, 1);
            DrawHistogram(6, 420, 15, "Height", kHistogramColour, 1);
            DrawHistogram(7, 420, d, "Volume", kHistogramColour, 1);
        }
        else
        {
            const int options = older_config().yFirst;
            // The signs belong to the charts and not to the properties: with options 0xC the X
            // chart plots property 9 times -1 and the Y chart property 8 unchanged.
            const bool swapped = (options & 0x4) != 0;
            const int signX = (options & 0x8) != 0 ? -1 : 1;
            const int signY = (options & 0x2) != 0 ? -1 : 1;
            DrawHistogram(swapped ? 9 : 8, 0, d, "X Offset", kHistogramColour, signX);
            // The band above the X chart: a band below it would begin 15
            // rows above the viewport's bottom and leave the chart unseen.
            DrawHistogram(swapped ? 8 : 9, 0, d - h, "Y Offset", kHistogramColour, signY);
        }
    }
    refresh_screen();
}

int draw_bullseye_charts()
{
    kResultsLog.Line("draw_bullseye_charts", "display all bulls");
    std::vector<std::string> stencils;
    const int count = list_stencils(stencils);
    kResultsLog.Line("draw_bullseye_charts", "display all bulls, mc = %d", count - 1);
    const kyv::results::BullseyeGrid grid = kyv::results::BullseyeGridFor(count);
    ConsolePrintf("Drawing bullseye chart: mc= %d, rows= %d, cols= %d\n", grid.charts, grid.rows,
                  grid.columns);
    if (is_developer_level())
        prompt_int("\nType Sweet Spot Percentage [%3d] : ", &older_config().sweetSpotPercent);

    clear_display();
    fill_vram(127);
    const int cellWidth = viewport_width / grid.columns;
    const int cellHeight = viewport_height / grid.rows;
    kResultsLog.Line("draw_bullseye_charts", "mc : xwid = %3d, Ywid = %d", cellWidth, cellHeight);

    int index = 0;
    for (int column = 0; column < grid.columns && index < grid.charts; ++column)
    {
        for (int row = 0; row < grid.rows && index < grid.charts; ++row)
        {
            // Counted up before use, so entry 0 of the list is never drawn. The charts run down
            // each column: in a two-row grid 1 and 2 fill the first column and 3 starts the next.
            ++index;
            // A board without stencils gets one chart of all its locations.
            const std::string stencil =
                index < static_cast<int>(stencils.size()) ? stencils[index] : std::string("*");
            // Centres a block of 150 by 160 in the cell and lowers it by 12. Three stencils in a
            // 640 by 480 viewport give cells of 320 by 240: the first chart starts at x 85, y 52,
            // the one below it at y 292.
            const int x = (cellWidth - 150) / 2 + column * cellWidth;
            const int y = (cellHeight - 160) / 2 + row * cellHeight + 12;
            kResultsLog.Line("draw_bullseye_charts", "about to get_process_widths");
            int widthX = 0, widthY = 0;
            get_machine_pws_values(stencil, widthX, widthY);
            kResultsLog.Line("draw_bullseye_charts",
                             "about to draw_bullseyes at X= %3d %3d, Y= %3d %3d, PW= %3d %3d", x,
                             x + 140, y, y + 170, widthX, widthY);
            draw_offset_scatter(x, y, x + 140, y + 170, stencil, kChartColourX, kChartColourY,
                                widthX, widthY);
        }
    }
    refresh_screen();
    return index;
}
