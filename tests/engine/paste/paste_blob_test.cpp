// "One Blob" and "All Blobs" on small hand-made images.

#include "engine/paste/measure/PasteBlob.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
// An image of w x h at a uniform grey with a stride of stride bytes. The
// tracer's tests use a board grey above 9: the start walk crosses darker
// pixels.
struct TestImage
{
    TestImage(int w, int h, int stride = 0, int grey = 20)
        : buffer(static_cast<std::size_t>((stride ? stride : w) * h),
                 static_cast<std::uint8_t>(grey))
    {
        view.pixels = buffer.data();
        view.width = w;
        view.height = h;
        view.stride = stride ? stride : w;
    }
    void Set(int x, int y, int v) { view.Row(y)[x] = static_cast<std::uint8_t>(v); }
    std::vector<std::uint8_t> buffer;
    GreyImageView view;
};

TEST(OneBlob, SquareOfFourPixels)
{
    TestImage img(12, 12);
    for (int y : {5, 6})
        for (int x : {5, 6})
            img.Set(x, y, 100);
    PasteBlob blob;
    blob.TraceOneBlob(img.view, 1, 11, 5, 50, 200, 1);
    EXPECT_DOUBLE_EQ(blob.area, 4.0);
    EXPECT_DOUBLE_EQ(blob.centroidX, 5.5);
    EXPECT_DOUBLE_EQ(blob.centroidY, 5.5);
    EXPECT_EQ(blob.count, 3); // the start point is not counted
    EXPECT_DOUBLE_EQ(blob.compactness, 4 * 12.56636 / 9);
}

TEST(OneBlob, LShapeOfFivePixels)
{
    TestImage img(12, 12);
    for (auto [x, y] : {std::pair{5, 5}, {5, 6}, {5, 7}, {6, 7}, {7, 7}})
        img.Set(x, y, 100);
    PasteBlob blob;
    blob.TraceOneBlob(img.view, 1, 11, 5, 50, 200, 1);
    EXPECT_DOUBLE_EQ(blob.area, 5.0);
    EXPECT_NEAR(blob.centroidX, 5.6, 1e-12);
    EXPECT_NEAR(blob.centroidY, 6.4, 1e-12);
    EXPECT_EQ(blob.count, 6);
    EXPECT_EQ(blob.traceSteps, 12);
}

TEST(OneBlob, RejectedShapes)
{
    struct Case
    {
        const char* name;
        std::vector<std::pair<int, int>> pixels;
        int row;
    };
    const Case cases[] = {
        {"single pixel", {{5, 5}}, 5},
        {"diagonal touching at corners", {{5, 5}, {6, 6}, {7, 7}}, 5},
        {"nothing on the row", {{5, 8}}, 5},
        {"on the region's first column", {{0, 4}, {0, 5}, {0, 6}}, 5},
    };
    for (const Case& c : cases)
    {
        TestImage img(12, 12);
        for (auto [x, y] : c.pixels)
            img.Set(x, y, 100);
        PasteBlob blob;
        blob.TraceOneBlob(img.view, 1, 11, c.row, 50, 200, 1);
        EXPECT_DOUBLE_EQ(blob.area, 0.0) << c.name;
        EXPECT_DOUBLE_EQ(blob.centroidX, 6.0) << c.name; // the region's centre
        EXPECT_DOUBLE_EQ(blob.centroidY, 6.0) << c.name;
    }
}

// Candidates at 10/20 and 8/20 of the span miss, 12/20 hits; the start is
// walked to the blob's left edge.
TEST(OneBlob, StartIsWalkedToTheLeftEdge)
{
    TestImage img(30, 12);
    for (int x = 12; x <= 14; ++x) // span 1..21: 11/20 .. 13/20 of 20
        for (int y = 4; y <= 6; ++y)
            img.Set(x, y, 100);
    PasteBlob blob;
    blob.TraceOneBlob(img.view, 1, 21, 5, 50, 200, 1);
    EXPECT_DOUBLE_EQ(blob.points.front().x, 12.0);
    EXPECT_DOUBLE_EQ(blob.area, 9.0);
}

// Pixels of scaled value 9 or less are crossed by the walk; one of 10 stops
// it and the start is the pixel right of it.
TEST(OneBlob, StartWalkCrossesDarkPixels)
{
    for (const int gap : {9, 10})
    {
        TestImage img(30, 12);
        for (int x = 4; x <= 20; ++x)
            img.Set(x, 5, 100);
        img.Set(3, 5, 20);  // background left of the deposit (> 9)
        img.Set(8, 5, gap); // inside the deposit, left of the candidate 11
        PasteBlob blob;
        blob.TraceOneBlob(img.view, 1, 21, 5, 50, 200, 1);
        EXPECT_DOUBLE_EQ(blob.points.front().x, gap == 9 ? 4.0 : 9.0) << "gap " << gap;
    }
}

TEST(AllBlobs, FuzzyAreaAndValueWeightedCentroid)
{
    TestImage img(8, 8, 16, 0); // padded stride
    img.Set(2, 2, 150);         // half: (150 - 100) / 100
    img.Set(4, 2, 100);         // not above the low threshold
    img.Set(5, 5, 250);         // full
    PasteBlob blob;
    blob.collectPoints = 1;
    blob.MeasureAllBlobs(img.view, 100, 200, 1);
    EXPECT_DOUBLE_EQ(blob.area, 1.5);
    EXPECT_EQ(blob.count, 2);
    EXPECT_DOUBLE_EQ(blob.centroidX, (2 * 150 + 5 * 250) / 400.0);
    EXPECT_DOUBLE_EQ(blob.centroidY, (2 * 150 + 5 * 250) / 400.0);
    EXPECT_EQ(blob.points, (std::vector<BlobPoint>{{2, 2}, {5, 5}}));
    EXPECT_DOUBLE_EQ(blob.pointMinX, 2.0);
    EXPECT_DOUBLE_EQ(blob.pointMaxY, 5.0);
}

TEST(AllBlobs, NothingAboveTheThreshold)
{
    TestImage img(10, 6, 0, 0);
    img.Set(0, 3, 255); // first column: outside the allowed area
    img.Set(4, 0, 255); // first row
    PasteBlob blob;
    blob.MeasureAllBlobs(img.view, 100, 200, 1);
    EXPECT_DOUBLE_EQ(blob.area, 0.0);
    EXPECT_DOUBLE_EQ(blob.centroidX, 5.0);
    EXPECT_DOUBLE_EQ(blob.centroidY, 3.0);
    EXPECT_DOUBLE_EQ(blob.extentMinX, 10.0);
    EXPECT_DOUBLE_EQ(blob.extentMinY, 6.0);
    EXPECT_DOUBLE_EQ(blob.extentMaxX, 0.0);
}

TEST(AllBlobs, RegionOfInterestLimitsTheSearch)
{
    TestImage img(20, 20, 0, 0);
    img.Set(3, 3, 255);
    img.Set(12, 12, 255);
    img.view.hasRoi = true;
    img.view.roi = PasteRect{10, 10, 8, 8};
    PasteBlob blob;
    blob.MeasureAllBlobs(img.view, 100, 200, 1);
    EXPECT_DOUBLE_EQ(blob.area, 1.0);
    EXPECT_DOUBLE_EQ(blob.centroidX, 12.0);
}
} // namespace
