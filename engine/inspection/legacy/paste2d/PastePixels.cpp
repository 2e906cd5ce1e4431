// Smoothing, frames and the paste pixel count.

#include "engine/inspection/legacy/paste2d/PastePixels.h"

#include "engine/inspection/links/OlderMeasuresLink.h"

#include "engine/board/legacy/editor/EditorState.h"
#include "engine/board/legacy/library/TypeMaintenance.h"
#include "engine/image/display/DisplayApi.h"
#include "engine/image/display/ImagePlanes.h"

#include <algorithm>
#include <cstddef>
#include <optional>

namespace
{

// The rectangle's rows and columns that the smoothing may read and write.
struct PasteSpan
{
    int x1, y1, x2, y2;
};

PasteSpan PasteClampSpan(int x1, int y1, int x2, int y2)
{
    return {std::clamp(x1, 0, XS - 1), std::clamp(y1, 0, YS - 1), std::clamp(x2, 0, XS - 1),
            std::clamp(y2, 0, YS - 1)};
}

// Shared walk of the three filters: filter gets the row pointer, the column and the pitch and
// returns the new grey value. source and target must be different buffers, since a pixel's upper
// and left neighbours would otherwise already be smoothed when it is read.
template <typename Filter>
void PasteSmooth(const unsigned char* source, unsigned char* target, int x1, int y1, int x2, int y2,
                 int pitch, Filter filter)
{
    if (source == nullptr || target == nullptr || XS < 3 || YS < 3)
        return;
    const PasteSpan s = PasteClampSpan(x1, y1, x2, y2);
    // The limits 1 and YS - 2 keep the rows above and below inside the image. Target rows outside
    // this range are not written at all, so the caller must fill them or not use them.
    for (int y = std::max(s.y1 + 1, 1); y <= std::min(s.y2 - 2, YS - 2); ++y)
    {
        const unsigned char* row = source + static_cast<std::ptrdiff_t>(y) * pitch;
        unsigned char* out = target + static_cast<std::ptrdiff_t>(y) * pitch;
        out[s.x1] = row[s.x1];
        out[s.x2] = row[s.x2];
        for (int x = std::max(s.x1 + 1, 1); x < std::min(s.x2, XS - 1); ++x)
            out[x] = static_cast<unsigned char>(filter(row, x, pitch));
    }
}

int PasteBlock(const unsigned char* row, int x, int pitch)
{
    int sum = 0;
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            sum += row[static_cast<std::ptrdiff_t>(dy) * pitch + x + dx];
    return sum;
}

unsigned char& PastePixel(unsigned char* image, int x, int y)
{
    return image[static_cast<std::size_t>(y) * static_cast<std::size_t>(image_pitch) +
                 static_cast<std::size_t>(x)];
}

void PasteSet(unsigned char* image, int x, int y, int value)
{
    if (x >= 0 && x < XS && y >= 0 && y < YS)
        PastePixel(image, x, y) = static_cast<unsigned char>(value);
}

// Raises the line across the middle of the box to thr; the pixels raised.
int PasteRaiseMiddle(unsigned char* image, int x1, int y1, int x2, int y2, int thr)
{
    const int w = x2 - x1;
    const int h = y2 - y1;
    int raised = 0;
    auto raise = [&](int x, int y)
    {
        if (x < 0 || x >= XS || y < 0 || y >= YS)
            return;
        unsigned char& p = PastePixel(image, x, y);
        if (p < thr)
        {
            p = static_cast<unsigned char>(std::clamp(thr, 0, 255));
            ++raised;
        }
    };
    // The line follows the longer side and stops a fifth of it short of either end: a box 50 wide
    // and 20 high is raised from x1 + 10 to x2 - 10 on its middle row.
    if (w > h)
        for (int x = x1 + w / 5; x <= x2 - w / 5; ++x)
            raise(x, (y1 + y2) / 2);
    else
        for (int y = y1 + h / 5; y <= y2 - h / 5; ++y)
            raise((x1 + x2) / 2, y);
    return raised;
}

} // namespace

std::optional<TracedBlob> paste_trace_box_blob(unsigned char* image, int x1, int y1, int x2, int y2,
                                               int thr)
{
    const long long boxArea = std::max(static_cast<long long>(x2 - x1) * (y2 - y1), 1LL);
    for (int f : kPasteScanRowFractions)
    {
        // Tried at half, three quarters, one quarter and none of the height: a box 40 high is
        // scanned at y1 + 20, + 30, + 10 and + 0, and the first blob large enough ends the search.
        const int y = y1 + (y2 - y1) * f / 4;
        if (y < 0 || y >= YS)
            continue;
        int x = std::max(x1, 0);
        while (x < x2 && x < XS && PastePixel(image, x, y) < thr)
            ++x;
        if (x >= x2 || x >= XS)
            continue;
        std::optional<TracedBlob> blob =
            older_measures_link().TraceBlobBorder(image, x, y, 117, 2, thr);
        // The integer division makes the limit a whole 21 %: in a box of 800 a blob of 167 gives
        // 20 and is passed over, one of 168 gives 21 and is returned.
        if (blob && static_cast<long long>(blob->area) * 100 / boxArea > 20)
            return blob;
    }
    return std::nullopt;
}

// One pixel of 120 on black shows the three weightings at its own place: 13 here, 24 with the
// centre counted twice, 40 with the cross.
void smooth_3x3_mean(const unsigned char* source, unsigned char* target, int x1, int y1, int x2,
                     int y2, int pitch)
{
    PasteSmooth(source, target, x1, y1, x2, y2, pitch,
                [](const unsigned char* row, int x, int p) { return PasteBlock(row, x, p) / 9; });
}

void smooth_3x3_weighted(const unsigned char* source, unsigned char* target, int x1, int y1, int x2,
                         int y2, int pitch)
{
    PasteSmooth(source, target, x1, y1, x2, y2, pitch,
                [](const unsigned char* row, int x, int p)
                { return (PasteBlock(row, x, p) + row[x]) / 10; });
}

void smooth_cross_weighted(const unsigned char* source, unsigned char* target, int x1, int y1,
                           int x2, int y2, int pitch)
{
    PasteSmooth(source, target, x1, y1, x2, y2, pitch,
                [](const unsigned char* row, int x, int p)
                { return (2 * row[x] + row[x - 1] + row[x + 1] + row[x - p] + row[x + p]) / 6; });
}

void draw_box_frame(unsigned char* image, int x1, int y1, int x2, int y2, int value)
{
    if (image == nullptr)
        return;
    for (int x = x1; x <= x2; ++x)
    {
        PasteSet(image, x, y1, value);
        PasteSet(image, x, y2, value);
    }
    for (int y = y1; y < y2; ++y)
    {
        PasteSet(image, x1, y, value);
        PasteSet(image, x2 + 1, y, value);
    }
}

int count_paste_pixels(unsigned char* image, int x1, int y1, int x2, int y2, int thr, int* cx,
                       int* cy, int show, int plain, int flags)
{
    if (in_database_editor())
        ++show;
    *cx = x1 * 100;
    *cy = y1 * 100;
    // The centroid is set before this test, so it is the box corner for the early return and for a
    // box without paste.
    if (image == nullptr || x2 - x1 <= 2 || y2 - y1 <= 2)
        return 0;
    // Taken from the box as passed in; the bounds may shrink to the blob below, but the last test
    // still measures against the full box.
    const long long boxArea = static_cast<long long>(x2 - x1) * (y2 - y1);
    if (boxArea > 10000)
        plain = 1;
    int raised = 0;
    std::optional<TracedBlob> blob;
    if (flags != 0)
    {
        draw_box_frame(image, x1, y1, x2, y2, 0);
        if ((flags & 2) != 0)
            raised = PasteRaiseMiddle(image, x1, y1, x2, y2, thr);
        blob = paste_trace_box_blob(image, x1, y1, x2, y2, thr);
        if (blob)
        {
            x1 = blob->bounds.x1;
            y1 = blob->bounds.y1;
            x2 = blob->bounds.x2;
            y2 = blob->bounds.y2;
        }
    }
    // PastePixel does no range check, so the box or the blob's bounds must be held inside the
    // image before the loops.
    y1 = std::clamp(y1, 0, YS - 1);
    y2 = std::clamp(y2, 0, YS - 1);
    x1 = std::clamp(x1, 0, XS - 1);
    x2 = std::clamp(x2, 0, XS - 1);
    long long weight = 0, sumX = 0, sumY = 0;
    for (int y = y1; y <= y2; ++y)
    {
        for (int x = x1; x <= x2; ++x)
        {
            const int v = PastePixel(image, x, y);
            if (v <= thr)
                continue;
            int w = 1;
            // With thr = 100 a grey of 102 weighs 0, 115 weighs 5, and 130 or more weighs 10, so
            // soft edges count in part.
            if (plain == 0)
                w = v > thr + 30 ? 10 : (v - thr) / 3;
            weight += w;
            // Weighted sums are taken from the box corner, which is added back at the end; plain
            // sums use image coordinates. Both places must change together.
            sumX += static_cast<long long>(w) * (plain != 0 ? x : x - x1);
            sumY += static_cast<long long>(w) * (plain != 0 ? y : y - y1);
            if (show != 0)
            {
                display_set_colour(w / 2);
                display_point(x, y);
            }
        }
    }
    if (weight > 0)
    {
        *cx = static_cast<int>(sumX * 100 / weight) + (plain != 0 ? 0 : x1 * 100);
        *cy = static_cast<int>(sumY * 100 / weight) + (plain != 0 ? 0 : y1 * 100);
    }
    long long count = plain != 0 ? (weight - raised) * 10 : weight - raised / 10;
    if ((flags & 4) != 0 && blob)
    {
        const long long figure =
            static_cast<long long>(blob->area) * 10 - ((flags & 8) != 0 ? blob->holes : 0);
        // With flag 4 the blob's figure replaces the grey count, the centroid staying as counted.
        // The trace already asked for more than 20 % of the same box, so this test can fail only
        // when holes were subtracted.
        if (figure * 100 / boxArea > 200)
            count = figure;
    }
    return static_cast<int>(std::clamp<long long>(count, 0, 2147483647LL));
}
