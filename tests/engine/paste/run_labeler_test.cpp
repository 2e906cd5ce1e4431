// The labeller on hand-made cases, and against OpenCV's 8-connected
// components on random images.

#include "engine/paste/measure/RunLabeler.h"

#include <gtest/gtest.h>
#include <opencv2/imgproc.hpp>

#include <random>
#include <vector>

namespace
{
// Tests region labelling on small grey images. LabelerImage owns the pixels and offers them as a
// view, and Labelled measures that view into a fresh PasteBlob, whose area, centroid and boundary
// points are then compared with values worked out by hand. The last test compares with OpenCV
// instead. The view points into the buffer of the same object, so a copied LabelerImage would
// still look at the pixels of the original.
struct LabelerImage
{
    // A stride of 0 means packed rows. The buffer holds stride times height bytes, all 0, so
    // padding bytes never pass a threshold unless a test writes them.
    LabelerImage(int w, int h, int stride = 0)
        : buffer(static_cast<std::size_t>((stride ? stride : w) * h), 0)
    {
        view.pixels = buffer.data();
        view.width = w;
        view.height = h;
        view.stride = stride ? stride : w;
    }
    void Set(int x, int y, int v = 200) { view.Row(y)[x] = static_cast<std::uint8_t>(v); }
    std::vector<std::uint8_t> buffer;
    GreyImageView view;
};

PasteBlob Labelled(const GreyImageView& view, int threshold = 100)
{
    PasteBlob blob;
    blob.MeasureLabelled(view, threshold, 1);
    return blob;
}

// Centroid (5 + 6) / 2 = 5.5. With 4-connectivity these would be two regions of area 1.
TEST(Labeler, DiagonalNeighboursJoin)
{
    LabelerImage img(10, 10);
    img.Set(5, 5);
    img.Set(6, 6);
    const PasteBlob blob = Labelled(img.view);
    EXPECT_DOUBLE_EQ(blob.area, 2.0);
    EXPECT_DOUBLE_EQ(blob.centroidX, 5.5);
}

// The arms share no pixel in rows 1 to 5 and meet only in row 6. The count is 2 * 5 + 5 = 15.
TEST(Labeler, UShapeMergesIntoOneRegion)
{
    LabelerImage img(10, 10);
    for (int y = 1; y <= 5; ++y)
    {
        img.Set(2, y);
        img.Set(6, y);
    }
    for (int x = 2; x <= 6; ++x)
        img.Set(x, 6);
    RunLabeler labeler;
    labeler.Label(img.view.pixels, 10, 10, 10, 0, 10, 0, 10, 100, 1);
    ASSERT_EQ(labeler.Regions().size(), 1u);
    EXPECT_EQ(labeler.PixelCount(labeler.Regions()[0]), 15);
    // Runs of both arms must carry the label of the one remaining region, not a label from before
    // the merge.
    for (const RunRef& ref : labeler.Regions()[0])
        EXPECT_EQ(labeler.Run(ref).label, 0);
}

TEST(Labeler, EqualRegionsFirstCreatedWins)
{
    LabelerImage img(12, 6);
    img.Set(8, 2);
    img.Set(9, 2);
    img.Set(2, 4);
    img.Set(3, 4);
    // Both regions have two pixels, so area cannot decide. Taking the later or the leftmost one
    // would give 2.5.
    const PasteBlob blob = Labelled(img.view);
    EXPECT_DOUBLE_EQ(blob.centroidX, 8.5); // row 2 comes first in scan order
}

TEST(Labeler, ThresholdEqualToThePixelDoesNotPass)
{
    LabelerImage img(6, 6);
    img.Set(2, 2, 100);
    PasteBlob blob;
    blob.area = -1; // left unchanged when nothing passes
    blob.MeasureLabelled(img.view, 100, 1);
    EXPECT_DOUBLE_EQ(blob.area, -1);
    blob.MeasureLabelled(img.view, 99, 1);
    EXPECT_DOUBLE_EQ(blob.area, 1);
}

TEST(Labeler, BoundaryOfARowAndOfASquare)
{
    LabelerImage row(10, 6);
    for (int x = 3; x <= 6; ++x)
        row.Set(x, 2);
    const PasteBlob line = Labelled(row.view);
    // A region one pixel high is all boundary, so each of its pixels is listed.
    EXPECT_EQ(line.points, (std::vector<BlobPoint>{{3, 2}, {4, 2}, {5, 2}, {6, 2}}));

    LabelerImage sq(10, 10);
    for (int y = 4; y <= 6; ++y)
        for (int x = 2; x <= 4; ++x)
            sq.Set(x, y);
    const PasteBlob square = Labelled(sq.view);
    // Points come row by row, left to right. The centre (3, 5) is enclosed and missing here, yet
    // it counts in the area: 8 points, area 9.
    EXPECT_EQ(square.points, (std::vector<BlobPoint>{
                                 {2, 4}, {3, 4}, {4, 4}, {2, 5}, {4, 5}, {2, 6}, {3, 6}, {4, 6}}));
    EXPECT_EQ(square.count, 8);
    EXPECT_DOUBLE_EQ(square.area, 9);
    EXPECT_DOUBLE_EQ(square.centroidX, 3);
    EXPECT_DOUBLE_EQ(square.centroidY, 5);
}

TEST(Labeler, PaddedStrideGivesTheSameResult)
{
    LabelerImage packed(13, 9), padded(13, 9, 16);
    // The first element fixes the type as std::pair, and the bare braces after it convert to that.
    // The two groups have three pixels each, so the equal-area rule also has to pick the same one
    // in both images.
    for (auto [x, y] : {std::pair{3, 3}, {4, 3}, {4, 4}, {10, 7}, {11, 7}, {12, 8}})
    {
        packed.Set(x, y);
        padded.Set(x, y);
    }
    const PasteBlob a = Labelled(packed.view), b = Labelled(padded.view);
    EXPECT_DOUBLE_EQ(a.area, b.area);
    EXPECT_DOUBLE_EQ(a.centroidX, b.centroidX);
    EXPECT_EQ(a.points, b.points);
}

// The region is turned down as a whole, not clipped to the image: (5, 5) lies inside both, and
// clipping would give area 1.
TEST(Labeler, RegionBeyondTheImageChangesNothing)
{
    LabelerImage img(10, 10);
    img.Set(5, 5);
    img.view.hasRoi = true;
    img.view.roi = PasteRect{2, 2, 10, 4}; // ends at column 12
    PasteBlob blob;
    blob.MeasureLabelled(img.view, 100, 1);
    EXPECT_DOUBLE_EQ(blob.area, 0.0);
    EXPECT_TRUE(blob.points.empty());
}

// The largest 8-connected region's area and centroid agree with
// connectedComponentsWithStats on random images, with and without a region.
TEST(Labeler, AgreesWithOpenCvComponents)
{
    // The fixed seed makes a reported trial number repeatable with the same standard library; the
    // distribution's output may differ between libraries.
    std::mt19937 random(12345);
    for (int trial = 0; trial < 40; ++trial)
    {
        const int w = 20 + trial * 3, h = 15 + trial * 2;
        // The stride is the width rounded up to a multiple of 8: 23 gives 24, while 32 stays 32,
        // so padded and packed rows both occur.
        LabelerImage img(w, h, (w + 7) / 8 * 8);
        std::bernoulli_distribution on(0.35 + (trial % 4) * 0.05);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                img.Set(x, y, on(random) ? 180 : 40);
        const bool withRoi = trial % 2 == 1;
        PasteRect roi{0, 0, w, h};
        if (withRoi)
        {
            // Leaves 3 columns on either side, 2 rows above and 3 below, so the region stays
            // within even the smallest image, 20 by 15.
            roi = PasteRect{3, 2, w - 6, h - 5};
            img.view.hasRoi = true;
            img.view.roi = roi;
        }
        const PasteBlob blob = Labelled(img.view, 100);

        // Wraps the buffer without copying it, so both sides work on the same bytes.
        cv::Mat full(h, w, CV_8UC1, img.buffer.data(), static_cast<std::size_t>(img.view.stride));
        cv::Mat binary;
        cv::threshold(full(cv::Rect(roi.x, roi.y, roi.width, roi.height)), binary, 100, 255,
                      cv::THRESH_BINARY);
        cv::Mat labels, stats, centroids;
        const int n = cv::connectedComponentsWithStats(binary, labels, stats, centroids, 8, CV_32S);
        int best = -1, bestArea = 0, secondArea = 0;
        // Label 0 is OpenCV's background.
        for (int i = 1; i < n; ++i)
        {
            const int a = stats.at<int>(i, cv::CC_STAT_AREA);
            // An equal area falls to the else branch: areas 5, 7, 7 end with best 7 and second 7,
            // which marks the tie for the check below.
            if (a > bestArea)
            {
                secondArea = bestArea;
                bestArea = a;
                best = i;
            }
            else if (a > secondArea)
            {
                secondArea = a;
            }
        }
        ASSERT_GT(best, 0);
        EXPECT_DOUBLE_EQ(blob.area, bestArea) << "trial " << trial;
        if (bestArea != secondArea) // ties are ordered differently
        {
            // OpenCV saw only the cut-out, so its centroids are shifted by the region's corner to
            // reach image coordinates.
            EXPECT_NEAR(blob.centroidX, centroids.at<double>(best, 0) + roi.x, 1e-9)
                << "trial " << trial;
            EXPECT_NEAR(blob.centroidY, centroids.at<double>(best, 1) + roi.y, 1e-9)
                << "trial " << trial;
        }
    }
}
} // namespace
