/*
 * Hides blobs that do not look like a lead by painting them 128 in vram, and puts the grey pixels
 * back later. mask_spurious_blobs widens the box by a pixel on each side, saves it, and has
 * remove_spurious_blobs label each part into gram beside the box. There each blob is scored and
 * its label turned into 128 (spurious) or 255 (good); the 128s are then carried back to vram. One
 * saved box exists at a time, so restore_masked_box has to run before the next masking, and
 * setup_blob_analysis must have enabled the settings beforehand.
 */
#include "engine/components/blobs/BlobMasking.h"

#include "engine/components/blobs/BlobLabelling.h"
#include "engine/components/blobs/BlobParams.h"
#include "engine/components/blobs/BorderTrace.h"
#include "engine/components/blobs/SeedFill.h"
#include "engine/frame/legacy/OlderLog.h"
#include "engine/frame/log/Console.h"
#include "engine/image/display/ImagePlanes.h"
#include "engine/inspection/legacy/board/ScanContext.h"

#include <algorithm>
#include <cstddef>
#include <new>
#include <optional>
#include <string>
#include <vector>

namespace
{

// The grey pixels of the enlarged box while a masking is in force, and
// where they came from.
struct SavedMaskBox
{
    std::vector<unsigned char> pixels;
    int left = 0, top = 0, width = 0, height = 0;
};

std::optional<SavedMaskBox>& TheSavedMaskBox()
{
    static std::optional<SavedMaskBox> saved;
    return saved;
}

std::size_t MaskAt(int x, int y, int pitch)
{
    // Both factors are widened before multiplying, so the product cannot overflow int. Neither
    // coordinate may be negative, as the cast would make it a huge offset.
    return static_cast<std::size_t>(y) * static_cast<std::size_t>(pitch) +
           static_cast<std::size_t>(x);
}

bool MaskInside(int x, int y)
{
    return x >= 0 && y >= 0 && x < XS && y < YS;
}

// Copies the part of the block inside the image between the image and the
// buffer (to the buffer when save).
void CopyBlock(SavedMaskBox& box, bool save)
{
    for (int row = 0; row < box.height; ++row)
        for (int col = 0; col < box.width; ++col)
        {
            const int x = box.left + col;
            const int y = box.top + row;
            // Buffer cells for pixels off the image keep the zero they were assigned with when
            // saving, and are passed over when restoring.
            if (!MaskInside(x, y))
                continue;
            unsigned char& pixel = vram[MaskAt(x, y, image_pitch)];
            unsigned char& kept = box.pixels[MaskAt(col, row, box.width)];
            if (save)
                kept = pixel;
            else
                pixel = kept;
        }
}

} // namespace

int remove_spurious_blobs(int x1, int y1, int x2, int y2, int threshold, std::string_view type,
                          int dx, int dy)
{
    const CurTypeGeometry& g = scan_context().road.dispatch.geometry;
    const BlobParams& bp = blob_params();
    const auto& v = bp.values;
    const int lx = g.leads[0];
    const int ly = g.leads[1];
    // Expected figures of one lead: for 10 x 20 pixels the perimeter is 60, the area 200, the
    // interior 140 and the circularity 60 * 60 / 200 = 18. A longer or more ragged shape gives a
    // higher circularity.
    const int perimeter = 2 * (lx + ly);
    const int area = lx * ly;
    const int interior = area - perimeter;
    if (area < 1)
        return 0;
    const double circularity = static_cast<double>(perimeter) * perimeter / area;
    log_printf("remove_spurious_blobs: Expected perimeter %3d, area %3d, interior %3d", perimeter,
               area, interior);
    log_printf("remove_spurious_blobs: Expected circularity %7lf", circularity);
    // Labelling also zeroes the box's outline in vram, so with a threshold above 0 the border
    // traces below cannot run on past the box.
    const int count = blob_colour(vram, x1, y1, x2, y2, threshold, gram, dx, dy);
    log_printf("remove_spurious_blobs: blob_count = %3d", count);
    const char letter = type.empty() ? '\0' : type[0];
    // The log's %s needs a terminated string, which a string_view does not promise.
    const std::string typeText(type);
    int good = 0;
    for (int i = 0; i < count; ++i)
    {
        const BlobRecord& b = blob_table()[static_cast<std::size_t>(i)];
        int s1 = 0, s2 = 0;
        // A score of 10 is spurious by itself, so the trace is spared. With a lead area of 200 and
        // v[0] = 4, blobs under 50 pixels end here. v[0], v[3], v[4] and v[6] are divisors, and
        // setup_blob_analysis refuses a zero in them.
        if (area / v[0] > b.area)
            s1 = 10;
        else
        {
            log_printf("remove_spurious_blobs: About to boundary track at (%3d, %3d)", b.startX,
                       b.startY);
            BorderTrace t;
            // The start is the blob's first pixel in raster order, so no blob pixel lies above it
            // or to its left, and going up its left edge is a valid first direction.
            trace_blob_border(b.startX, b.startY, b.startX, b.startY, 'u', 0, threshold, 0, &t);
            const int p = t.perimeter;
            const int a = b.area;
            const int blobInterior = a - p;
            const double blobCircularity = a > 0 ? static_cast<double>(p) * p / a : 0;
            const int xExtent = t.maxX - t.minX + 1;
            const int yExtent = t.maxY - t.minY + 1;
            const bool chip = letter == 'c' || letter == 'r';
            if (chip || letter == 't')
            {
                // For 't' each failed test weighs 3 and condemns the blob alone. For 'c' and 'r'
                // circularity weighs 2 and the others 1, so at least two tests have to fail.
                const int weight = chip ? 1 : 3;
                // The traced area includes holes, while b.area counts the blob's pixels alone.
                if (t.area > area * v[1])
                    s1 = weight;
                if (blobCircularity > circularity * v[2])
                    s1 += chip ? 2 : 3;
                if (chip && blobInterior < interior / v[3])
                    s1 += 1;
                const bool xOut = xExtent < lx / v[4] || xExtent > lx * v[5];
                const bool yOut = yExtent < ly / v[6] || yExtent > ly * v[7];
                s2 = (xOut ? weight : 0) + (yOut ? weight : 0);
            }
            else
                log_printf("remove_spurious_blobs: Warning - called for type %s", typeText.c_str());
            log_printf("remove_spurious_blobs: perimeter %3d, area %3d, interior %3d", p, a,
                       blobInterior);
            log_printf("remove_spurious_blobs: lead_len_x %3d, lead_len_y %3d, x_extent %3d, "
                       "y_extent %3d",
                       lx, ly, xExtent, yExtent);
            log_printf("remove_spurious_blobs: circularity %7lf", blobCircularity);
        }
        // Squaring makes two bad extents weigh more than their sum: for a chip one adds 1, but
        // both add 4 and suffice alone. A type without tests keeps 0 here and its blob counts as
        // good.
        s1 += s2 * s2;
        const bool spurious = s1 >= 3;
        // Good blobs are repainted too, so that one whose own label happens to be 128 is not taken
        // for a spurious one.
        seed_fill(gram, b.startX + dx, b.startY + dy, spurious ? 128 : 255);
        good += spurious ? 0 : 1;
    }
    log_printf("remove_spurious_blobs: %d good blobs found out of %d", good, count);
    return 1;
}

int mask_spurious_blobs(int x1, int y1, int x2, int y2, int threshold, std::string_view type,
                        int split)
{
    if (!blob_params().enabled)
    {
        log_printf("remove_spurious_blobs: aborting analysis due to bad parameters. Check "
                   "config.txt");
        return 0;
    }
    std::optional<SavedMaskBox>& saved = TheSavedMaskBox();
    if (saved)
    {
        log_printf(
            "remove_spurious_blobs: potential memory leak - saved_pic not NULL at call time");
        saved.reset();
    }
    if (vram == nullptr || gram == nullptr)
        return -1;
    const int ex1 = x1 - 1, ey1 = y1 - 1, ex2 = x2 + 1, ey2 = y2 + 1;
    // Sizes are differences of the corners: x1 = 10 and x2 = 20 give ex1 = 9, ex2 = 21, w = 12, cx
    // = 15 and left = 9. restore_masked_box repeats this arithmetic for its check, so the two must
    // change together.
    const int w = ex2 - ex1;
    const int h = ey2 - ey1;
    const int cx = (ex1 + ex2) / 2;
    const int cy = (ey1 + ey2) / 2;
    if (w <= 0 || h <= 0)
        return -1;
    SavedMaskBox box;
    box.left = cx - w / 2;
    box.top = cy - h / 2;
    box.width = w;
    box.height = h;
    try
    {
        box.pixels.assign(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), 0);
    }
    catch (const std::bad_alloc&)
    {
        return -1;
    }
    // Saved before any labelling, because blob_colour zeroes outlines in vram. Up to this point a
    // return of -1 leaves the image untouched.
    CopyBlock(box, true);
    saved = std::move(box);

    // The labels go beside the box, past its longer side and towards the roomier half of the
    // image, clear of the box's own pixels even if gram and vram are one plane. With ey1 = 100,
    // ey2 = 140 and cy = 120 in the lower half, dy = 100 - 20 - 120 - 5 = -45, so they take rows
    // 55 to 95.
    int dx = 0, dy = 0;
    if (w > h)
        dy = cy > YS / 2 ? ey1 - h / 2 - cy - 5 : ey2 + h / 2 - cy + 5;
    else
        dx = cx > XS / 2 ? ex1 - w / 2 - cx - 5 : ex2 + w / 2 - cx + 5;

    int sum = 0;
    if (!type.empty() && type[0] == 't')
    {
        // The halves share the line at cy or cx. Labelling zeroes it as part of the outline, so a
        // blob bridging both halves is cut and judged as separate pieces.
        if (split != 0)
        {
            sum += remove_spurious_blobs(ex1, ey1, ex2, cy, threshold, type, dx, dy);
            sum += remove_spurious_blobs(ex1, cy, ex2, ey2, threshold, type, dx, dy);
        }
        else
        {
            sum += remove_spurious_blobs(ex1, ey1, cx, ey2, threshold, type, dx, dy);
            sum += remove_spurious_blobs(cx, ey1, ex2, ey2, threshold, type, dx, dy);
        }
    }
    else
        sum = remove_spurious_blobs(ex1, ey1, ex2, ey2, threshold, type, dx, dy);

    const int left = saved->left, top = saved->top;
    const int right = left + w - 1, bottom = top + h - 1;
    if (!MaskInside(left, top) || !MaskInside(right, bottom))
        ConsolePrintf("Bad Masked Image Coords - (%3d, %3d) (%3d, %3d)", left, top, right, bottom);
    else
        for (int y = top; y <= bottom; ++y)
            for (int x = left; x <= right; ++x)
                if (MaskInside(x + dx, y + dy) && gram[MaskAt(x + dx, y + dy, gram_pitch)] == 128)
                    vram[MaskAt(x, y, image_pitch)] = 128;
    // When the planes are separate, gram receives the masked box as well, so both show the same
    // pixels there.
    if (gram != vram)
        for (int y = std::max(ey1, 0); y <= std::min(ey2, YS - 1); ++y)
            for (int x = std::max(ex1, 0); x <= std::min(ex2, XS - 1); ++x)
                gram[MaskAt(x, y, gram_pitch)] = vram[MaskAt(x, y, image_pitch)];
    return sum;
}

void restore_masked_box(int width, int height, int cx, int cy)
{
    std::optional<SavedMaskBox>& saved = TheSavedMaskBox();
    if (!saved)
        return;
    // The block goes back where it was taken; a caller naming another place
    // is logged, never written past the saved pixels.
    if (width + 2 != saved->width || height + 2 != saved->height ||
        cx - (width + 2) / 2 != saved->left || cy - (height + 2) / 2 != saved->top)
        log_printf("restore_masked_box: box %d x %d at (%d, %d) is not the masked one: restored "
                   "where it was taken",
                   width, height, cx, cy);
    // Without a grey plane the saved block is released unwritten.
    if (vram != nullptr)
        CopyBlock(*saved, false);
    log_printf("remove_spurious_blobs: About to call free() for saved_pic");
    saved.reset();
}

bool masked_box_held()
{
    return TheSavedMaskBox().has_value();
}
