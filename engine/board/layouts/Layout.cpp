/*
 * Chooses where the tiles and the caption go by trial. DoLayout has LayoutTiles place the tiles in
 * 1, 2 and up to n rows, measures each result with ComputeBounds, and has PictureCost judge it
 * with the caption beside and above. The cheapest arrangement is then built again and shifted to
 * make room for the caption. The trials work directly on the stored tile positions, so the tiles
 * must have their images before DoLayout runs, and positions set earlier by a caller are lost.
 */
#include "engine/board/layouts/Layout.h"

#include "engine/image/LayoutLog.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>

namespace
{

// The badness of a picture of a x b pixels: it grows fastest away from a
// width about 1.5 times the height.
std::int64_t PictureCost(std::int64_t a, std::int64_t b)
{
    const std::int64_t third = 2 * a / 3;
    const double area = 1.25 * static_cast<double>(a) * static_cast<double>(b);
    // The longer side, measured against 3 : 2, is charged by its square. 300 x 200 costs 75000 +
    // 200 * 300 = 135000, while 600 x 100, with the same area, costs 75000 + 400 * 600 = 315000.
    const std::int64_t extra = third >= b ? third * a : b * (3 * b / 2);
    return static_cast<std::int64_t>(area + static_cast<double>(extra));
}

void MoveTiles(std::vector<LayoutTile>& tiles, int dx, int dy)
{
    for (LayoutTile& tile : tiles)
    {
        tile.x += dx;
        tile.y += dy;
    }
}

} // namespace

void Layout::LayoutTiles(int rows)
{
    kyv::image::LayoutScope scope("Layout::LayoutTiles");
    const int n = static_cast<int>(tiles_.size());
    if (n == 0 || rows <= 0)
        return;
    // Rounded up, so the last row may be shorter and fewer rows than asked may result: 7 tiles in
    // 3 rows give 3, 3 and 1, but 5 tiles in 4 rows give 2, 2 and 1.
    const int per = (n + rows - 1) / rows;
    const int s = spacing_;
    int top = s;
    int pictureWidth = 0;
    for (int first = 0; first < n; first += per)
    {
        const int last = std::min(first + per, n);
        int rowHeight = 0;
        for (int i = first; i < last; ++i)
            rowHeight = std::max(rowHeight, tiles_[static_cast<std::size_t>(i)].image.Height());
        int x = s;
        for (int i = first; i < last; ++i)
        {
            LayoutTile& tile = tiles_[static_cast<std::size_t>(i)];
            // This x only serves to find the widest row; the second pass replaces it. The y is
            // final here.
            tile.x = x;
            tile.y = top + (rowHeight - tile.image.Height()) / 2;
            x += tile.image.Width() + s;
        }
        pictureWidth = std::max(pictureWidth, x);
        top += rowHeight + s;
    }
    for (int first = 0; first < n; first += per)
    {
        const int last = std::min(first + per, n);
        int widths = 0;
        for (int i = first; i < last; ++i)
            widths += tiles_[static_cast<std::size_t>(i)].image.Width();
        // One gap more than there are tiles, so both margins count. With spacing 10 and a widest
        // row of three 20-pixel tiles, pictureWidth is 100; a last row of one such tile gets a gap
        // of 80 / 2 = 40. The widest row gets back exactly the spacing.
        const double gap = static_cast<double>(pictureWidth - widths) / (last - first + 1);
        double x = gap;
        for (int i = first; i < last; ++i)
        {
            LayoutTile& tile = tiles_[static_cast<std::size_t>(i)];
            // Only the stored position is rounded; x keeps its fraction, so rounding errors do not
            // add up along the row.
            tile.x = static_cast<int>(std::floor(x + 0.5));
            x += tile.image.Width() + gap;
        }
    }
}

void Layout::ComputeBounds(int& width, int& height, bool withCaption) const
{
    kyv::image::LayoutScope scope("Layout::ComputeBounds");
    int right = 0;
    int bottom = 0;
    const auto extend = [&](const LayoutTile& tile)
    {
        right = std::max(right, tile.x + tile.image.Width());
        bottom = std::max(bottom, tile.y + tile.image.Height());
    };
    for (const LayoutTile& tile : tiles_)
        extend(tile);
    if (withCaption)
        extend(caption_);
    width = spacing_ + right + 1;
    height = spacing_ + bottom + 1;
}

bool Layout::DoLayout()
{
    kyv::image::LayoutScope scope("Layout::DoLayout");
    const int s = spacing_;
    const int cw = caption_.image.Width();
    const int ch = caption_.image.Height();
    const int n = static_cast<int>(tiles_.size());
    // Costs are compared with a strict less-than, so on a tie the smaller row count stays, and
    // beside wins over above.
    std::int64_t best = std::numeric_limits<std::int32_t>::max();
    int bestRows = 0;
    bool beside = false;
    for (int rows = 1; rows <= n; ++rows)
    {
        LayoutTiles(rows);
        int w = 0, h = 0;
        ComputeBounds(w, h, false);
        const std::int64_t besideCost = PictureCost(cw + s + w, std::max(h, ch + 2 * s));
        if (besideCost < best)
        {
            best = besideCost;
            bestRows = rows;
            beside = true;
        }
        const std::int64_t aboveCost = PictureCost(std::max(w, cw + 2 * s), s + ch + h);
        if (aboveCost < best)
        {
            best = aboveCost;
            bestRows = rows;
            beside = false;
        }
    }
    // The loop leaves the tiles in the last arrangement tried, so the best one must be rebuilt
    // before anything is moved. Without tiles bestRows is 0, this call does nothing, and the
    // caption ends up at (spacing, spacing).
    LayoutTiles(bestRows);
    int w = 0, h = 0;
    ComputeBounds(w, h, false);
    if (beside)
    {
        caption_.x = s;
        // The tiles already start one spacing from the left, so moving them by cw + s leaves one
        // spacing between caption and tiles.
        MoveTiles(tiles_, cw + s, 0);
        if (h < ch + 2 * s)
        {
            caption_.y = s;
            // The lower of the two parts is centred on the higher one. With ch = 60, s = 10 and h
            // = 41 the tiles go down by (80 - 41) / 2 = 19.
            MoveTiles(tiles_, 0, (2 * s + ch - h) / 2);
        }
        else
            caption_.y = (h - ch) / 2;
    }
    else
    {
        caption_.y = s;
        MoveTiles(tiles_, 0, ch + s);
        if (w < cw + 2 * s)
        {
            caption_.x = s;
            MoveTiles(tiles_, (2 * s + cw - w) / 2, 0);
        }
        else
            caption_.x = (w - cw) / 2;
    }
    return true;
}

void Layout::ClearLayout()
{
    kyv::image::LayoutScope scope("Layout::ClearLayout");
    // The caption is kept; only the tiles go.
    tiles_.clear();
}
