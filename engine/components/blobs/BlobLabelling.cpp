/*
 * Finds connected bright areas in a box of an image in one raster pass, then merges the labels
 * that turned out to belong together. blob_colour writes provisional labels to a second image
 * shifted by (dx, dy), gathers a record per label, folds each set into its root and leaves the
 * results in the shared blob table. blob_spans_box reads that table, so it speaks of the latest
 * successful blob_colour call, and nothing here locks the table.
 */
#include "engine/components/blobs/BlobLabelling.h"

#include "engine/components/blobs/SeedFill.h"
#include "engine/frame/legacy/OlderLog.h"
#include "engine/frame/legacy/OperatorScreen.h"
#include "engine/image/display/ImagePlanes.h"

#include <algorithm>
#include <numeric>

namespace
{

// Labels are stored in bytes and 0 means background, so they are handed out downwards from 255 to
// 1.
constexpr int kFirstLabel = 255;

std::size_t LabelAt(int x, int y)
{
    return static_cast<std::size_t>(y) * static_cast<std::size_t>(image_pitch) +
           static_cast<std::size_t>(x);
}

bool LabelInside(int x, int y)
{
    return x >= 0 && y >= 0 && x < XS && y < YS;
}

// Each loop clips the coordinate it runs along and put checks the other, so an edge outside the
// image is skipped, not moved to the border.
void ZeroOutline(unsigned char* image, int x1, int y1, int x2, int y2)
{
    const auto put = [image](int x, int y)
    {
        if (LabelInside(x, y))
            image[LabelAt(x, y)] = 0;
    };
    for (int x = std::max(x1, 0); x <= std::min(x2, XS - 1); ++x)
    {
        put(x, y1);
        put(x, y2);
    }
    for (int y = std::max(y1, 0); y <= std::min(y2, YS - 1); ++y)
    {
        put(x1, y);
        put(x2, y);
    }
}

// A union-find over the labels: parent[l] == l marks a root, and a record sits at the index of its
// label.
struct ProvisionalLabels
{
    std::array<BlobRecord, kFirstLabel + 1> records{};
    std::array<int, kFirstLabel + 1> parent{};

    int Root(int l)
    {
        // Halves the path while climbing: with 252 -> 253 -> 255, label 252 is pointed straight at
        // 255.
        while (parent[static_cast<std::size_t>(l)] != l)
            l = parent[static_cast<std::size_t>(l)] =
                parent[static_cast<std::size_t>(parent[static_cast<std::size_t>(l)])];
        return l;
    }
    // The root of a set is its largest label: the first created, whose
    // start is the blob's first pixel in raster order.
    void Join(int a, int b)
    {
        a = Root(a);
        b = Root(b);
        if (a == b)
            return;
        if (a < b)
            std::swap(a, b);
        parent[static_cast<std::size_t>(b)] = a;
    }
};

} // namespace

std::array<BlobRecord, kMaxBlobs>& blob_table()
{
    static std::array<BlobRecord, kMaxBlobs> table{};
    return table;
}

int blob_colour(unsigned char* image, int x1, int y1, int x2, int y2, int threshold,
                unsigned char* labels, int dx, int dy)
{
    if (image == nullptr || labels == nullptr)
        return 0;
    // This changes the caller's image: the box outline is set to 0, and only the pixels inside it
    // are scanned.
    ZeroOutline(image, x1, y1, x2, y2);
    if (x1 + dx >= 0 && y1 + dy >= 0)
        ZeroOutline(labels, x1 + dx, y1 + dy, x2 + dx, y2 + dy);

    ProvisionalLabels p;
    std::iota(p.parent.begin(), p.parent.end(), 0);
    int next = kFirstLabel;
    // Only pixels inside the image whose label pixel is inside it too.
    const int sx1 = std::max({x1 + 1, 0, -dx});
    // With dy = -3 the scan starts no higher than row 3, so that the label row y + dy is never
    // negative.
    const int sy1 = std::max({y1 + 1, 0, -dy});
    const int sx2 = std::min({x2 - 1, XS - 1, XS - 1 - dx});
    const int sy2 = std::min({y2 - 1, YS - 1, YS - 1 - dy});
    // Only the pixel straight above links two rows, so runs that touch at a corner stay apart. The
    // first scanned row has nothing above it; labels left there by earlier calls must not be read.
    const auto above = [&](int x, int y) -> int
    {
        const int lx = x + dx;
        const int ly = y - 1 + dy;
        return y - 1 >= sy1 && LabelInside(lx, ly) ? labels[LabelAt(lx, ly)] : 0;
    };
    for (int y = sy1; y <= sy2; ++y)
        for (int x = sx1; x <= sx2;)
        {
            if (image[LabelAt(x, y)] < threshold)
            {
                labels[LabelAt(x + dx, y + dy)] = 0;
                ++x;
                continue;
            }
            int label = above(x, y);
            // A run that starts left of the blob above it takes a fresh label before it joins, so
            // an edge slanting down to the left uses one label per row.
            if (label == 0)
            {
                // Reached when a 256th label is needed. The blob table still holds the earlier
                // results, but the label image is already partly overwritten.
                if (next < 1)
                {
                    log_printf("blob_colour: Warning - ran out of colours. Search area too big or "
                               "image too pixellated");
                    return 0;
                }
                label = next--;
                BlobRecord& r = p.records[static_cast<std::size_t>(label)];
                r = BlobRecord{};
                r.minX = r.maxX = r.startX = x;
                r.minY = r.maxY = r.startY = y;
            }
            const int start = x;
            for (; x <= sx2 && image[LabelAt(x, y)] >= threshold; ++x)
            {
                const int c = above(x, y);
                // The run goes on under the label it meets. For x = 4..9 with 255 above 4 and 254
                // above 8, pixels 4 to 7 get 255 and 8 to 9 get 254; all 6 pixels count towards
                // 254 until the merge adds them to 255.
                if (c != 0 && c != label)
                {
                    p.Join(label, c);
                    BlobRecord& to = p.records[static_cast<std::size_t>(c)];
                    to.minX = std::min(to.minX, p.records[static_cast<std::size_t>(label)].minX);
                    label = c;
                }
                labels[LabelAt(x + dx, y + dy)] = static_cast<unsigned char>(label);
            }
            BlobRecord& r = p.records[static_cast<std::size_t>(label)];
            r.maxY = y;
            // x is one past the end of the run here.
            r.maxX = std::max(r.maxX, x - 1);
            r.area += x - start;
        }

    // Merge every set into its root, relabelling its pixels.
    for (int l = next + 1; l <= kFirstLabel; ++l)
    {
        BlobRecord& r = p.records[static_cast<std::size_t>(l)];
        // The middle of the bounding box, rounded down, not the centre of mass: 10..13 gives 11.
        r.centreX = (r.minX + r.maxX) / 2;
        r.centreY = (r.minY + r.maxY) / 2;
    }
    for (int l = next + 1; l <= kFirstLabel; ++l)
    {
        const int root = p.Root(l);
        if (root == l)
            continue;
        BlobRecord& r = p.records[static_cast<std::size_t>(l)];
        BlobRecord& to = p.records[static_cast<std::size_t>(root)];
        to.minX = std::min(to.minX, r.minX);
        to.minY = std::min(to.minY, r.minY);
        to.maxX = std::max(to.maxX, r.maxX);
        to.maxY = std::max(to.maxY, r.maxY);
        to.centreX = (to.minX + to.maxX) / 2;
        to.centreY = (to.minY + to.maxY) / 2;
        to.area += r.area;
        // The start pixel got label l when the label was created, so the fill begins on that
        // label's own pixels.
        seed_fill(labels, r.startX + dx, r.startY + dy, root);
    }
    int count = 0;
    // Roots are stored by rising label, so later finds come first: roots 252 and 255 become
    // entries 0 and 1.
    for (int l = next + 1; l <= kFirstLabel; ++l)
        if (p.Root(l) == l)
            blob_table()[static_cast<std::size_t>(count++)] =
                p.records[static_cast<std::size_t>(l)];
    return count;
}

int blob_spans_box(int index, int bdx, int bdy, int w)
{
    // Checks the table size only; the caller must keep the index below the count blob_colour
    // returned, or it reads an old or empty record.
    if (index < 0 || index >= kMaxBlobs)
        return 0;
    const BlobRecord& b = blob_table()[static_cast<std::size_t>(index)];
    const int xExtent = b.maxX - b.minX + 1;
    const int yExtent = b.maxY - b.minY + 1;
    if (get_privilege() > 3)
        log_printf("blob %2d : DX= %2d BDX= %2d, Dy= %2d %2d, Area= %3d, Wp= %d", index, xExtent,
                   bdx, yExtent, bdy, b.area, w);
    // w is a percentage of the box side less one, and a side of 0 switches its axis off. With bdx
    // = 21 and w = 80 the blob must be at least 16 pixels wide (1600 >= 80 * 20). One axis is
    // enough.
    const bool alongX = bdx != 0 && xExtent * 100 >= w * (bdx - 1);
    const bool alongY = bdy != 0 && yExtent * 100 >= w * (bdy - 1);
    return alongX || alongY ? 1 : 0;
}
