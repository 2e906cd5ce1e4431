/*
 * Paints a grey-level shape into a caller's block of ints, from the back to the front: background,
 * ring, fiducial, smoothing, then the don't-care cells. The shape functions work out one
 * horizontal run per row and leave the bounds check to the canvas, so a shape larger than its
 * template is cut off at the edges. Nothing is kept between calls. The order of painting decides
 * the result, since a later shape overwrites an earlier one.
 */
#include "engine/inspection/legacy/correlation/FidTemplate.h"

#include "engine/frame/legacy/OlderLog.h"
#include "engine/frame/log/Console.h"
#include "engine/image/legacy/OlderUtilities.h"
#include "engine/image/legacy/profiles/ProfileFilters.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace
{

// A template with either side above this keeps its hard edges: 600 x 600 cells are drawn but not
// smoothed.
constexpr int kMaxSmoothedSide = 511;

// One template being drawn: writes outside it are logged and skipped.
struct TemplateCanvas
{
    int* cells;
    int width;
    int height;

    // Fills `count` cells of row `row` from column `first`.
    void FillRun(int row, int first, int count, int value) const
    {
        for (int i = 0; i < count; ++i)
        {
            const int column = first + i;
            // The column is checked as well as the row, because a run past the right edge would
            // otherwise land at the start of the next row.
            if (row < 0 || row >= height || column < 0 || column >= width)
            {
                log_printf("gen_ellip_centre: Error: i= %d, j=%d", column, row);
                continue;
            }
            cells[static_cast<std::ptrdiff_t>(row) * width + column] = value;
        }
    }
};

// The two rows `j` from the template's middle row edge: a shape's rows lie
// about the edge between rows ty - 1 and ty as its columns lie about the
// edge at tx, so the shape's centre is the template's (the search reports
// the corner plus half the size).
void FillRowPair(const TemplateCanvas& c, int ty, int j, int first, int count, int value)
{
    // With ty = 25, j = 0 fills rows 24 and 25 and j = 13 fills rows 11 and 38, so a half-height
    // of 14 gives 28 rows.
    c.FillRun(ty - 1 - j, first, count, value);
    c.FillRun(ty + j, first, count, value);
}

void DrawEllipse(const TemplateCanvas& c, int ex, int ey, int value)
{
    const int tx = c.width / 2;
    const int ty = c.height / 2;
    const std::int64_t ex2 = static_cast<std::int64_t>(ex) * ex;
    for (int j = 0; j < ey; ++j)
    {
        // The squared half-width of the row, ex² (1 - j²/ey²). For ex = ey = 14, row 0 gives 196
        // and a half-width of 14; row 13 gives 196 - 169 = 27 and a half-width of 5, a run of 10
        // cells. The product needs 64 bits: half-axes of 300 already take it to about 8,000
        // million.
        const std::int64_t inside = ex2 - ex2 * j * j / ey / ey;
        const int g = int_sqrt(static_cast<int>(std::clamp<std::int64_t>(inside, 0, INT32_MAX)));
        FillRowPair(c, ty, j, tx - g, 2 * g, value);
    }
}

void DrawRectangle(const TemplateCanvas& c, int ex, int ey, int value)
{
    const int tx = c.width / 2;
    const int ty = c.height / 2;
    for (int j = 0; j < ey; ++j)
        FillRowPair(c, ty, j, tx - ex, 2 * ex, value);
}

void DrawDiamond(const TemplateCanvas& c, int ex, int ey, int value)
{
    log_printf(" gen_diam_center ( tx=%d, ty=%d, ex=%d, ey=%d, val=%d ) !", c.width, c.height, ex,
               ey, value);
    const int tx = c.width / 2;
    const int ty = c.height / 2;
    for (int i = 0; i < ey; ++i)
    {
        // Narrows linearly from ex at the middle rows: with ex = ey = 14 the half-width is 14 at i
        // = 0 and 1 at i = 13.
        const int half = static_cast<int>(static_cast<std::int64_t>(ex) * (ey - i) / ey);
        FillRowPair(c, ty, i, tx - half, 2 * half, value);
    }
}

// Shape 4 fills the upper-left and lower-right quadrants, shape 5 the other
// two.
void DrawQuadrantCross(const TemplateCanvas& c, int ex, int ey, int value, int shape)
{
    const int tx = c.width / 2;
    const int ty = c.height / 2;
    for (int i = 0; i < ey; ++i)
    {
        const int upperFirst = shape == 4 ? tx - ex : tx;
        const int lowerFirst = shape == 4 ? tx : tx - ex;
        c.FillRun(ty - 1 - i, upperFirst, ex, value);
        c.FillRun(ty + i, lowerFirst, ex, value);
    }
}

void DrawTriangle(const TemplateCanvas& c, int ex, int ey, int value, int direction)
{
    log_printf(" gen_triang_center:  tx=%d  ty=%d  ex=%d  ey=%d  val=%d  Dir= %d", c.width,
               c.height, ex, ey, value, direction);
    const int tx = c.width / 2;
    const int ty = c.height / 2;
    const std::int64_t e = ex;
    if (direction == 0 || direction == 2)
    {
        for (int k = 0; k < 2 * ey; ++k)
        {
            // k counts rows upwards from the bottom one. For ex = ey = 14, direction 0 starts with
            // a half-width of 14 and ends at k = 27 with 14 / 28 = 0, an empty top row; direction
            // 2 starts empty and ends with 378 / 28 = 13.
            const std::int64_t half =
                direction == 0 ? (2 * e * ey - k * e) / (2 * ey) : k * e / (2 * ey);
            c.FillRun(ty + ey - 1 - k, tx - static_cast<int>(half), 2 * static_cast<int>(half),
                      value);
        }
        return;
    }
    for (int i = 0; i < ey; ++i)
    {
        // The upright side stays fixed while the rows shorten away from the middle. With ex = ey =
        // 14 and i = 7 the run is 14 cells, starting at tx - 14 for direction 1 and at tx for
        // direction 3, where it ends on the right side.
        const int width = static_cast<int>(2 * e * (ey - i) / ey);
        const int first = direction == 1 ? tx - ex : tx + ex - width;
        FillRowPair(c, ty, i, first, width, value);
    }
}

void DrawShape(const TemplateCanvas& c, int ex, int ey, int value, int shape)
{
    // Also keeps a zero ey out of the divisions in the shape functions.
    if (ex <= 0 || ey <= 0)
        return;
    switch (shape)
    {
    case 0:
        DrawEllipse(c, ex, ey, value);
        break;
    case 1:
    case 3:
        DrawRectangle(c, ex, ey, value);
        break;
    case 2:
        DrawDiamond(c, ex, ey, value);
        break;
    case 4:
    case 5:
        DrawQuadrantCross(c, ex, ey, value, shape);
        break;
    default:
        // Shapes 6 to 9 become directions 0 to 3; the caller has already turned away numbers
        // outside 0 to 9.
        DrawTriangle(c, ex, ey, value, shape - 6);
        break;
    }
}

// Each row, then each column, through smooth3_twice.
void SmoothTemplate(int* cells, int width, int height)
{
    for (int row = 0; row < height; ++row)
        smooth3_twice(cells + static_cast<std::ptrdiff_t>(row) * width, width);
    // A column's cells lie a full row apart, so they are gathered into one contiguous run for the
    // filter and then written back.
    std::vector<int> column(static_cast<std::size_t>(height));
    for (int x = 0; x < width; ++x)
    {
        for (int row = 0; row < height; ++row)
            column[static_cast<std::size_t>(row)] =
                cells[static_cast<std::ptrdiff_t>(row) * width + x];
        smooth3_twice(column.data(), height);
        for (int row = 0; row < height; ++row)
            cells[static_cast<std::ptrdiff_t>(row) * width + x] =
                column[static_cast<std::size_t>(row)];
    }
}

} // namespace

int generate_fid_template(int tdx, int tdy, int fid_x, int fid_y, int ring_x, int ring_y, int b_col,
                          int m_col, int f_col, int* templ, int inner_dark, int shape)
{
    if (shape >= 10 || shape < 0)
        return 0;
    // Multiplied in 64 bits so that huge sides cannot wrap round and pass the test. The limit is
    // on the cells, not on a side: 1000 x 360 is accepted.
    const std::int64_t cells = static_cast<std::int64_t>(tdx) * tdy;
    if (cells > kMaxFidTemplateCells)
    {
        ConsolePrintf("Fiducial template Size is too Large (%d x %d Pixels), Max is %d x %d\n", tdx,
                      tdy, kMaxFidTemplateSide, kMaxFidTemplateSide);
        return -1;
    }
    if (tdx <= 0 || tdy <= 0 || templ == nullptr)
        return -1;
    std::fill(templ, templ + cells, b_col);
    const TemplateCanvas canvas{templ, tdx, tdy};
    // The ring goes first and shows just where it reaches beyond the fiducial; an ellipse ring of
    // 12 under a fiducial of 14 vanishes completely. For the quadrant crosses a difference in
    // height alone draws no ring.
    if (ring_x != fid_x || (ring_y != fid_y && shape != 4 && shape != 5))
        DrawShape(canvas, ring_x, ring_y, m_col, shape);
    DrawShape(canvas, fid_x, fid_y, f_col, shape);
    if (tdx <= kMaxSmoothedSide && tdy <= kMaxSmoothedSide)
        SmoothTemplate(templ, tdx, tdy);
    // Drawn after the smoothing, which would otherwise blend the -1 marks with the grey values
    // around them and lose the exact value that marks a cell as don't-care.
    if (inner_dark != 0)
        DrawShape(canvas, inner_dark, inner_dark, -1, shape);
    return 0;
}
