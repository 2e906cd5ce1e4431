#pragma once
// Run-length labelling of a grey image: rows are cut into runs of pixels
// above a threshold, runs of neighbouring rows that touch (8-connectivity)
// are joined into regions, and the regions are sorted by pixel count.

#include "engine/paste/measure/PasteBlob.h"

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

struct PixelRun
{
    int row = 0;
    int firstColumn = 0;
    int lastColumn = 0; // inclusive
    int label = -1;     // -1 while the run belongs to no region

    int PixelCount() const { return lastColumn - firstColumn + 1; }
    // The two column intervals meet once each is widened by the tolerance.
    bool Touches(const PixelRun& other, int tolerance) const;
};

// A reference to one run: its row and its index within that row's list.
struct RunRef
{
    int row = 0;
    int index = 0;
};

using RunRegion = std::vector<RunRef>;

// Working memory of RegionBoundaryPoints, kept by whoever calls it often.
struct BoundaryScratch
{
    std::vector<const PixelRun*> runs;
    std::vector<std::pair<std::size_t, std::size_t>> rowSpans;
};

class RunLabeler
{
public:
    // Labels the rectangle [firstColumn, endColumn) x [firstRow, endRow) of
    // the buffer: a pixel passes when value x multiplier > threshold. Fails
    // silently (no runs) when the rectangle does not lie inside the image.
    void Label(const std::uint8_t* pixels, int width, int height, int stride, int firstColumn,
               int endColumn, int firstRow, int endRow, int threshold, int multiplier);

    void ExtractRuns(int firstColumn, int endColumn, int firstRow, int endRow, int threshold,
                     int multiplier);
    void ConnectRuns();

    // Regions, largest first, after ConnectRuns.
    const std::vector<RunRegion>& Regions() const { return regions_; }
    const PixelRun& Run(const RunRef& ref) const { return rows_[ref.row][ref.index]; }
    PixelRun& Run(const RunRef& ref) { return rows_[ref.row][ref.index]; }
    long long PixelCount(const RunRegion& region) const;
    // Keeps only the largest region; every other run gets label -1.
    void KeepLargestRegion();

    // Memory for the boundary of a region, kept with the labeller.
    BoundaryScratch& Scratch() { return scratch_; }

private:
    void NewRegion(RunRef ref);
    // Empties the regions; their memory goes back to the spares.
    void RecycleRegions();

    const std::uint8_t* pixels_ = nullptr;
    int width_ = 0;
    int height_ = 0;
    int stride_ = 0;
    // Everything below keeps its memory from one image to the next.
    std::vector<std::vector<PixelRun>> rows_;
    std::vector<RunRegion> regions_;
    std::vector<RunRegion> spareRegions_;
    std::vector<RunRegion> sorted_;
    std::vector<std::pair<long long, std::size_t>> order_;
    BoundaryScratch scratch_;
};

// The boundary points of one region as (x, y) pairs: every pixel of its first
// and last rows; in the other rows both run ends and the inner pixels with an
// uncovered neighbour in the row above or below.
void RegionBoundaryPoints(const RunLabeler& labeler, const RunRegion& region,
                          std::vector<BlobPoint>& points);
void RegionBoundaryPoints(const RunLabeler& labeler, const RunRegion& region,
                          std::vector<BlobPoint>& points, BoundaryScratch& scratch);
