/*
 * Draws a bar chart directly on the older display, in pixel positions worked out from the given
 * rectangle. draw_bar_chart draws the axes, fits the bar step and the vertical scale to the data,
 * draws the entries from left to right and leaves the number labels to DrawScale. Bars and labels
 * share ScaledHeight and the same pixels per unit, so a bar ends level with its value on the axis.
 * The display's current colour is shared state: it is switched for the bar tops and put back
 * before the ticks.
 */
#include "engine/inspection/legacy/lineside/BarChart.h"

#include "engine/image/display/DisplayApi.h"
#include "engine/image/display/ScreenText.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <string>

namespace
{

constexpr int kAxisColour = 4;
constexpr int kBarColour = 2;
constexpr int kTopMarkHalf = 2;

// A bar's height in pixels, kept to the int range whatever the value.
int ScaledHeight(int value, double pixelsPerUnit)
{
    const double height = std::round(value * pixelsPerUnit);
    // Half the int range leaves the callers room to subtract the height from the base line without
    // overflow.
    return static_cast<int>(std::clamp(height, double{INT_MIN / 2}, double{INT_MAX / 2}));
}

// Units between two scale labels: coarser the fewer pixels a unit has.
int LabelInterval(int wholePixelsPerUnit)
{
    if (wholePixelsPerUnit <= 1)
        return 25;
    if (wholePixelsPerUnit <= 3)
        return 10;
    if (wholePixelsPerUnit <= 7)
        return 5;
    if (wholePixelsPerUnit <= 15)
        return 2;
    return 1;
}

void DrawScale(int axisX, int base, int top, int max, double pixelsPerUnit)
{
    int interval = LabelInterval(static_cast<int>(pixelsPerUnit));
    // A huge value would put thousands of labels on each pixel of the axis:
    // no more labels than the axis has pixels.
    const int axisPixels = std::max(1, base - top - 16);
    // With 100000 units on 200 pixels this gives 100000 / 200 + 1 = 501, which replaces the 25
    // from LabelInterval.
    interval = std::max(interval, max / axisPixels + 1);
    // The counter is wider than int so that stepping past a max near INT_MAX cannot overflow.
    for (long long unit = 0; unit <= max; unit += interval)
    {
        const int y = base - ScaledHeight(static_cast<int>(unit), pixelsPerUnit);
        display_line(axisX - 10, y, axisX, y);
        const std::string number = std::to_string(unit);
        const int offset = number.size() <= 1 ? 10 : number.size() == 2 ? 18 : 26;
        dsp_str(number.c_str(), axisX - 10 - offset, y - 8);
    }
}

} // namespace

void draw_bar_chart(const int* values, int count, int left, int top, int right, int bottom,
                    const std::string* names, const std::string& title, int style, int barWidth)
{
    display_set_colour(kAxisColour);
    const int base = bottom - 50;
    const int axisX = left + 30;
    display_line(axisX, top + 16, axisX, bottom - 20);
    display_line(left + 20, base, right, base);

    int max = 0;
    if (count > 0)
    {
        int step = (right - left - 38) / count;
        // Too many bars for the width: 500 values on 600 usable pixels would give a step of 1, so
        // the step becomes 2 and only the first 300 values are scaled and drawn.
        if (step < 2)
        {
            step = 2;
            count = (right - left - 38) / 2;
        }
        if (barWidth <= 2)
            barWidth = step * 4 / 5;
        // The largest value alone: the spread of a chart's extremes need not
        // fit an int.
        max = *std::max_element(values, values + count);
        // A largest value of 0 would otherwise make the next division one by zero.
        if (max == 0)
            max = 1;
        const double pixelsPerUnit = static_cast<double>(base - top - 16) / max;

        int x = left + 34;
        int previousX = 0;
        int previousTop = 0;
        bool havePrevious = false;
        for (int i = 0; i < count; ++i, x += step)
        {
            // The loop header still advances x, so the gap keeps its width; the previous top is
            // left alone, so a joining line runs across the gap.
            if (names[i] == "blank")
                continue;
            const int barTop = base - ScaledHeight(values[i], pixelsPerUnit);
            if (style == 0)
                display_fill_rect(x, barTop, x + barWidth, base, kBarColour);
            const int middle = x + barWidth / 2;
            display_set_colour(kBarColour);
            if ((style & 1) != 0 && havePrevious)
                display_line(previousX, previousTop, middle, barTop);
            if ((style & 2) != 0)
                display_box(middle - kTopMarkHalf, barTop - kTopMarkHalf, middle + kTopMarkHalf,
                            barTop + kTopMarkHalf);
            previousX = middle;
            previousTop = barTop;
            havePrevious = true;
            display_set_colour(kAxisColour);
            // Odd entries get the longer tick, which puts neighbouring names on two levels.
            const int tickEnd = (i % 2) != 0 ? bottom - 28 : bottom - 42;
            display_line(middle, base, middle, tickEnd);
            dsp_str_centred_at(names[i].c_str(), middle, tickEnd);
        }
        display_set_colour(kAxisColour);
        DrawScale(axisX, base, top, max, pixelsPerUnit);
    }
    else
    {
        // Without values the axis is still labelled, from 0 to 1 over its full height.
        DrawScale(axisX, base, top, 1, base - top - 16);
    }
    dsp_str_centred_at(title.c_str(), (left + right) / 2, top + 2);
}
