#pragma once
// Labelling of the bright regions of a box into a table of blob records
// (4-connected, at most 255 labels), and the test whether a blob spans a
// share of a box.

#include <array>
#include <cstdint>

// One blob: two spare words, the inclusive bounding box, the first pixel in
// raster order (no blob pixel above it), the box's midpoint, a spare word
// and the pixel count.
struct BlobRecord
{
    std::int32_t spare0 = 0;
    std::int32_t spare1 = 0;
    std::int32_t minX = 0;
    std::int32_t minY = 0;
    std::int32_t maxX = 0;
    std::int32_t maxY = 0;
    std::int32_t startX = 0;
    std::int32_t startY = 0;
    std::int32_t centreX = 0;
    std::int32_t centreY = 0;
    std::int32_t spare2 = 0;
    std::int32_t area = 0;
};

inline constexpr int kMaxBlobs = 255;

// The records of the last labelling, in increasing label order.
std::array<BlobRecord, kMaxBlobs>& blob_table();

// Zeroes the box's outline in image (and in labels at the shift when the
// shifted box has non-negative corners), labels the pixels >= threshold
// inside it into labels at (x + dx, y + dy) (255 down; 0 below the
// threshold) and fills blob_table. The number of blobs; 0 when the labels
// ran out. Images are XS x YS, rows image_pitch apart; nothing outside them
// is read or written.
int blob_colour(unsigned char* image, int x1, int y1, int x2, int y2, int threshold,
                unsigned char* labels, int dx, int dy);

// 1 when blob index of blob_table spans w percent of a bdx x bdy box along x
// or y.
int blob_spans_box(int index, int bdx, int bdy, int w);
