// The joint measure graphs (bins, captions, the run graphs drawn beside
// their limits) and the joint records file.

#include "ComponentsFixture.h"

#include "engine/components/joints/measures/JointGraphs.h"
#include "engine/components/joints/records/JointRecordsFile.h"

#include <algorithm>
#include <fstream>

namespace
{

// Checks joint histograms and the list of joint records that is appended to a text file. A
// measured joint is added to the histograms of the component, the run and the chosen side, then
// read back through a snapshot, a caption or the lines recorded by the display. Histograms, limits
// and side are shared state reached through free functions, so the fixture resets them around each
// test.
class JointGraphsTest : public ComponentsTest
{
protected:
    // The lowest row of run graphs starts at y 620 + 70 * 3 = 830 and its limit line ends at 880,
    // so it fits in 960.
    JointGraphsTest() : ComponentsTest(800, 960) {}
    void SetUp() override
    {
        ComponentsTest::SetUp();
        // Both clears are needed: this one leaves the run and side histograms filled.
        clear_joint_graphs();
        clear_convexity_graphs();
        set_joint_graph_limits(5, 40, 10, 100);
        set_joint_graph_side(0);
    }
    void TearDown() override
    {
        clear_joint_graphs();
        clear_convexity_graphs();
        ComponentsTest::TearDown();
    }
};

TEST_F(JointGraphsTest, JointsLandInClampedBinsOfEverySet)
{
    set_joint_graph_side(2);
    // Distance is stored at bin d + 100, so -150 gives -50, held to 0. Convexity 120 is held to
    // 100, fillet -3 to 0 and width 200 to 130. Each joint adds 8 to its bin, not 1.
    add_joint_to_graphs(-150, 120, -3, 200);
    set_joint_graph_side(1);
    add_joint_to_graphs(150, 30, 50, 20);
    const JointGraphs g = joint_graphs_snapshot();
    EXPECT_EQ(g.component.distance[0], 8);
    EXPECT_EQ(g.component.distance[200], 8);
    EXPECT_EQ(g.component.convexity[100], 8);
    EXPECT_EQ(g.component.fillet[0], 8);
    EXPECT_EQ(g.component.width[130], 8);
    EXPECT_EQ(g.component.width[131], 0);
    EXPECT_EQ(g.componentJoints, 2);
    EXPECT_EQ(g.runJoints, 2);
    EXPECT_EQ(g.side[2].distance[0], 8);
    EXPECT_EQ(g.side[2].distance[200], 0);
    EXPECT_EQ(g.side[1].convexity[30], 8);

    // A new component empties its set only; a new run the run and its sides.
    clear_joint_graphs();
    EXPECT_EQ(joint_graphs_snapshot().componentJoints, 0);
    EXPECT_EQ(joint_graphs_snapshot().run.distance[200], 8);
    clear_convexity_graphs();
    EXPECT_EQ(joint_graphs_snapshot().runJoints, 0);
    EXPECT_EQ(joint_graphs_snapshot().side[1].convexity[30], 0);
}

TEST_F(JointGraphsTest, CaptionsCountJointsAndShowTheMeanAndLimit)
{
    add_joint_to_graphs(0, 30, 20, 100);
    // Distances 0 and -7 fall in bins 100 and 93. Their mean bin of 96.5 is cut to 96, which the
    // caption shows as -4.
    add_joint_to_graphs(-7, 50, 20, 100);
    const JointGraphs g = joint_graphs_snapshot();
    EXPECT_EQ(joint_histogram_caption(g.run.convexity, 40, "Convexity", "All"),
              "All Convexity N=    2 mean= 40 Thr= 40");
    // The distance graph shows the distance itself: bin - 100.
    EXPECT_EQ(joint_histogram_caption(g.run.distance, 5 + 100, "Distance ", "Left "),
              "Left  Distance  N=    2 mean= -4 Thr=  5");
    EXPECT_EQ(joint_histogram_caption(JointHistograms{}.fillet, 10, "Fillet   ", "Up   "),
              "Up    Fillet    N=    0 mean=  0 Thr= 10");
}

TEST_F(JointGraphsTest, RunGraphsAreDrawnOnlyAfterJoints)
{
    EXPECT_EQ(draw_convexity_graphs(0, 50), 0);
    EXPECT_TRUE(display_->lines.empty());

    set_joint_graph_limits(7, 45, 12, 100);
    // Only side 3 receives joints, yet the limit lines are expected in all four side rows.
    set_joint_graph_side(3);
    for (int i = 0; i < 3; ++i)
        add_joint_to_graphs(10, 30, 20, 100);
    EXPECT_EQ(draw_convexity_graphs(0, 50), 3);
    const auto marker = [&](int x, int y)
    {
        return std::count(display_->lines.begin(), display_->lines.end(),
                          RecordingDisplay::Line{4, x, y, x, y + 50});
    };
    // The limit lines: convexity, distance and fillet of the whole run, and
    // the same for each side's row.
    EXPECT_EQ(marker(800 - 220 + 45, 50), 1);
    // The distance limit 7 is drawn at bin 107, because bin 100 stands for distance zero.
    EXPECT_EQ(marker(800 - 320 + 107, 120), 1);
    EXPECT_EQ(marker(800 - 220 + 12, 190), 1);
    for (int r = 0; r < 4; ++r)
    {
        EXPECT_EQ(marker(800 - 540 + 45, 20 + 70 * r), 1) << r;
        EXPECT_EQ(marker(800 - 640 + 107, 320 + 70 * r), 1) << r;
        EXPECT_EQ(marker(800 - 540 + 12, 620 + 70 * r), 1) << r;
    }
}

TEST_F(JointGraphsTest, JointRecordsAreAppendedOnceAndKeptWhenTheFileCannotBeOpened)
{
    JointRecordList list;
    EXPECT_EQ(list.WriteTo("data/Mv/joints.txt"), 0);
    EXPECT_FALSE(std::filesystem::exists("data/Mv/joints.txt"));

    list.Add({"U1", "s8", 3, {1, 22, 333, -4, 0, 5}});
    // This 16-character name overflows its padded column: it is written whole and shifts the rest
    // of its line.
    list.Add({"A_very_long_name", "sop", 12, {0, 0, 0, 0, 0, 0}});
    // data/Mv is a file: nothing can be opened, the records stay.
    std::filesystem::create_directories("data");
    std::ofstream("data/Mv") << "x";
    EXPECT_EQ(list.WriteTo("data/Mv/joints.txt"), 0);
    EXPECT_EQ(list.Count(), 2);
    // The blocking file must go first, so that the next write can create the folder in its place.
    std::filesystem::remove("data/Mv");

    EXPECT_EQ(list.WriteTo("data/Mv/joints.txt"), 2);
    EXPECT_EQ(list.Count(), 0);
    // The written records have left the list, so a repeated call adds no duplicate lines.
    EXPECT_EQ(list.WriteTo("data/Mv/joints.txt"), 0);
    EXPECT_EQ(ReadText("data/Mv/joints.txt"),
              "c jU1          s8           PNO    3   1  22 333  -4   0   5 \n"
              "c jA_very_long_name sop          PNO   12   0   0   0   0   0   0 \n");
}

TEST_F(JointGraphsTest, TheRingRefusesRecordsBeyondItsRoom)
{
    JointRecordList list;
    for (int i = 0; i < kJointsFileRing; ++i)
        ASSERT_TRUE(list.Add({"C", "s", i, {}}));
    // A full list rejects the new record rather than overwriting the oldest, and the count stays
    // put.
    EXPECT_FALSE(list.Add({"C", "s", 0, {}}));
    EXPECT_EQ(list.Count(), kJointsFileRing);
}

} // namespace
