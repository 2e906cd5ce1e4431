/*
 * Cuts grey tiles out of image files and lets the base class place them. For each entry DoLayout
 * loads the file, EntryRegion turns the entry's numbers into a region inside the image, and one
 * channel of that region is copied pixel by pixel. An entry that fails is skipped and the rest are
 * still laid out, so a false result can come with a usable picture. The entries are used up either
 * way.
 */
#include "engine/board/layouts/OCVLayout.h"

#include "engine/image/LayoutLog.h"
#include "engine/image/PnmFile.h"

#include <algorithm>
#include <cstddef>
#include <utility>

namespace
{

// The entry's region of the image (inclusive), held inside it and ordered;
// false when under 2 pixels wide or high.
bool EntryRegion(const OcvEntry& entry, const CImage& image, int& x0, int& y0, int& x1, int& y1)
{
    if (image.Width() < 2 || image.Height() < 2)
        return false;
    // Rounded down: a strip 703 rows high has frames of 100 rows, and its last 3 rows belong to no
    // frame.
    const int frameHeight =
        entry.kind == kOcvFrameStrip ? image.Height() / kOcvStripFrames : image.Height();
    x0 = entry.x0;
    y0 = entry.y0;
    x1 = entry.x1;
    y1 = entry.y1;
    // A single negative value discards the other three as well.
    if (x0 < 0 || y0 < 0 || x1 < 0 || y1 < 0)
    {
        x0 = 0;
        x1 = image.Width() - 1;
        y0 = 0;
        y1 = frameHeight - 1;
    }
    if (entry.kind == kOcvFrameStrip)
    {
        // Moves the region from frame to strip rows: with frames of 100 rows, index 9 means frame
        // 2, and rows 10 to 30 become 210 to 230. The wide type keeps the sum from overflowing
        // before it is clamped.
        const long long shift =
            static_cast<long long>(frameHeight) * (entry.index % kOcvStripFrames);
        y0 = static_cast<int>(std::clamp<long long>(y0 + shift, 0, image.Height() - 1));
        y1 = static_cast<int>(std::clamp<long long>(y1 + shift, 0, image.Height() - 1));
    }
    // The last column and row are the image's own: none is read past it.
    x0 = std::clamp(x0, 0, image.Width() - 1);
    x1 = std::clamp(x1, 0, image.Width() - 1);
    y0 = std::clamp(y0, 0, image.Height() - 1);
    y1 = std::clamp(y1, 0, image.Height() - 1);
    // The corners may be given in either order.
    if (x0 > x1)
        std::swap(x0, x1);
    if (y0 > y1)
        std::swap(y0, y1);
    // A region wholly outside the image was clamped onto its edge and fails here: columns 500 to
    // 600 of a 400-pixel-wide image become 399 to 399, 1 wide.
    return x1 - x0 + 1 >= 2 && y1 - y0 + 1 >= 2;
}

} // namespace

bool OCVLayout::DoLayout()
{
    kyv::image::LayoutScope scope("OCVLayout::DoLayout");
    bool everyFileRead = true;
    for (const OcvEntry& entry : entries_)
    {
        CImage image;
        // Reading comes before the check of the kind, so an unreadable file makes the result false
        // even for an entry of unknown kind.
        if (load_image_file(entry.fileName, image) != 0)
        {
            kyv::image::kLayoutLog.Line("OCVLayout::DoLayout", "cannot read %s",
                                        entry.fileName.c_str());
            everyFileRead = false;
            continue;
        }
        if (entry.kind != kOcvSingleImage && entry.kind != kOcvFrameStrip)
            continue;
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        if (!EntryRegion(entry, image, x0, y0, x1, y1))
            continue;
        // A strip's index is already spent on choosing the frame, so its first channel is taken.
        const int channel = entry.kind == kOcvFrameStrip ? 0 : entry.index;
        LayoutTile& tile = tiles_.emplace_back();
        const int width = x1 - x0 + 1;
        const int height = y1 - y0 + 1;
        tile.image.Create(width, height, IMAGE_OWNS_DATA | IMAGE_GRAY_8U);
        for (int row = 0; row < height; ++row)
        {
            for (int column = 0; column < width; ++column)
            {
                const CImage::Pixel source = image.GetPixel(x0 + column, y0 + row);
                // A channel outside 0 to 2 gives a black tile instead of an index past the pixel's
                // values.
                const int level =
                    channel >= 0 && channel <= 2 ? source[static_cast<std::size_t>(channel)] : 0;
                tile.image.PutPixel(column, row, {level, 0, 0});
            }
        }
    }
    entries_.clear();
    // Run on its own line so that a file that could not be read does not stop the placement.
    const bool laidOut = Layout::DoLayout();
    return laidOut && everyFileRead;
}

void OCVLayout::ClearLayout()
{
    kyv::image::LayoutScope scope("OCVLayout::ClearLayout");
    entries_.clear();
    Layout::ClearLayout();
}
