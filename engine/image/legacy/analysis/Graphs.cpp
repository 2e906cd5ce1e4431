/*
 * Draws integer vectors as bars or lines over a base line, and float pairs as a curve beside a
 * box. For the integer graphs graph_scale finds the value that spans the height from base to top,
 * and the drawing functions return the scale they used so a caller can reuse it. Colour is state
 * of the display, so each colour call holds for the lines and text after it until the next one.
 */
#include "engine/image/legacy/analysis/Graphs.h"

#include "engine/image/display/DisplayApi.h"
#include "engine/image/display/ImagePlanes.h"
#include "engine/image/display/ScreenText.h"
#include "engine/image/legacy/screen/ScreenDrawing.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace
{

// With top 100, base 200 and scale 50, a value of 25 ends at row 150 and 50 at row 100. Negative
// values end below the base. The scale must not be zero.
int BarTop(int value, int top, int base, int scale)
{
    return base - (base - top) * value / scale;
}

// 0.5 becomes 50, while 0, 1 and anything outside that range stay as they are.
float AsPercent(float value)
{
    return value > 0.0f && value < 1.0f ? value * 100.0f : value;
}

} // namespace

int graph_scale(const int* v, int n, int clear)
{
    if (clear)
        clear_screen();
    display_set_colour(1);
    // Starting at 4 keeps the scale from being zero for the callers' divisions and keeps tiny
    // values from filling the height.
    int largest = 4;
    int holder = 0;
    for (int i = 1; v && i < n; ++i)
    {
        if (std::abs(v[i]) > largest)
        {
            largest = std::abs(v[i]);
            holder = i;
        }
    }
    // Doubling keeps a deep negative bar short: a largest magnitude of 50 held by -50 gives scale
    // 100, so that bar reaches only half the graph's height below the base.
    if (v && n > 0 && v[holder] < 0)
        largest *= 2;
    return largest;
}

int draw_graph_bars(const int* v, int n, int x, int top, int base, int colour, int scale)
{
    // graph_scale also selects colour 1, so the base line has that colour when the scale is
    // computed here and the current colour when the caller gives one.
    if (scale < 1)
        scale = graph_scale(v, n, 0);
    display_line(x, base, x + n, base);
    display_set_colour(colour != 0 ? colour : 3);
    for (int i = 0; v && i < n; ++i)
        display_line(x + i, BarTop(v[i], top, base, scale), x + i, base);
    return scale;
}

int draw_labelled_graph(const int* v, int n, int x, int top, int base, int colour, int labelColour,
                        const char* title)
{
    const int scale = draw_graph_bars(v, n, x, top, base, colour, 0);
    // A label colour of 0 leaves the title in the colour of the bars.
    if (labelColour != 0)
        display_set_colour(labelColour);
    if (title)
        dsp_str(title, x, base + 2);
    return scale;
}

int draw_bar_graph(const int* v, int n, int x, int top, int base, int barWidth, int clear)
{
    barWidth = std::clamp(barWidth, 1, 10);
    // This has to come before any drawing, because it may clear the screen.
    const int scale = graph_scale(v, n, clear);
    display_line(x, base, x + n * barWidth, base);
    display_set_colour(3);
    for (int i = 0; v && i < n; ++i)
        for (int k = 0; k < barWidth; ++k)
            display_line(x + i * barWidth + k, BarTop(v[i], top, base, scale), x + i * barWidth + k,
                         base);
    return scale;
}

int draw_line_graph(const int* v, int n, int x, int top, int base, int step, int colour)
{
    step = std::clamp(step, 1, 10);
    const int scale = graph_scale(v, n, 0);
    display_set_colour(1);
    display_line(x, base, x + n * step, base);
    display_set_colour(colour);
    int previousRow = -1;
    for (int i = 0; v && i < n; ++i)
    {
        const int row = base - v[i] * (base - top) / scale;
        // A segment is drawn only if it starts below row 0, so the first point and points at or
        // above the screen's top edge start none.
        if (i > 0 && previousRow > 0)
            display_line(x + (i - 1) * step, previousRow, x + i * step, row);
        previousRow = row;
    }
    return scale;
}

int draw_focus_graphs(float* xValues, float* yValues, const char* xLabel, const char* yLabel, int n,
                      const int* box)
{
    if (!xValues || !yValues || !box || n <= 0)
        return 0;
    // The graph goes to the side away from the box: with XS = 600 a box ending right of column 400
    // puts the origin at 200, any other at 400. The axis row likewise lies 100 rows above a low
    // box or 100 below the others.
    const int originX = box[2] > 2 * XS / 3 ? XS / 2 - 100 : XS / 2 + 100;
    const int axisRow = box[3] > 2 * YS / 3 ? box[1] - 100 : box[3] + 100;
    std::vector<int> columns(static_cast<std::size_t>(n));
    std::vector<int> rows(static_cast<std::size_t>(n));
    int right = originX;
    int up = axisRow;
    for (int i = 0; i < n; ++i)
    {
        // The caller's y array is rewritten with the percentages; the x array keeps its values.
        yValues[i] = AsPercent(yValues[i]);
        columns[static_cast<std::size_t>(i)] = originX + static_cast<int>(AsPercent(xValues[i]));
        rows[static_cast<std::size_t>(i)] = axisRow - static_cast<int>(yValues[i]);
        // Both limits started at the origin, so the axes never run left of it or below it.
        right = std::max(right, columns[static_cast<std::size_t>(i)]);
        up = std::min(up, rows[static_cast<std::size_t>(i)]);
    }
    display_set_colour(3);
    display_line(originX, axisRow, right, axisRow);
    display_line(originX, axisRow, originX, up);
    display_set_colour(1);
    for (int i = 1; i < n; ++i)
        display_line(columns[static_cast<std::size_t>(i - 1)],
                     rows[static_cast<std::size_t>(i - 1)], columns[static_cast<std::size_t>(i)],
                     rows[static_cast<std::size_t>(i)]);
    display_set_colour(2);
    if (xLabel)
        dsp_str(xLabel, right + 4, axisRow + 2);
    if (yLabel)
        dsp_str(yLabel, originX + 4, up - 18);
    return n;
}
