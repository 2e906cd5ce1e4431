// Image operations on a box.

#include "engine/inspection/legacy/algorithms/BoxImageOps.h"

#include "engine/inspection/legacy/algorithms/BoxPrimitives.h"
#include "engine/inspection/legacy/algorithms/SharedIplHeaders.h"
#include "engine/inspection/legacy/board/ScanLog.h"
#include "engine/inspection/legacy/board/ViewScan.h"

#include "engine/frame/log/Console.h"
#include "engine/image/display/DisplayApi.h"
#include "engine/image/display/ImagePlanes.h"
#include "engine/image/legacy/analysis/Histograms.h"

#include "platform/ipl/Filters.h"

#include <algorithm>
#include <array>
#include <memory>
#include <numeric>

namespace
{

// Pixel work confined to a box: copying, blanking long bright runs, framing, blob labelling, local
// thresholding, corner histograms and erosion. Two box conventions meet here: copying, run
// blanking and erosion take an exclusive far edge, while darkening, labelling, local thresholding
// and the frame histogram take an inclusive one. threshold_box_copy chains the copy and both
// blanking passes; label_bright_blobs clears two frames with fill_image_rows, scans the rows, then
// filters its boxes through copy_box_record. Image size and pitch come from globals, so a buffer
// passed in needs the same layout as the image.
constexpr int kFirstBlobLabel = 255;

// Both factors are widened before the multiplication. Coordinates must already be non-negative,
// since a negative one would wrap to a huge offset.
std::size_t OpsAt(int x, int y)
{
    return static_cast<std::size_t>(y) * static_cast<std::size_t>(image_pitch) +
           static_cast<std::size_t>(x);
}

// The box clamped into the image, end-exclusive; false when empty.
bool OpsClamp(int& x1, int& y1, int& x2, int& y2)
{
    // With XS = 640, columns 630 to 700 become 630 to 640, while 650 to 700 collapse to 640 to 640
    // and are refused. A reversed box stays reversed or collapses, so it is refused too. The
    // caller's variables are changed even when the result is false.
    x1 = std::clamp(x1, 0, XS);
    x2 = std::clamp(x2, 0, XS);
    y1 = std::clamp(y1, 0, YS);
    y2 = std::clamp(y2, 0, YS);
    return x1 < x2 && y1 < y2;
}

bool OpsInside(int x, int y)
{
    return x >= 0 && y >= 0 && x < XS && y < YS;
}

} // namespace

int darken_below_threshold(int x1, int y1, int x2, int y2, int thr)
{
    // The box comes in inclusive, so one is added to each far edge before the exclusive clamp. The
    // result is 1 even when nothing could be darkened.
    int ex = x2 + 1;
    int ey = y2 + 1;
    if (vram == nullptr || !OpsClamp(x1, y1, ex, ey))
        return 1;
    for (int y = y1; y < ey; ++y)
        for (int x = x1; x < ex; ++x)
            if (vram[OpsAt(x, y)] < thr)
            {
                vram[OpsAt(x, y)] >>= 2;
                // The display pixel follows the test on vram, not its own value. When both
                // pointers name the same memory a second shift would divide by 16 instead of 4,
                // hence the comparison.
                if (gram != nullptr && gram != vram)
                    gram[static_cast<std::size_t>(y) * static_cast<std::size_t>(gram_pitch) +
                         static_cast<std::size_t>(x)] >>= 2;
            }
    return 1;
}

void copy_box_to_buffer(const unsigned char* image, unsigned char* buffer, int x1, int y1, int x2,
                        int y2)
{
    if (image == nullptr || buffer == nullptr || !OpsClamp(x1, y1, x2, y2))
        return;
    // Going row by row leaves the bytes of buffer outside the box as they were.
    for (int y = y1; y < y2; ++y)
        std::copy(image + OpsAt(x1, y), image + OpsAt(x2, y), buffer + OpsAt(x1, y));
}

void blank_long_runs_h(const unsigned char* image, unsigned char* buffer, int x1, int y1, int x2,
                       int y2, int minRun, int thr, int fill)
{
    if (image == nullptr || buffer == nullptr || !OpsClamp(x1, y1, x2, y2))
        return;
    for (int y = y1; y < y2; ++y)
        for (int x = x1; x < x2;)
        {
            // end stops on the first pixel below thr or on the box edge, so a run is cut at the
            // box. With minRun 4, a run of 4 bright pixels is left alone and a run of 5 is filled.
            int end = x;
            while (end < x2 && image[OpsAt(end, y)] >= thr)
                ++end;
            if (end - x > minRun)
                std::fill(buffer + OpsAt(x, y), buffer + OpsAt(end, y),
                          static_cast<unsigned char>(fill));
            // A dark pixel gives end == x; stepping by one then keeps the loop moving.
            x = end > x ? end : x + 1;
        }
}

void blank_long_runs_v(const unsigned char* image, unsigned char* buffer, int x1, int y1, int x2,
                       int y2, int minRun, int thr, int fill)
{
    if (image == nullptr || buffer == nullptr || !OpsClamp(x1, y1, x2, y2))
        return;
    for (int x = x1; x < x2; ++x)
        for (int y = y1; y < y2;)
        {
            int end = y;
            // Brightness is read from image while the fill goes to buffer, so with separate memory
            // earlier fills do not change how runs are measured.
            while (end < y2 && image[OpsAt(x, end)] >= thr)
                ++end;
            if (end - y > minRun)
                for (int k = y; k < end; ++k)
                    buffer[OpsAt(x, k)] = static_cast<unsigned char>(fill);
            y = end > y ? end : y + 1;
        }
}

int threshold_box_copy(const unsigned char* image, unsigned char* buffer, int x1, int y1, int x2,
                       int y2, int minRunH, int minRunV, int thr, int fill)
{
    // The copy has to come first, as it would overwrite the filled runs. Both passes measure the
    // source image, so a pixel is blanked if its horizontal or its vertical run is too long.
    copy_box_to_buffer(image, buffer, x1, y1, x2, y2);
    blank_long_runs_h(image, buffer, x1, y1, x2, y2, minRunH, thr, fill);
    blank_long_runs_v(image, buffer, x1, y1, x2, y2, minRunV, thr, fill);
    return 0;
}

void fill_image_rows(unsigned char* image, int x1, int y1, int x2, int y2, int value)
{
    if (image == nullptr)
        return;
    const auto put = [&](int x, int y)
    {
        // Testing point by point lets a box that is partly outside still get the visible part of
        // its frame.
        if (OpsInside(x, y))
            image[OpsAt(x, y)] = static_cast<unsigned char>(value);
    };
    for (int x = x1; x <= x2; ++x)
    {
        put(x, y1);
        put(x, y2);
    }
    for (int y = y1; y <= y2; ++y)
    {
        put(x1, y);
        put(x2, y);
    }
}

void merge_box_extents(BlobBox& into, const BlobBox& other)
{
    // Both boxes must hold real extents: a zero-initialised one would drag the top left corner to
    // (0, 0).
    into.x1 = std::min(into.x1, other.x1);
    into.y1 = std::min(into.y1, other.y1);
    into.x2 = std::max(into.x2, other.x2);
    into.y2 = std::max(into.y2, other.y2);
}

bool copy_box_record(std::vector<BlobBox>& boxes, const BlobBox& box)
{
    // Equal boxes count as inside, so duplicates are dropped. Only the new box is tested: a
    // smaller box recorded earlier stays when a larger one around it arrives later, so the order
    // of calls matters.
    for (const BlobBox& b : boxes)
        if (box.x1 >= b.x1 && box.y1 >= b.y1 && box.x2 <= b.x2 && box.y2 <= b.y2)
            return false;
    boxes.push_back(box);
    return true;
}

int label_bright_blobs(unsigned char* image, unsigned char* labels, int x1, int y1, int x2, int y2,
                       int dx, int dy, int thr, std::vector<BlobBox>& boxes)
{
    boxes.clear();
    if (image == nullptr || labels == nullptr)
        return 0;
    // This alters the caller's image. The dark frame ends runs at the box border, and the zeroed
    // label frame keeps the neighbour lookups from picking up old labels there.
    fill_image_rows(image, x1, y1, x2, y2, 0);
    fill_image_rows(labels, x1 + dx, y1 + dy, x2 + dx, y2 + dy, 0);
    std::array<BlobBox, kFirstBlobLabel + 1> extent{};
    std::array<int, kFirstBlobLabel + 1> link{};
    std::iota(link.begin(), link.end(), 0);
    // Follows links until a label points to itself. Links are only made between different roots,
    // so no cycle can form and the walk ends.
    const auto root = [&link](int l)
    {
        while (link[static_cast<std::size_t>(l)] != l)
            l = link[static_cast<std::size_t>(l)];
        return l;
    };
    int next = kFirstBlobLabel;
    const auto labelAt = [&](int x, int y) -> int
    {
        const int lx = x + dx;
        const int ly = y + dy;
        return OpsInside(lx, ly) ? labels[OpsAt(lx, ly)] : 0;
    };
    // The scan range is cut so that both (x, y) in the image and (x + dx, y + dy) in labels stay
    // inside. With dx = -20 the scan starts no earlier than column 20.
    const int sx1 = std::max(x1 + 1, std::max(0, -dx));
    const int sy1 = std::max(y1 + 1, std::max(0, -dy));
    const int sx2 = std::min(x2 - 1, std::min(XS - 1, XS - 1 - dx));
    const int sy2 = std::min(y2 - 1, std::min(YS - 1, YS - 1 - dy));
    for (int y = sy1; y <= sy2; ++y)
        for (int x = sx1; x <= sx2;)
        {
            if (image[OpsAt(x, y)] < thr)
            {
                // Dark pixels must write 0, because the next row reads these cells and would
                // otherwise join onto labels left from earlier use.
                labels[OpsAt(x + dx, y + dy)] = 0;
                ++x;
                continue;
            }
            int end = x;
            while (end <= sx2 && image[OpsAt(end, y)] >= thr)
                ++end;
            // The run's label: the first labelled neighbour above, else new.
            int label = 0;
            for (int k = x; k < end && label == 0; ++k)
                for (int n : {labelAt(k - 1, y - 1), labelAt(k, y - 1), labelAt(k + 1, y - 1)})
                    if (n != 0)
                    {
                        label = n;
                        break;
                    }
            if (label == 0)
            {
                // 0 means unlabelled and 1 is not handed out, so labels run from 255 to 2. Failing
                // here leaves boxes empty, but image and labels are already changed.
                if (next < 2)
                    return -1;
                label = next--;
                // The extent starts from the run itself; merging into the zeroed array entry would
                // stretch the box to the image origin.
                extent[static_cast<std::size_t>(label)] = {x, y, end - 1, y};
            }
            BlobBox& box = extent[static_cast<std::size_t>(label)];
            merge_box_extents(box, {x, y, end - 1, y});
            // A run touching a second label links the two.
            for (int k = x; k < end; ++k)
                for (int n : {labelAt(k - 1, y - 1), labelAt(k, y - 1), labelAt(k + 1, y - 1)})
                    if (n != 0 && root(n) != root(label))
                        link[static_cast<std::size_t>(root(n))] = root(label);
            // Labels are written only after the row above has been examined. For a U shape the
            // arms get 255 and 254; the joining bar takes 255 from the left arm and links 254 to
            // it, though the cells of the right arm keep 254.
            for (int k = x; k < end; ++k)
                labels[OpsAt(k + dx, y + dy)] = static_cast<unsigned char>(label);
            x = end;
        }
    // Linked labels share one box: three passes carry the extents along.
    for (int pass = 0; pass < 3; ++pass)
        for (int l = kFirstBlobLabel; l > next; --l)
        {
            // A linked label adds its extent to its root's, so in the U example the box of 255
            // grows to cover the right arm.
            const int r = root(l);
            if (r != l)
            {
                merge_box_extents(extent[static_cast<std::size_t>(r)],
                                  extent[static_cast<std::size_t>(l)]);
                extent[static_cast<std::size_t>(l)] = extent[static_cast<std::size_t>(r)];
            }
        }
    // Labels are visited in the order they were created. Linked labels yield their root's box
    // again, and copy_box_record drops these repeats along with blobs lying inside a box already
    // recorded.
    for (int l = kFirstBlobLabel; l > next; --l)
        copy_box_record(boxes, extent[static_cast<std::size_t>(root(l))]);
    return static_cast<int>(boxes.size());
}

void local_threshold_image(int x1, int y1, int x2, int y2, const unsigned char* image,
                           unsigned char* out, int ox, int oy, int wx, int wy, int margin)
{
    if (image == nullptr || out == nullptr || x2 < x1 || y2 < y1)
        return;
    x1 = std::max(x1, 0);
    y1 = std::max(y1, 0);
    x2 = std::min(x2, XS - 1);
    y2 = std::min(y2, YS - 1);
    if (x2 < x1 || y2 < y1)
        return;
    if (wx < 1)
        wx = 5;
    if (wy < 1)
        wy = 5;
    SCAN_LOG("local_threshold_image", "local threshhold image");
    // The mean is taken over the clamped box and serves as one global level; the local test comes
    // on top of it.
    const int g = box_mean(x1, y1, x2, y2, image);
    // Column sums over the rows r0 .. r1 of the current row's window, kept
    // running from row to row: a row leaving the window is taken off, a row
    // entering it added, so each pixel is read a fixed number of times
    // whatever the window height.
    const int width = x2 - x1 + 1;
    std::vector<int> columns(static_cast<std::size_t>(width), 0);
    const auto addRow = [&](int r, int sign)
    {
        const unsigned char* row = image + OpsAt(x1, r);
        for (int k = 0; k < width; ++k)
            columns[static_cast<std::size_t>(k)] += sign * row[k];
    };
    // The window of each pixel is a ring of 2 wx column sums that starts
    // with the first wx columns entered twice, each later column replacing
    // the oldest entry. The entries, in the order they enter, are column
    // k / 2 for k < 2 wx and column k - wx after that, so the entry leaving
    // at step j is known without keeping the ring.
    const auto column = [&](int k) { return columns[static_cast<std::size_t>(k)]; };
    const int threshold = g + margin;
    int windowFirst = y1;
    int windowLast = y1 - 1; // empty
    for (int i = y1; i <= y2; ++i)
    {
        // The window is cut at the box, not at the image. With y1 = 10 and wy = 2, row 10 uses
        // rows 10 to 12 and row 13 uses rows 11 to 15, so moving down adds or drops at most one
        // row per step once started.
        const int r0 = std::max(i - wy, y1);
        const int r1 = std::min(i + wy, y2);
        for (; windowLast < r1; ++windowLast)
            addRow(windowLast + 1, 1);
        for (; windowFirst < r0; ++windowFirst)
            addRow(windowFirst, -1);
        const int ty = i + oy;
        if (ty < 0 || ty >= YS)
            continue;
        // Counting the first wx columns twice stands in for the columns missing left of the box.
        long long total = 0;
        for (int k = 0; k < wx && k < width; ++k)
            total += 2LL * column(k);
        const long long divisor = std::max<long long>(static_cast<long long>(r1 - r0) * 2 * wx, 1);
        const unsigned char* source = image + OpsAt(x1, i);
        unsigned char* target = out + OpsAt(0, ty);
        // The sums are never negative, so total / divisor < pixel is
        // total < pixel * divisor.
        const auto emit = [&](int j)
        {
            const int pixel = source[j];
            const int tx = x1 + j + ox;
            if (tx >= 0 && tx < XS)
                target[tx] = pixel > threshold && total < pixel * divisor
                                 ? static_cast<unsigned char>(pixel)
                                 : 0;
        };
        // Columns still enter while j + wx < width; the first 2 wx leaving
        // entries are the doubled first columns.
        const int entering = std::max(width - wx, 0);
        const int doubled = std::min(2 * wx, entering);
        int j = 0;
        for (; j < doubled; ++j)
        {
            emit(j);
            total += column(j + wx) - column(j / 2);
        }
        for (; j < entering; ++j)
        {
            emit(j);
            total += column(j + wx) - column(j - wx);
        }
        // No columns are left to enter, so the last wx pixels share the final total.
        for (; j < width; ++j)
            emit(j);
    }
    SCAN_LOG("local_threshold_image", "end local threshhold image");
}

int hist_frame_region(int x1, int y1, int x2, int y2, int ix1, int iy1, int ix2, int iy2,
                      const unsigned char* image, int* mean, int* sigma)
{
    std::vector<int> histogram(HISTOGRAM_BINS, 0);
    *mean = 0;
    *sigma = 0;
    int ex = x2 + 1;
    int ey = y2 + 1;
    if (image == nullptr || !OpsClamp(x1, y1, ex, ey))
        return 0;
    // A pixel counts only if it is outside the inner column band and outside the inner row band,
    // which leaves the four corners. For a box 0 to 9 with inner bands 3 to 6, that is four 3 x 3
    // blocks, 36 pixels.
    for (int y = y1; y < ey; ++y)
        for (int x = x1; x < ex; ++x)
            if ((x < ix1 || x > ix2) && (y < iy1 || y > iy2))
                histogram[image[OpsAt(x, y)]] += 1;
    hist_mean_sigma(histogram.data(), 256, mean, sigma);
    return *mean;
}

void multi_box_mean(int x, int y, int w, int h, int step, int alongX, int count, int colour,
                    int* mean, int* sigma, int skip, int shear)
{
    // mean and sigma are left untouched on this path, so the caller must have set them beforehand.
    if (count <= 0)
    {
        ConsolePrintf("\n\a multi_box_mean() count is %d, (skip=%d) check this !\n\a", count, skip);
        return;
    }
    // The skipped boxes are the middle ones: count 5 and skip 1 leaves out box 2. A skip that
    // would leave fewer than two boxes is ignored and the full row is used.
    const bool skipping = skip > 0 && skip < count - 1;
    const int s0 = -step * count / 20;
    long long means = 0;
    long long sigmas = 0;
    int used = 0;
    std::vector<int> histogram(HISTOGRAM_BINS, 0);
    for (int i = 0; i < count; ++i)
    {
        if (skipping && i >= (count - skip) / 2 && i < skip + (count - skip) / 2)
            continue;
        // step is in tenths of a pixel and shear in percent. The row starts at (x, y) along its
        // direction, while the sideways shift is zero near its middle. With count 4, step 100 and
        // shear 50, the offsets along are 0, 10, 20, 30, s0 is -20, and the sideways shifts are
        // -10, -5, 0, 5.
        const int a = i * step / 10;
        const int cx = alongX != 0 ? x + a : x + (a + s0) * shear / 100;
        const int cy = alongX != 0 ? y + (s0 + a) * shear / 100 : y + a;
        const bool draw = get_fast_flag() == 0 && colour != 0;
        if (draw)
            display_set_colour(colour);
        hist_box_clipped(cx - w / 2, cy - h / 2, cx + w / 2, cy + h / 2, histogram.data(),
                         draw ? 1 : 0);
        int m = 0;
        int sd = 0;
        hist_mean_sigma(histogram.data(), 256, &m, &sd);
        means += m;
        sigmas += sd;
        ++used;
    }
    const int n = used > 0 ? used : 1;
    *mean = static_cast<int>(means / n);
    *sigma = static_cast<int>(sigmas / n);
}

int create_ipl_box_headers(unsigned char* destination, unsigned char* source, int x1, int y1,
                           int x2, int y2, int iterations)
{
    // Unlike the clamping routines, this one refuses a box that sticks out. The far edge is
    // exclusive, as the region below gets x2 - x1 by y2 - y1.
    if (destination == nullptr || source == nullptr || x1 < 0 || y1 < 0 || x2 <= x1 || y2 <= y1 ||
        x2 > std::min(XS, image_pitch) || y2 > YS)
    {
        SCAN_LOG("create_ipl_box_headers", "box (%d, %d)-(%d, %d) refused", x1, y1, x2, y2);
        return -1;
    }
    // The shared headers and region, as the image-pair operations use them.
    SharedIplHeaders& h = shared_ipl_headers();
    // The chain stops at the first failure, so erosion runs only once the headers exist, the
    // region is set and both headers point at their images.
    if (!create_ipl_image_headers() || !set_shared_ipl_roi(x1, y1, x2 - x1, y2 - y1) ||
        !point_shared_ipl_header(h.a.get(), source) ||
        !point_shared_ipl_header(h.c.get(), destination) ||
        kyv::ipl::Erode(*h.a, *h.c, iterations) != kyv::ipl::Status::Ok)
    {
        SCAN_LOG("create_ipl_box_headers", "erosion of (%d, %d)-(%d, %d) failed", x1, y1, x2, y2);
        return -1;
    }
    return 0;
}
