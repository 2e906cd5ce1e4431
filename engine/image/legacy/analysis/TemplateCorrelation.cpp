#include "engine/image/legacy/analysis/TemplateCorrelation.h"

#include "engine/frame/legacy/OlderLog.h"
#include "engine/image/display/ImagePlanes.h"
#include "engine/image/legacy/analysis/TemplateCorrelationKernels.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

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

} // namespace

int template_stats(const int* templ, int width, int height, int columnStep, int rowStep)
{
    theTemplate.n = theTemplate.sum = theTemplate.sumOfSquares = 0;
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
    const auto stv = sums.templateTimesPixel;
    const auto svv = sums.pixelSquares;
    const auto sv = sums.pixels;
    const double numerator = t.n * static_cast<double>(stv) - static_cast<double>(sv) * t.sum;
    double denominator =
        (t.n * static_cast<double>(svv) - static_cast<double>(sv) * static_cast<double>(sv)) *
        (t.n * t.sumOfSquares - t.sum * t.sum);
    if (denominator == 0)
        denominator = 1;
    return numerator * numerator / denominator * 1000.0;
}
