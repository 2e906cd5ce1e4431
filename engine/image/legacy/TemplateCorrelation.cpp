/*
 * Scores how well a template fits the image at one place by the squared normalised correlation,
 * where 1000 is a perfect linear match. template_stats must run first, on the same thread and with
 * the same template, size and steps: it leaves the template's sums in thread-local storage, and
 * coor_no gathers only the sums that involve the image. Template entries of -1 are holes that both
 * passes skip, so their counts agree.
 */
#include "engine/image/legacy/TemplateCorrelation.h"

#include "engine/frame/legacy/OlderLog.h"
#include "engine/image/legacy/ImagePlanes.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace
{

struct TemplateStatistics
{
    double n = 0;
    double sum = 0;
    double sumOfSquares = 0;
};

thread_local TemplateStatistics theTemplate;

} // namespace

int template_stats(const int* templ, int width, int height, int columnStep, int rowStep)
{
    // Reset before the null test, so the sums of an earlier template do not outlive a failed call.
    theTemplate = {};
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
    theTemplate = {static_cast<double>(n), static_cast<double>(sum), static_cast<double>(squares)};
    return static_cast<int>(n);
}

double coor_no(const unsigned char* image, int x, int y, int pitch, const int* templ, int width,
               int height, int columnStep, int rowStep)
{
    // The right and lower ends are exclusive, so a template may touch XS and YS exactly.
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
    std::int64_t stv = 0;
    std::int64_t svv = 0;
    std::int64_t sv = 0;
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
            stv += t * v;
            svv += v * v;
            sv += v;
        }
    }
    const TemplateStatistics& t = theTemplate;
    // Template 1, 2, 3 over pixels 10, 20, 30 gives 3 * 140 - 60 * 6 = 60 here and 600 * 6 = 3600
    // below, so the score is 1000. Squaring drops the sign: pixels 30, 20, 10 score 1000 as well.
    const double numerator = t.n * static_cast<double>(stv) - static_cast<double>(sv) * t.sum;
    double denominator = (t.n * static_cast<double>(svv) - static_cast<double>(sv) * static_cast<double>(sv)) *
                         (t.n * t.sumOfSquares - t.sum * t.sum);
    // A flat template or flat image patch makes the numerator zero too, so the score becomes 0
    // instead of a division by zero.
    if (denominator == 0)
        denominator = 1;
    return numerator * numerator / denominator * 1000.0;
}
