/*
 * Prints integer profiles as text to the console or a file, and draws them as ticks or signed
 * bars. A null array is accepted throughout: the text functions still write title and new lines,
 * while the drawing functions draw no ticks or bars. The tick functions set their own colour,
 * whereas the bars take whatever colour is current.
 */
#include "engine/image/legacy/profiles/ProfileOutput.h"

#include "engine/frame/log/Console.h"
#include "engine/image/display/DisplayApi.h"
#include "engine/image/legacy/profiles/ProfilePeaks.h"

#include <algorithm>
#include <string>

void print_ints(const int* v, int n, const char* title, int blankLines)
{
    std::string text = title ? title : "";
    // Room for the widest int: -2147483648, the space and the terminating zero take 13 characters.
    char number[16];
    for (int i = 0; v && i < n; ++i)
    {
        std::snprintf(number, sizeof number, "%4d ", v[i]);
        text += number;
    }
    text.append(static_cast<std::size_t>(std::max(blankLines, 0)), '\n');
    ConsolePuts(text.c_str());
}

void fprint_ints(const int* v, int n, const char* title, int newLines, int stride, std::FILE* file)
{
    if (!file)
        return;
    if (title)
        std::fputs(title, file);
    stride = std::max(stride, 1);
    for (int i = 0; v && i < n; i += stride)
        std::fprintf(file, "%4d ", v[i]);
    for (int i = 0; i < newLines; ++i)
        std::fputc('\n', file);
}

void draw_vertical_ticks(const int* positions, int n, int x0, int y, int length)
{
    display_set_colour(3);
    for (int i = 0; positions && i < n; ++i)
        display_line(x0 + positions[i], y - length / 2, x0 + positions[i], y + length / 2);
}

void draw_horizontal_ticks(const int* positions, int n, int y0, int x, int length)
{
    display_set_colour(3);
    for (int i = 0; positions && i < n; ++i)
        display_line(x - length / 2, y0 + positions[i], x + length / 2, y0 + positions[i]);
}

void draw_signed_profile(const int* v, int n, int x0, int topRow, int baseRow)
{
    if (!v || n <= 0)
        return;
    // A panel without height still draws: the scale then needs no division.
    const int height = baseRow - topRow;
    // A largest value of 250 over 100 rows gives scale 3 and a bar of 83 rows. With only negative
    // values the quotient can fall below zero, and the outer max keeps the divisor at 1.
    const int scale = std::max((height != 0 ? max_value(v, n) / height : 0) + 1, 1);
    for (int i = 0; i < n; ++i)
    {
        const int w = v[i];
        if (w > 0)
            display_line(x0 + i, baseRow - w / scale, x0 + i, baseRow);
        else if (w < 0)
            display_line(x0 + i, baseRow, x0 + i, baseRow - w / scale);
    }
    display_line(x0, baseRow, x0 + n, baseRow);
}
