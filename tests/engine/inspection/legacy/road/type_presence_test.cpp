// The type presence test on a small board: every component of the type is
// inspected once with its presence filed, the missing ones in the bad list;
// the lists are stepped through; the 1001st occurrence is never inspected.

#include "RoadFixture.h"
#include "support/ConsoleCapture.h"

#include <gmock/gmock.h>

#include "engine/inspection/legacy/algorithms/Dispatch.h"
#include "engine/inspection/legacy/engtests/TypePresence.h"
#include "engine/machineio/legacy/XyHoming.h"
#include "engine/machineio/legacy/XyLinePositions.h"

#include <map>
#include <string>

namespace
{

class TypePresenceTest : public RoadFixture
{
protected:
    void SetUp() override
    {
        RoadFixture::SetUp();
        reset_type_presence();
        // Presence below 20 is a missing component.
        LoadLibrary("DEVICE c1\nSEARCH 100 100\nTHRESH 20 20000 20000 500 50 60 70 80 90 95 11 "
                    "12\n\nDEVICE r1\nSEARCH 100 100\n\n");
        register_alg_entry("c",
                           [this](const AlgEntryCall& call, AlgResults& r)
                           {
                               ++calls;
                               r[0] = presenceByName.count(call.name) != 0
                                          ? presenceByName[call.name]
                                          : 100;
                               return 1;
                           });
    }
    void TearDown() override
    {
        register_alg_entry("c", {});
        reset_type_presence();
        RoadFixture::TearDown();
    }
    // View 0 holds c10 and r20, view 1 c30 and c40, view 2 c50.
    void SmallBoard()
    {
        const int v0 = AddView(0, 0);
        AddRow(v0, "c10", "c1", 0, 0, 100, 100);
        AddRow(v0, "r20", "r1", 200, 0, 300, 100);
        const int v1 = AddView(40000, 0);
        AddRow(v1, "c30", "c1", 0, 0, 100, 100);
        AddRow(v1, "c40", "c1", 200, 0, 300, 100);
        const int v2 = AddView(50000, 1000);
        AddRow(v2, "c50", "c1", 0, 0, 100, 100);
        presenceByName = {{"c10", 60}, {"c30", 5}, {"c40", 80}, {"c50", 12}};
    }
    int calls = 0;
    std::map<std::string, int> presenceByName;
};

TEST_F(TypePresenceTest, EveryComponentOfTheTypeIsInspectedOnceAndTheMissingOnesAreBad)
{
    SmallBoard();
    kyv::testing::ConsoleCapture printed;
    EXPECT_EQ(inspect_type_presence("c1", 1, 1), 4);
    EXPECT_EQ(calls, 4);
    const TypePresenceState s = type_presence_state();
    ASSERT_EQ(s.samples.size(), 4u);
    std::multiset<int> values;
    for (const std::vector<int>& sample : s.samples)
        values.insert(sample.at(0));
    EXPECT_EQ(values, (std::multiset<int>{60, 5, 80, 12}));
    EXPECT_THAT(s.badRows, testing::UnorderedElementsAre(2, 4));
    EXPECT_THAT(s.goodRows, testing::UnorderedElementsAre(0, 3));
    EXPECT_EQ(s.threshold, 20);
    EXPECT_EQ(s.mean, (60 + 5 + 80 + 12) / 4);
    EXPECT_EQ(s.minimum, 5);
    EXPECT_EQ(s.maximum, 80);
    EXPECT_EQ(s.histograms.at(0)[5], 10);
    EXPECT_EQ(scan_context().road.inMultiTest, 0);
    EXPECT_THAT(printed.Lines(),
                testing::Contains(testing::HasSubstr(
                    "Threshold =  20, 4 occurrences of c1, 2 were good, 2 were bad")));

    // The bad list stepped through: its second entry, then back to the first.
    EXPECT_EQ(inspect_next_bad(), 1);
    EXPECT_EQ(inspect_next_bad(), 0);
    EXPECT_EQ(inspect_next_bad(), 1);
    EXPECT_EQ(calls, 7);
}

TEST_F(TypePresenceTest, AnAbsentTypeGivesNothingAndEmptyListsStepNowhere)
{
    SmallBoard();
    kyv::testing::ConsoleCapture printed;
    EXPECT_EQ(inspect_type_presence("q9", 1, 1), 0);
    EXPECT_EQ(calls, 0);
    EXPECT_THAT(printed.Lines(),
                testing::Contains(testing::HasSubstr("Mean presence value =    0, Sigma =    0")));
    EXPECT_EQ(inspect_next_good(), -1);
    EXPECT_EQ(inspect_next_bad(), -1);
    EXPECT_EQ(calls, 0);
}

TEST_F(TypePresenceTest, TheThousandAndFirstOccurrenceIsNeverInspected)
{
    const int view = AddView(0, 0);
    for (int k = 0; k < 1001; ++k)
        AddRow(view, ("c" + std::to_string(k)).c_str(), "c1", 0, 0, 100, 100);
    EXPECT_EQ(inspect_type_presence("c1", 1, 0), kTypePresenceMaxOccurrences);
    EXPECT_EQ(calls, kTypePresenceMaxOccurrences);
    EXPECT_EQ(type_presence_state().goodRows.size(), 1000u);
}

TEST_F(TypePresenceTest, TheBackLineRunsOnlyWithItsPositionSetAndEndsOnTheFrontLine)
{
    SmallBoard();
    xy_line_positions_reset();
    EXPECT_EQ(inspect_type_on_back_line("c1", 1), 0) << "no dual-line positions";
    EXPECT_EQ(calls, 0);

    xy_line_positions() = {{1000, 91000}, {2000, 2000}};
    EXPECT_EQ(inspect_type_on_back_line("c1", 1), 4);
    EXPECT_EQ(calls, 4);
    EXPECT_EQ(scan_context().road.reverseLogic, 0);
    xy_line_positions_reset();
}

TEST_F(TypePresenceTest, TheOnlyComponentOfItsTypeIsInspectedWhenItIsTheSelectedOne)
{
    const int view = AddView(0, 0);
    AddRow(view, "c10", "c1", 0, 0, 100, 100);
    AddRow(view, "r20", "r1", 200, 0, 300, 100);
    scan_context().road.component.row = 0;
    EXPECT_EQ(inspect_type_presence("c1", 1, 0), 1);
}

TEST_F(TypePresenceTest, ABoxFitsWhenAtMostHalfTheViewportEachWay)
{
    struct Case
    {
        int x1, y1, x2, y2;
        char letter;
        bool chipClassifier;
        int fits;
    };
    // A 200 x 150 viewport: half is 100 x 75.
    const Case cases[] = {
        {0, 0, 100, 75, 'q', false, 1},
        {0, 0, 101, 75, 'q', false, 0},
        {0, 0, 100, 76, 'q', false, 0},
        {0, 0, 10, 6, 'r', true, 0}, // wider than high: 100 added to the width
        {0, 0, 6, 10, 'c', true, 0}, // higher than wide: 70 added to the height
        {0, 0, 6, 5, 'c', false, 1}, // without the chip classifier as it stands
        {0, 0, 4, 5, 'c', true, 1},  // 4 x 75
    };
    for (const Case& c : cases)
    {
        int x = 0, y = 0, fits = -1;
        box_fits_viewport_half(c.x1, c.y1, c.x2, c.y2, c.letter, c.chipClassifier, 0, 0, 200, 150,
                               &x, &y, &fits);
        EXPECT_EQ(fits, c.fits) << c.x2 << "x" << c.y2 << " " << c.letter;
    }
    int x = 0, y = 0, fits = 0;
    box_fits_viewport_half(10, 20, 50, 60, 'q', false, 5, 7, 200, 150, &x, &y, &fits);
    EXPECT_EQ(x, 30 - 5);
    EXPECT_EQ(y, 40 - 7);
}

} // namespace
