// Straightening a row of edge measurements: an outlier left out, a bridged
// row repaired at its widest gap, a flat row, the type's no-line-fit
// switch, and the row edge vectors' two passes and limits.

#include "ComponentsFixture.h"

#include "engine/components/leadrow/edges/EdgeLineFit.h"
#include "engine/components/leadrow/edges/RowEdgeVectors.h"
#include "engine/inspection/legacy/board/ScanContext.h"

#include <vector>

namespace
{

// The type's geometry and the row edge vectors are shared state that these tests change, so
// TearDown sets both back to their defaults for the next test.
class EdgeLineFit : public ComponentsTest
{
protected:
    void TearDown() override
    {
        scan_context().road.dispatch.geometry = CurTypeGeometry{};
        row_edge_vectors() = RowEdgeVectors{};
        ComponentsTest::TearDown();
    }
};

TEST_F(EdgeLineFit, OneOutlierIsLeftOutAndAllLieOnTheLine)
{
    const std::vector<int> y{1000, 1100, 2200, 1300, 1400};
    std::vector<int> out(5);
    // The other four points rise by 100 a lead, so the line gives 1200 at the third. The measured
    // 2200 is 1000 away, beyond the threshold of 400. The return value counts the points left out.
    EXPECT_EQ(straighten_edge_vector(y.data(), 5, out.data(), 400), 1);
    EXPECT_EQ(out, (std::vector<int>{1000, 1100, 1200, 1300, 1400}));
}

TEST_F(EdgeLineFit, BridgedRowIsSplitAtItsWidestGap)
{
    // Six leads at 10 pixels, four bridged ones 20 pixels further.
    const std::vector<int> y{1000, 3000, 1000, 3000, 1000, 3000, 1000, 3000, 1000, 1000};
    std::vector<int> out(10);
    // The gap between the two levels is 2000, far above the threshold of 400. The four leads at
    // 3000 are left out and moved to the level of the other six.
    EXPECT_EQ(straighten_edge_vector(y.data(), 10, out.data(), 400), 4);
    EXPECT_EQ(out, std::vector<int>(10, 1000));

    const std::vector<int> flat(10, 1500);
    EXPECT_EQ(straighten_edge_vector(flat.data(), 10, out.data(), 400), 0);
    EXPECT_EQ(out, flat);
}

TEST_F(EdgeLineFit, ManyScatteredPointsLeaveTheRowAsMeasured)
{
    const std::vector<int> y{0, 5000, 100, 9000, 200, 7000};
    std::vector<int> out(6);
    // With more than three points left out the fit is not used, and the output is a copy of the
    // input.
    EXPECT_GT(straighten_edge_vector(y.data(), 6, out.data(), 400), 3);
    EXPECT_EQ(out, y);
}

TEST_F(EdgeLineFit, NoLineFitSwitchKeepsWideThresholdsOnly)
{
    scan_context().road.dispatch.geometry.camdata[0] = 0x10;
    const std::vector<int> y{100, 102, 101, 103, 104};
    std::vector<int> out(5);
    EXPECT_EQ(straighten_edge_vector(y.data(), 5, out.data(), 400), 0);
    EXPECT_EQ(out, y);
    EXPECT_EQ(straighten_edge_vector(y.data(), 5, out.data(), 2), 0);
    // The fitted line has mean 102 and slope 0.9, giving 100.2, 101.1, 102, 102.9 and 103.8. The
    // fractions are cut off, not rounded, hence 102 and 103 at the end.
    EXPECT_EQ(out, (std::vector<int>{100, 101, 102, 102, 103}));
}

TEST_F(EdgeLineFit, RowEdgeVectorsRecordAndReplay)
{
    set_row_vector_processing(1);
    EXPECT_EQ(start_row_edge_vectors(6), 1);
    for (int i = 0; i < 130; ++i)
        push_row_edge_pair(10 + (i == 3 ? 9 : 0), 20);
    EXPECT_EQ(row_edge_vectors().index, 128) << "the 129th pair is dropped";
    finish_row_edge_vectors();
    EXPECT_EQ(row_edge_vectors().mode, 2);
    int start = 0, end = 0;
    // The odd start of 19 was pushed as the fourth pair, so four reads are needed to reach it.
    for (int i = 0; i < 4; ++i)
        next_row_edge_pair(&start, &end);
    EXPECT_EQ(std::make_pair(start, end), std::make_pair(10, 20)) << "the odd start straightened";
    row_edge_vectors().index = 128;
    start = end = -7;
    // With the index at the end there is no pair left, and the caller's variables keep their
    // values.
    next_row_edge_pair(&start, &end);
    EXPECT_EQ(std::make_pair(start, end), std::make_pair(-7, -7));
    reset_row_edge_state();
    EXPECT_EQ(row_edge_vectors().mode, 0);

    EXPECT_EQ(start_row_edge_vectors(3), 0);
    EXPECT_EQ(start_row_edge_vectors(6), 0) << "switched off for the component";
}

} // namespace
