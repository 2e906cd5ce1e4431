#pragma once
// A paste deposit found in a height image: area, centroid, extents and
// boundary points, filled by one of three segmentations ("One Blob",
// "All Blobs", "Labeler").

#include "engine/paste/GreyImageView.h"

#include <vector>

class PasteDisplay;
class RunLabeler;

struct BlobPoint
{
    double x = 0.0;
    double y = 0.0;
    bool operator==(const BlobPoint&) const = default;
};

class PasteBlob
{
public:
    // Steps after which a boundary trace is abandoned.
    static constexpr int kMaxTraceSteps = 4096;

    double area = 0.0;
    double centroidX = 0.0;
    double centroidY = 0.0;
    // Bounding box of every position the method visited.
    double extentMinX = 0.0;
    double extentMinY = 0.0;
    double extentMaxX = 0.0;
    double extentMaxY = 0.0;
    // 4 pi area / count^2; only "One Blob" computes it.
    double compactness = 1.0;
    // Boundary points ("One Blob", "Labeler") or counted pixels ("All Blobs").
    int count = 0;
    // Bounding box of the recorded points or counted pixels.
    double pointMaxX = 0.0;
    double pointMaxY = 0.0;
    double pointMinX = 0.0;
    double pointMinY = 0.0;
    std::vector<BlobPoint> points;
    // "All Blobs" records its boundary pixels only when this is nonzero.
    int collectPoints = 0;
    // Steps the last boundary trace took ("One Blob").
    int traceSteps = 0;

    // "One Blob": finds a start pixel on the row between the two columns and
    // follows the boundary of the 4-connected blob of in-band pixels
    // (low <= value x multiplier <= high) that holds it.
    void TraceOneBlob(const GreyImageView& image, int firstColumn, int lastColumn, int row,
                      int lowThreshold, int highThreshold, int multiplier);
    // "All Blobs": every pixel above the low threshold counts, fuzzily up to
    // the high threshold.
    void MeasureAllBlobs(const GreyImageView& image, int lowThreshold, int highThreshold,
                         int multiplier);
    // "Labeler": the largest 8-connected region above the threshold.
    void MeasureLabelled(const GreyImageView& image, int threshold, int multiplier);
    // The same with a labeller whose memory is kept from one call to the next.
    void MeasureLabelled(const GreyImageView& image, int threshold, int multiplier,
                         RunLabeler& labeler);

    // Back to a new blob's values; the points keep their memory.
    void Reset();

    // Draws the points in colour 5 at the offset; the colour is not restored.
    void DrawPoints(PasteDisplay& display, int offsetX, int offsetY) const;
    // Writes 255 into the image at every point plus the offset (points
    // outside the image are left out).
    void MarkPoints(GreyImageView& image, int offsetX, int offsetY) const;
    void ClearPoints() { points.clear(); }

private:
    void ResetCentroidToRoiCentre(const PasteRect& roi);
};
