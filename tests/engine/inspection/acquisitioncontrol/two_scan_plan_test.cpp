// A two-scan plan on the Dummy stage and strobe with the replay source: the
// ready queue's order and every cut rectangle against the independent
// computation in data/cut_rectangles.py (its output: two_scan_expected.txt).

#include "AcquisitionFixture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>

namespace
{

using namespace kyv::testing;

struct ExpectedCut
{
    std::string name;
    int linesDone, x1, y1, x2, y2;
    double centreX, centreY;
    int upsideDown;
};

std::vector<ExpectedCut> ReadExpected()
{
    std::vector<ExpectedCut> cuts;
    std::ifstream in(DataPath("two_scan_expected.txt"));
    ExpectedCut cut;
    while (in >> cut.name >> cut.linesDone >> cut.x1 >> cut.y1 >> cut.x2 >> cut.y2 >> cut.centreX >>
           cut.centreY >> cut.upsideDown)
        cuts.push_back(cut);
    return cuts;
}

class TwoScanPlanTest : public ::testing::Test, protected AcquisitionFixture
{
};

TEST_F(TwoScanPlanTest, QueuesMarkersAndImagesInOrderWithTheComputedRectangles)
{
    ASSERT_TRUE(InitialiseControl(AcquisitionXml()));
    PlanFile file = PlanFile::Read(DataPath("two_scan_plan.txt"));
    ASSERT_EQ(file.points.size(), 2u);
    std::unique_ptr<AcquisitionPlan> plan = MakePlan(file);
    WriteScan(0, 2001);
    WriteScan(1, 2001);

    ASSERT_TRUE(control->Acquire(plan.get(), false));
    const std::vector<QueueEntry> entries = Drain();
    const std::vector<ExpectedCut> expected = ReadExpected();
    ASSERT_EQ(expected.size(), 8u);

    // start, (point start, images, point end) x 2, end, null
    std::vector<int> types = {AcquisitionStartMarker, AcquisitionPointStartMarker};
    for (int i = 0; i < 5; ++i)
        types.push_back(LocationImage);
    types.insert(types.end(), {AcquisitionPointEndMarker, AcquisitionPointStartMarker});
    for (int i = 0; i < 3; ++i)
        types.push_back(LocationImage);
    types.insert(types.end(), {AcquisitionPointEndMarker, AcquisitionEndMarker, -1});
    EXPECT_EQ(Types(entries), types);

    std::size_t next = 0;
    for (const QueueEntry& entry : entries)
    {
        if (entry.type != LocationImage)
            continue;
        ASSERT_LT(next, expected.size());
        const ExpectedCut& cut = expected[next++];
        SCOPED_TRACE(cut.name);
        EXPECT_EQ(entry.name, cut.name);
        EXPECT_EQ(entry.image.SourceX1, cut.x1);
        EXPECT_EQ(entry.image.SourceY1, cut.y1);
        EXPECT_EQ(entry.image.SourceX2, cut.x2);
        EXPECT_EQ(entry.image.SourceY2, cut.y2);
        EXPECT_EQ(entry.image.ImageWidth, cut.x2 - cut.x1);
        EXPECT_EQ(entry.image.ImageHeight, cut.y2 - cut.y1);
        EXPECT_NEAR(entry.image.CentreX, cut.centreX, 5e-4);
        EXPECT_NEAR(entry.image.CentreY, cut.centreY, 5e-4);
        EXPECT_EQ(entry.image.UpsideDown, cut.upsideDown == 1);
        // The image is the scan's rectangle, copied row by row.
        ASSERT_EQ(entry.firstRow.size(), static_cast<std::size_t>(cut.x2 - cut.x1));
        for (int x = 0; x < cut.x2 - cut.x1; ++x)
            ASSERT_EQ(entry.firstRow[x], Pixel(cut.x1 + x, cut.y1)) << x;
    }
    EXPECT_EQ(next, expected.size());
    // Every location was handed over: the resume positions reached the ends.
    EXPECT_EQ(plan->GetPoint(0)->NextLocationIndex, 6);
    EXPECT_EQ(plan->GetPoint(1)->NextLocationIndex, 3);
    EXPECT_EQ(control->GetReadyControl().GetContainersInUse(), 0);
}

} // namespace
