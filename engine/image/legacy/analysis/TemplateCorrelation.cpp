#include "engine/image/legacy/analysis/TemplateCorrelation.h"

#include "engine/frame/legacy/OlderLog.h"
#include "engine/image/display/ImagePlanes.h"
#include "engine/image/legacy/analysis/TemplateCorrelationKernels.h"

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace
{

using template_correlation::PackedTemplate;
using template_correlation::WindowSums;

// The template last given to template_stats: its statistics, which template
// it was (coor_no takes the vector kernels only for that same template) and
// its packed rows.
struct TemplateStatistics
{
    double n = 0;
    double sum = 0;
    double sumOfSquares = 0;
    // n x sumOfSquares - sum x sum: the template's factor of every score's
    // denominator, computed once (the same operations, so the same value).
    double spread = 0;
    const int* source = nullptr;
    int width = 0;
    int height = 0;
    int columnStep = 1;
    int rowStep = 1;
    PackedTemplate packed;
};

thread_local TemplateStatistics theTemplate;

bool IsPackedTemplate(const TemplateStatistics& t, const int* templ, int width, int height,
                      int columnStep, int rowStep)
{
    return t.source == templ && t.width == width && t.height == height &&
           t.columnStep == columnStep && t.rowStep == rowStep &&
           t.packed.kind != PackedTemplate::Kind::None;
}

// The sums cell by cell: any sampling, any pixel step, any template values.
WindowSums SumWindowByCells(const unsigned char* image, int x, int y, int pitch, const int* templ,
                            int width, int height, int columnStep, int rowStep)
{
    WindowSums sums;
    for (int row = 0; row < height; row += rowStep)
    {
        const int* line = templ + static_cast<std::ptrdiff_t>(row) * width;
        const unsigned char* pixels = image + static_cast<std::ptrdiff_t>(y + row) * pitch +
                                      static_cast<std::ptrdiff_t>(x) * pixel_step;
        for (int column = 0; column < width; column += columnStep)
        {
            const std::int64_t t = line[column];
            if (t == -1)
                continue;
            const std::int64_t v = pixels[static_cast<std::ptrdiff_t>(column) * pixel_step];
            sums.templateTimesPixel += t * v;
            sums.pixelSquares += v * v;
            sums.pixels += v;
        }
    }
    return sums;
}

// 1000 x the squared normalised correlation from a window's sums.
double Score(const TemplateStatistics& t, const WindowSums& sums)
{
    const auto stv = sums.templateTimesPixel;
    const auto svv = sums.pixelSquares;
    const auto sv = sums.pixels;
    const double numerator = t.n * static_cast<double>(stv) - static_cast<double>(sv) * t.sum;
    double denominator =
        (t.n * static_cast<double>(svv) - static_cast<double>(sv) * static_cast<double>(sv)) *
        t.spread;
    if (denominator == 0)
        denominator = 1;
    return numerator * numerator / denominator * 1000.0;
}

// Running sums of the pixels and of their squares over an area of the
// image, so that the windows of a grid take theirs in four look-ups each:
// cell (r + rowStep, c) holds the sums over columns [0, c) of area rows r,
// r - rowStep, r - 2 rowStep, ... (the first rowStep rows of cells are 0).
class AreaSums
{
public:
    void Build(const unsigned char* image, int pitch, int left, int top, int width, int height,
               int rowStep)
    {
        stride_ = width + 1;
        rowStep_ = rowStep;
        cells_.assign(
            static_cast<std::size_t>(height + rowStep) * static_cast<std::size_t>(stride_), Cell{});
        for (int r = 0; r < height; ++r)
        {
            const unsigned char* pixels =
                image + static_cast<std::ptrdiff_t>(top + r) * pitch + left;
            const Cell* above =
                &cells_[static_cast<std::size_t>(r) * static_cast<std::size_t>(stride_)];
            Cell* cell =
                &cells_[static_cast<std::size_t>(r + rowStep) * static_cast<std::size_t>(stride_)];
            std::int64_t sum = 0;
            std::int64_t squares = 0;
            for (int c = 0; c < width; ++c)
            {
                const std::int64_t v = pixels[c];
                sum += v;
                squares += v * v;
                cell[c + 1] = Cell{sum + above[c + 1].sum, squares + above[c + 1].squares};
            }
        }
    }

    // Pixels and squares of the window at (x, y) of the area: `columns`
    // columns of `rows` rows rowStep apart.
    void Window(int x, int y, int columns, int rows, WindowSums& sums) const
    {
        const Cell* first =
            &cells_[static_cast<std::size_t>(y) * static_cast<std::size_t>(stride_)];
        const Cell* last = &cells_[static_cast<std::size_t>(y + rows * rowStep_) *
                                   static_cast<std::size_t>(stride_)];
        const int right = x + columns;
        sums.pixels = last[right].sum - last[x].sum - first[right].sum + first[x].sum;
        sums.pixelSquares =
            last[right].squares - last[x].squares - first[right].squares + first[x].squares;
    }

private:
    struct Cell
    {
        std::int64_t sum = 0;
        std::int64_t squares = 0;
    };
    std::vector<Cell> cells_;
    int stride_ = 0;
    int rowStep_ = 1;
};

// Grid indices k of [0, count) whose windows start + k leap .. + size lie
// within [0, limit).
struct IndexRange
{
    int first = 0;
    int end = 0;
};

std::int64_t FloorDiv(std::int64_t n, std::int64_t d)
{
    return n / d - ((n % d != 0) && ((n < 0) != (d < 0)) ? 1 : 0);
}

IndexRange InsideRange(int start, int leap, int count, int size, int limit)
{
    const std::int64_t first = std::max<std::int64_t>(0, -FloorDiv(start, leap));
    const std::int64_t last =
        std::min<std::int64_t>(count - 1, FloorDiv(std::int64_t{limit} - size - start, leap));
    if (last < first)
        return {};
    return {static_cast<int>(first), static_cast<int>(last + 1)};
}

// Area cells one tile of running sums may take (16 bytes each).
constexpr std::int64_t kAreaCells = std::int64_t{1} << 18;

// Scores of the grid positions [i0, i1) x [j0, j1) (all inside the image)
// with the running sums and the cross-term kernel; false (nothing scored)
// when this machine has no such kernel or the sums would not pay.
bool ScoreWithRunningSums(const unsigned char* image, int x, int y, int columns, int leapX,
                          int leapY, int pitch, const IndexRange& across, const IndexRange& down,
                          double* scores)
{
    const TemplateStatistics& t = theTemplate;
    const PackedTemplate& packed = t.packed;
    const int width = packed.width;
    const int rows = packed.rows;
    const int rowStep = packed.rowStep;
    // Running sums cost a few operations per area pixel; the vector kernels
    // spend about one per 32 window pixels on the two sums they replace.
    if (std::int64_t{width} * rows < std::int64_t{64} * leapX * leapY)
        return false;
    auto areaRows = [&](std::int64_t n) { return (n - 1) * leapY + t.height + rowStep; };
    auto areaColumns = [&](std::int64_t n) { return (n - 1) * leapX + width + 1; };
    if (areaRows(1) * areaColumns(1) > kAreaCells)
        return false;
    const int tileColumns = static_cast<int>(std::min<std::int64_t>(
        across.end - across.first, (kAreaCells / areaRows(1) - width - 1) / leapX + 1));
    const int tileRows = static_cast<int>(std::min<std::int64_t>(
        down.end - down.first,
        (kAreaCells / areaColumns(tileColumns) - t.height - rowStep) / leapY + 1));
    AreaSums area;
    for (int i0 = down.first; i0 < down.end; i0 += tileRows)
    {
        const int i1 = std::min(down.end, i0 + tileRows);
        for (int j0 = across.first; j0 < across.end; j0 += tileColumns)
        {
            const int j1 = std::min(across.end, j0 + tileColumns);
            // Corners inside the image: these fit an int.
            const auto left = static_cast<int>(std::int64_t{x} + std::int64_t{j0} * leapX);
            const auto top = static_cast<int>(std::int64_t{y} + std::int64_t{i0} * leapY);
            area.Build(image, pitch, left, top, (j1 - j0 - 1) * leapX + width,
                       (i1 - i0 - 1) * leapY + t.height, rowStep);
            for (int i = i0; i < i1; ++i)
            {
                const unsigned char* rowOrigin =
                    image + static_cast<std::ptrdiff_t>(top + (i - i0) * leapY) * pitch + left;
                for (int j = j0; j < j1; j += template_correlation::kCrossTermWindows)
                {
                    const int count = std::min(j1 - j, template_correlation::kCrossTermWindows);
                    WindowSums sums[template_correlation::kCrossTermWindows];
                    for (int k = 0; k < count; ++k)
                        area.Window((j + k - j0) * leapX, (i - i0) * leapY, width, rows, sums[k]);
                    if (!template_correlation::SumCrossTerms(packed, rowOrigin + (j - j0) * leapX,
                                                             pitch, leapX, count, sums))
                        return false;
                    for (int k = 0; k < count; ++k)
                        scores[static_cast<std::ptrdiff_t>(i) * columns + j + k] =
                            Score(t, sums[k]);
                }
            }
        }
    }
    return true;
}

} // namespace

int template_stats(const int* templ, int width, int height, int columnStep, int rowStep)
{
    theTemplate.n = theTemplate.sum = theTemplate.sumOfSquares = theTemplate.spread = 0;
    theTemplate.source = nullptr;
    theTemplate.packed.kind = PackedTemplate::Kind::None;
    if (!templ)
        return 0;
    columnStep = std::max(columnStep, 1);
    rowStep = std::max(rowStep, 1);
    // 64-bit sums: a large template of bright values would wrap 32 bits.
    std::int64_t n = 0;
    std::int64_t sum = 0;
    std::int64_t squares = 0;
    for (int row = 0; row < height; row += rowStep)
    {
        const int* line = templ + static_cast<std::ptrdiff_t>(row) * width;
        for (int column = 0; column < width; column += columnStep)
        {
            const std::int64_t t = line[column];
            if (t == -1)
                continue;
            ++n;
            sum += t;
            squares += t * t;
        }
    }
    theTemplate.n = static_cast<double>(n);
    theTemplate.sum = static_cast<double>(sum);
    theTemplate.sumOfSquares = static_cast<double>(squares);
    theTemplate.spread =
        theTemplate.n * theTemplate.sumOfSquares - theTemplate.sum * theTemplate.sum;
    theTemplate.source = templ;
    theTemplate.width = width;
    theTemplate.height = height;
    theTemplate.columnStep = columnStep;
    theTemplate.rowStep = rowStep;
    if (columnStep == 1)
        template_correlation::PackTemplate(templ, width, height, rowStep, theTemplate.packed);
    else
        theTemplate.packed.kind = PackedTemplate::Kind::None;
    return static_cast<int>(n);
}

double coor_no(const unsigned char* image, int x, int y, int pitch, const int* templ, int width,
               int height, int columnStep, int rowStep)
{
    if (x < 0 || y < 0 || x + width > XS || y + height > YS)
    {
        log_printf("coor_no: error: x= %d y= %d X2= %d, Y2= %d, Bailing_out", x, y, x + width,
                   y + height);
        return 0;
    }
    if (!image || !templ)
        return 0;
    columnStep = std::max(columnStep, 1);
    rowStep = std::max(rowStep, 1);
    const TemplateStatistics& t = theTemplate;
    WindowSums sums;
    const bool packed =
        pixel_step == 1 && IsPackedTemplate(t, templ, width, height, columnStep, rowStep) &&
        template_correlation::SumWindow(
            t.packed, image + static_cast<std::ptrdiff_t>(y) * pitch + x, pitch, sums);
    if (!packed)
        sums = SumWindowByCells(image, x, y, pitch, templ, width, height, columnStep, rowStep);
    return Score(t, sums);
}

void coor_no_grid(const unsigned char* image, int x, int y, int columns, int rows, int leapX,
                  int leapY, int pitch, const int* templ, int width, int height, int columnStep,
                  int rowStep, double* scores)
{
    if (!scores || columns < 1 || rows < 1)
        return;
    leapX = std::max(leapX, 1);
    leapY = std::max(leapY, 1);
    columnStep = std::max(columnStep, 1);
    rowStep = std::max(rowStep, 1);
    // The windows inside the image form a sub-grid; the others score 0 (and
    // are logged) through coor_no.
    const IndexRange across = InsideRange(x, leapX, columns, width, XS);
    const IndexRange down = InsideRange(y, leapY, rows, height, YS);
    const TemplateStatistics& t = theTemplate;
    const bool shared =
        image && templ && pixel_step == 1 && across.end > across.first && down.end > down.first &&
        IsPackedTemplate(t, templ, width, height, columnStep, rowStep) && t.packed.allValid &&
        ScoreWithRunningSums(image, x, y, columns, leapX, leapY, pitch, across, down, scores);
    for (int i = 0; i < rows; ++i)
    {
        for (int j = 0; j < columns; ++j)
        {
            if (shared && i >= down.first && i < down.end && j >= across.first && j < across.end)
                continue;
            const auto cornerX = std::clamp<std::int64_t>(std::int64_t{x} + std::int64_t{j} * leapX,
                                                          INT_MIN, INT_MAX);
            const auto cornerY = std::clamp<std::int64_t>(std::int64_t{y} + std::int64_t{i} * leapY,
                                                          INT_MIN, INT_MAX);
            scores[static_cast<std::ptrdiff_t>(i) * columns + j] =
                coor_no(image, static_cast<int>(cornerX), static_cast<int>(cornerY), pitch, templ,
                        width, height, columnStep, rowStep);
        }
    }
}
