/*
 * Finds connected areas of bright pixels in a grey image and measures the largest one as a paste
 * blob. ExtractRuns cuts the rows into runs, ConnectRuns joins them into regions and sorts these
 * by size, and the blob code then reads pixel count, centroid, extent and boundary points from the
 * first region. Regions hold row and index references rather than runs, so they are valid only
 * until the next labelling rebuilds the row lists. Emptied lists are passed between members
 * instead of being freed, which saves allocations when one labeller serves many images.
 */
#include "engine/paste/measure/RunLabeler.h"

#include <algorithm>
#include <limits>

bool PixelRun::Touches(const PixelRun& other, int tolerance) const
{
    // Only one interval is widened at a time. With tolerance 1, columns 0 to 4 touch 5 to 9, a
    // diagonal contact, but not 6 to 9. Testing both directions also catches the case where one
    // run lies wholly inside the other.
    const auto within = [](int value, int low, int high) { return value >= low && value <= high; };
    const int otherLow = other.firstColumn - tolerance, otherHigh = other.lastColumn + tolerance;
    const int thisLow = firstColumn - tolerance, thisHigh = lastColumn + tolerance;
    return within(firstColumn, otherLow, otherHigh) || within(lastColumn, otherLow, otherHigh) ||
           within(other.firstColumn, thisLow, thisHigh) ||
           within(other.lastColumn, thisLow, thisHigh);
}

void RunLabeler::Label(const std::uint8_t* pixels, int width, int height, int stride,
                       int firstColumn, int endColumn, int firstRow, int endRow, int threshold,
                       int multiplier)
{
    // The buffer is borrowed, not copied: ExtractRuns reads its pixels, while ConnectRuns only
    // checks that the pointer is set.
    pixels_ = pixels;
    width_ = width;
    height_ = height;
    stride_ = stride;
    ExtractRuns(firstColumn, endColumn, firstRow, endRow, threshold, multiplier);
    ConnectRuns();
}

void RunLabeler::ExtractRuns(int firstColumn, int endColumn, int firstRow, int endRow,
                             int threshold, int multiplier)
{
    const bool valid = width_ >= 1 && height_ >= 1 && pixels_ != nullptr && stride_ >= width_ &&
                       firstColumn >= 0 && firstColumn <= width_ && endColumn >= 1 &&
                       endColumn <= width_ && endColumn >= firstColumn && firstRow >= 0 &&
                       firstRow <= height_ && endRow >= 1 && endRow <= height_ &&
                       endRow >= firstRow;
    // The rows keep their memory from the last image.
    for (std::vector<PixelRun>& runs : rows_)
        runs.clear();
    RecycleRegions();
    // Old runs and regions are already cleared, so a rejected rectangle leaves empty results, not
    // those of the last image.
    if (!valid)
        return;
    // Lists are indexed by image row, not by row within the rectangle; rows outside the rectangle
    // stay empty.
    rows_.resize(static_cast<std::size_t>(height_));
    // A pixel passes when value x multiplier > threshold: compare the grey
    // level with the smallest passing level.
    int passLevel = 256;
    // Threshold 100 with multiplier 3 gives 100 / 3 + 1 = 34: 34 x 3 = 102 passes and 33 x 3 = 99
    // does not. A level of 256 lies above every grey value, so nothing passes, and 0 lets every
    // pixel pass.
    if (multiplier > 0)
        passLevel =
            threshold < 0 ? 0 : std::min(256LL, static_cast<long long>(threshold) / multiplier + 1);
    else if (threshold < 0)
        passLevel = 0;
    for (int y = firstRow; y < endRow; ++y)
    {
        const std::uint8_t* line = pixels_ + static_cast<std::ptrdiff_t>(y) * stride_;
        std::vector<PixelRun>& runs = rows_[static_cast<std::size_t>(y)];
        int x = firstColumn;
        while (x < endColumn)
        {
            while (x < endColumn && line[x] < passLevel)
                ++x;
            if (x >= endColumn)
                break;
            const int first = x;
            while (x < endColumn && line[x] >= passLevel)
                ++x;
            // x now stands one past the run, hence x - 1 for the inclusive end. The label -1 is
            // what ConnectRuns tests to see whether a run has been placed.
            runs.push_back(PixelRun{y, first, x - 1, -1});
        }
    }
}

void RunLabeler::NewRegion(RunRef ref)
{
    // A label is the region's index in regions_, so it must be taken before the push below.
    Run(ref).label = static_cast<int>(regions_.size());
    RunRegion region;
    if (!spareRegions_.empty())
    {
        region = std::move(spareRegions_.back());
        spareRegions_.pop_back();
    }
    region.push_back(ref);
    regions_.push_back(std::move(region));
}

void RunLabeler::RecycleRegions()
{
    for (RunRegion& region : regions_)
    {
        region.clear();
        spareRegions_.push_back(std::move(region));
    }
    regions_.clear();
}

void RunLabeler::ConnectRuns()
{
    if (width_ <= 0 || height_ <= 0 || pixels_ == nullptr || rows_.empty())
        return;
    RecycleRegions();
    // The first row has no row above it, so each of its runs starts a region.
    for (int i = 0; i < static_cast<int>(rows_[0].size()); ++i)
        NewRegion({0, i});
    for (int r = 1; r < static_cast<int>(rows_.size()); ++r)
    {
        std::vector<PixelRun>& current = rows_[static_cast<std::size_t>(r)];
        const std::vector<PixelRun>& previous = rows_[static_cast<std::size_t>(r - 1)];
        for (int bi = 0; bi < static_cast<int>(current.size()); ++bi)
        {
            for (const PixelRun& p : previous)
            {
                PixelRun& b = current[static_cast<std::size_t>(bi)];
                // Runs in a row ascend by column, so those ending too far left are skipped, and
                // the break below ends the scan once the previous row's runs start too far right.
                if (p.lastColumn + 1 < b.firstColumn)
                    continue;
                if (b.Touches(p, 1))
                {
                    if (b.label < 0)
                    {
                        // The previous row is finished, so p already has a label and b can simply
                        // join its region.
                        b.label = p.label;
                        regions_[static_cast<std::size_t>(p.label)].push_back({r, bi});
                    }
                    else if (b.label != p.label)
                    {
                        // Merge p's region into b's; p's region stays, empty.
                        RunRegion& from = regions_[static_cast<std::size_t>(p.label)];
                        RunRegion& into = regions_[static_cast<std::size_t>(b.label)];
                        // This happens when b bridges two regions, as at the bottom of a U shape.
                        // Every moved run is relabelled, p included, so later comparisons see the
                        // joined region. The emptied region keeps its slot because labels are
                        // indices, and removing it would shift the others.
                        for (const RunRef& ref : from)
                        {
                            Run(ref).label = b.label;
                            into.push_back(ref);
                        }
                        from.clear();
                    }
                    continue;
                }
                if (b.lastColumn < p.firstColumn - 1)
                    break;
            }
            if (current[static_cast<std::size_t>(bi)].label < 0)
                NewRegion({r, bi});
        }
    }
    // Largest first; equal counts keep the order in which they were created.
    order_.clear();
    // Sorting pairs of count and index avoids moving the regions themselves until their final
    // order is known.
    for (std::size_t i = 0; i < regions_.size(); ++i)
        order_.emplace_back(PixelCount(regions_[i]), i);
    std::stable_sort(order_.begin(), order_.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    sorted_.clear();
    for (const auto& [pixelCount, index] : order_)
    {
        if (pixelCount == 0)
            break; // emptied by a merge; empty regions sort last
        sorted_.push_back(std::move(regions_[index]));
    }
    // After the swap sorted_ holds the old list: moved-from regions and those emptied by merges.
    // The capacity test below passes on only those that still own memory.
    regions_.swap(sorted_);
    // The regions emptied by a merge keep their memory for the next image.
    for (RunRegion& emptied : sorted_)
        if (emptied.capacity() > 0)
        {
            emptied.clear();
            spareRegions_.push_back(std::move(emptied));
        }
    sorted_.clear();
    // Labels still hold the creation index, so they are rewritten to match the sorted order; the
    // largest region gets label 0.
    for (std::size_t j = 0; j < regions_.size(); ++j)
        for (const RunRef& ref : regions_[j])
            Run(ref).label = static_cast<int>(j);
}

long long RunLabeler::PixelCount(const RunRegion& region) const
{
    long long total = 0;
    for (const RunRef& ref : region)
        total += Run(ref).PixelCount();
    return total;
}

void RunLabeler::KeepLargestRegion()
{
    // Labels are reset while the references still exist; the loop below then drops the regions
    // from the back, leaving index 0 in place. The runs themselves stay in their row lists.
    for (std::size_t j = 1; j < regions_.size(); ++j)
        for (const RunRef& ref : regions_[j])
            Run(ref).label = -1;
    while (regions_.size() > 1)
    {
        regions_.back().clear();
        spareRegions_.push_back(std::move(regions_.back()));
        regions_.pop_back();
    }
}

void RegionBoundaryPoints(const RunLabeler& labeler, const RunRegion& region,
                          std::vector<BlobPoint>& points)
{
    BoundaryScratch scratch;
    RegionBoundaryPoints(labeler, region, points, scratch);
}

void RegionBoundaryPoints(const RunLabeler& labeler, const RunRegion& region,
                          std::vector<BlobPoint>& points, BoundaryScratch& scratch)
{
    points.clear();
    if (region.empty())
        return;
    std::vector<const PixelRun*>& runs = scratch.runs;
    runs.clear();
    for (const RunRef& ref : region)
        runs.push_back(&labeler.Run(ref));
    // Merging can leave a region's runs out of row order, and the spans below need the runs of
    // each row side by side.
    std::sort(runs.begin(), runs.end(),
              [](const PixelRun* a, const PixelRun* b)
              { return a->row != b->row ? a->row < b->row : a->firstColumn < b->firstColumn; });
    const int firstRow = runs.front()->row;
    const int lastRow = runs.back()->row;

    // Runs of each row of the region, for the coverage test.
    std::vector<std::pair<std::size_t, std::size_t>>& rowSpans = scratch.rowSpans;
    // Each span is a half-open range of indices into runs, stored by row offset from firstRow; {0,
    // 0} means no runs.
    rowSpans.assign(static_cast<std::size_t>(lastRow - firstRow + 1), {0, 0});
    for (std::size_t i = 0; i < runs.size();)
    {
        std::size_t j = i;
        while (j < runs.size() && runs[j]->row == runs[i]->row)
            ++j;
        rowSpans[static_cast<std::size_t>(runs[i]->row - firstRow)] = {i, j};
        i = j;
    }
    const auto covered = [&](int x, int y)
    {
        if (y < firstRow || y > lastRow)
            return false;
        const auto [begin, end] = rowSpans[static_cast<std::size_t>(y - firstRow)];
        for (std::size_t k = begin; k < end; ++k)
            if (runs[k]->firstColumn <= x && x <= runs[k]->lastColumn)
                return true;
        return false;
    };

    for (const PixelRun* run : runs)
    {
        const int y = run->row;
        if (y == firstRow || y == lastRow)
        {
            for (int x = run->firstColumn; x <= run->lastColumn; ++x)
                points.push_back({double(x), double(y)});
            continue;
        }
        points.push_back({double(run->firstColumn), double(y)});
        points.push_back({double(run->lastColumn), double(y)});
        // The ends are already added, so only pixels between them are tested. Pixel 5 of a run
        // from 3 to 7 is left out only if columns 4 to 6 are covered in both neighbouring rows.
        for (int x = run->firstColumn + 1; x <= run->lastColumn - 1; ++x)
        {
            const bool inner = covered(x - 1, y + 1) && covered(x, y + 1) &&
                               covered(x + 1, y + 1) && covered(x - 1, y - 1) &&
                               covered(x, y - 1) && covered(x + 1, y - 1);
            if (!inner)
                points.push_back({double(x), double(y)});
        }
    }
}

void PasteBlob::MeasureLabelled(const GreyImageView& image, int threshold, int multiplier)
{
    RunLabeler labeler;
    MeasureLabelled(image, threshold, multiplier, labeler);
}

void PasteBlob::MeasureLabelled(const GreyImageView& image, int threshold, int multiplier,
                                RunLabeler& labeler)
{
    const PasteRect roi = image.Roi();
    labeler.Label(image.pixels, image.width, image.height, image.stride, roi.x, roi.x + roi.width,
                  roi.y, roi.y + roi.height, threshold, multiplier);
    // With no region found, none of the blob's fields is written; they keep their earlier values.
    if (labeler.Regions().empty())
        return;
    labeler.KeepLargestRegion();
    const RunRegion& region = labeler.Regions().front();

    long long pixels = 0;
    double sumX = 0.0, sumY = 0.0;
    // These start values lie outside any real coordinate, so the first run replaces them.
    pointMinX = 1e8;
    pointMinY = 1e8;
    pointMaxX = -1e8;
    pointMaxY = -1e8;
    for (const RunRef& ref : region)
    {
        const PixelRun& run = labeler.Run(ref);
        const long long n = run.PixelCount();
        pixels += n;
        // Sum of the columns first..last.
        sumX += static_cast<double>(run.firstColumn + run.lastColumn) * n / 2.0;
        sumY += static_cast<double>(run.row) * n;
        pointMinX = std::min(pointMinX, double(run.firstColumn));
        pointMaxX = std::max(pointMaxX, double(run.lastColumn));
        pointMinY = std::min(pointMinY, double(run.row));
        pointMaxY = std::max(pointMaxY, double(run.row));
    }
    area = static_cast<double>(pixels);
    // A region has at least one run and a run at least one pixel, so the divisor is never zero.
    centroidX = sumX / pixels;
    centroidY = sumY / pixels;
    RegionBoundaryPoints(labeler, region, points, labeler.Scratch());
    count = static_cast<int>(points.size());
}
