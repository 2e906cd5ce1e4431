// The type presence test on a small board: every component of the type is
// inspected once with its presence filed, the missing ones in the bad list;
// the lists are stepped through; the 1001st occurrence is never inspected;
// in the joint applications each component's joints are collected beside
// its presence.

#include "RoadFixture.h"
#include "support/console/ConsoleCapture.h"

#include <gmock/gmock.h>

#include "engine/inspection/legacy/algorithms/Dispatch.h"
#include "engine/inspection/legacy/engtests/TypePresence.h"
#include "engine/inspection/links/OlderClassifierLink.h"
#include "engine/lighting/legacy/LightModes.h"
#include "engine/machineio/legacy/XyHoming.h"
#include "engine/machineio/legacy/XyLinePositions.h"

#include <map>
#include <set>
#include <string>
#include <vector>

namespace
{

// Runs the type presence test on small boards with an algorithm that looks up each component's
// presence by name and counts its calls. The run files a presence for each component of the type,
// sorts the rows into good and bad lists by the type's threshold and builds statistics and
// histograms, which the tests read from the presence state. Stepping through the lists uses what
// the last run left there, so a run comes first. The joint fixture adds a fake classifier link:
// its algorithm leaves joints waiting, and the run takes them after each component when the
// current application is a joint one.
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
        register_component_algorithm("Chip", "c",
                                     [this](const AlgEntryCall& call, AlgResults& r)
                                     {
                                         ++calls;
                                         // A name without an entry gets 100, well above the
                                         // threshold of 20, so it counts as good. Asking count()
                                         // first keeps the lookup from adding an entry.
                                         r[0] = presenceByName.count(call.name) != 0
                                                    ? presenceByName[call.name]
                                                    : 100;
                                         return 1;
                                     });
    }
    void TearDown() override
    {
        remove_component_algorithm("Chip");
        reset_type_presence();
        RoadFixture::TearDown();
    }
    // View 0 holds c10 and r20, view 1 c30 and c40, view 2 c50.
    void SmallBoard()
    {
        // Rows are numbered over the whole board in the order added: c10 is 0, r20 is 1, c30 is 2,
        // c40 is 3 and c50 is 4. The good and bad lists hold these numbers.
        const int v0 = AddView(0, 0);
        AddRow(v0, "c10", "c1", 0, 0, 100, 100);
        AddRow(v0, "r20", "r1", 200, 0, 300, 100);
        const int v1 = AddView(40000, 0);
        AddRow(v1, "c30", "c1", 0, 0, 100, 100);
        AddRow(v1, "c40", "c1", 200, 0, 300, 100);
        const int v2 = AddView(50000, 1000);
        AddRow(v2, "c50", "c1", 0, 0, 100, 100);
        // With the threshold of 20, c30 and c50 are missing and c10 and c40 are present.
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
    // Compared without regard to order, so the test does not fix the order in which the components
    // are inspected.
    std::multiset<int> values;
    for (const std::vector<int>& sample : s.samples)
        values.insert(sample.at(0));
    EXPECT_EQ(values, (std::multiset<int>{60, 5, 80, 12}));
    // Row 2 is c30 with presence 5 and row 4 is c50 with presence 12, both below 20.
    EXPECT_THAT(s.badRows, testing::UnorderedElementsAre(2, 4));
    EXPECT_THAT(s.goodRows, testing::UnorderedElementsAre(0, 3));
    EXPECT_EQ(s.threshold, 20);
    // Integer division: 157 / 4 gives 39.
    EXPECT_EQ(s.mean, (60 + 5 + 80 + 12) / 4);
    EXPECT_EQ(s.minimum, 5);
    EXPECT_EQ(s.maximum, 80);
    // One occurrence adds 10 to its bin, so a single presence of 5 makes the bin 10 high.
    EXPECT_EQ(s.histograms.at(0)[5], 10);
    // The multiple-test mark in the scan context must be down again when the run returns.
    EXPECT_EQ(scan_context().road.inMultiTest, 0);
    EXPECT_THAT(printed.Lines(),
                testing::Contains(testing::HasSubstr(
                    "Threshold =  20, 4 occurrences of c1, 2 were good, 2 were bad")));

    // The bad list stepped through: its second entry, then back to the first.
    EXPECT_EQ(inspect_next_bad(), 1);
    EXPECT_EQ(inspect_next_bad(), 0);
    EXPECT_EQ(inspect_next_bad(), 1);
    // The run made four calls, and each of the three steps inspected its component once more.
    EXPECT_EQ(calls, 7);
}

TEST_F(TypePresenceTest, AnAbsentTypeGivesNothingAndEmptyListsStepNowhere)
{
    SmallBoard();
    kyv::testing::ConsoleCapture printed;
    EXPECT_EQ(inspect_type_presence("q9", 1, 1), 0);
    EXPECT_EQ(calls, 0);
    // With no occurrences there is nothing to divide by, and the mean and sigma are printed as 0.
    EXPECT_THAT(printed.Lines(),
                testing::Contains(testing::HasSubstr("Mean presence value =    0, Sigma =    0")));
    // An empty list answers -1 and inspects nothing, as the unchanged call count below shows.
    EXPECT_EQ(inspect_next_good(), -1);
    EXPECT_EQ(inspect_next_bad(), -1);
    EXPECT_EQ(calls, 0);
}

TEST_F(TypePresenceTest, TheThousandAndFirstOccurrenceIsNeverInspected)
{
    const int view = AddView(0, 0);
    // One component more than the limit, each with its own name. None has an entry in
    // presenceByName, so all that are inspected come out good.
    for (int k = 0; k < 1001; ++k)
        AddRow(view, ("c" + std::to_string(k)).c_str(), "c1", 0, 0, 100, 100);
    EXPECT_EQ(inspect_type_presence("c1", 1, 0), kTypePresenceMaxOccurrences);
    EXPECT_EQ(calls, kTypePresenceMaxOccurrences);
    EXPECT_EQ(type_presence_state().goodRows.size(), 1000u);
}

TEST_F(TypePresenceTest, TheBackLineRunsOnlyWithItsPositionSetAndEndsOnTheFrontLine)
{
    SmallBoard();
    // The line positions are global, so they are cleared first to make sure the refusal is tested
    // with none set.
    xy_line_positions_reset();
    EXPECT_EQ(inspect_type_on_back_line("c1", 1), 0) << "no dual-line positions";
    EXPECT_EQ(calls, 0);

    xy_line_positions() = {{1000, 91000}, {2000, 2000}};
    EXPECT_EQ(inspect_type_on_back_line("c1", 1), 4);
    EXPECT_EQ(calls, 4);
    // The reversed logic used for the back line must not stay on for later inspections.
    EXPECT_EQ(scan_context().road.reverseLogic, 0);
    xy_line_positions_reset();
}

TEST_F(TypePresenceTest, TheOnlyComponentOfItsTypeIsInspectedWhenItIsTheSelectedOne)
{
    const int view = AddView(0, 0);
    AddRow(view, "c10", "c1", 0, 0, 100, 100);
    AddRow(view, "r20", "r1", 200, 0, 300, 100);
    // Row 0 is c10 itself, so the search starts on the only match; it must be counted, not passed
    // over as the current one.
    scan_context().road.component.row = 0;
    EXPECT_EQ(inspect_type_presence("c1", 1, 0), 1);
}

// The joint records as the joint inspection leaves them: the joints of the
// component inspected wait until the type test takes them.
struct JointRecordsFake : OlderClassifierLink
{
    // Taking empties the waiting list, so the joints of one component are not handed over again
    // with the next. The count of takes shows whether the run asked at all.
    std::optional<std::vector<ClassifierViewJoint>> TakeViewJoints() override
    {
        ++takes;
        std::vector<ClassifierViewJoint> taken;
        taken.swap(waiting);
        return taken;
    }
    // Builds a joint with three parameters in use, d, c and f, whose limits are 3, 40 and 10. The
    // other five places are only filled up and must not appear as series.
    static ClassifierViewJoint Joint(int d, int c, int f)
    {
        ClassifierViewJoint j;
        j.parameters = 3;
        j.values = {d, c, f, 0, 0, 0, 0, 0};
        j.letters = {'d', 'c', 'f', '-', '-', '-', '-', '-'};
        j.limits = {3, 40, 10};
        return j;
    }
    std::vector<ClassifierViewJoint> waiting;
    int takes = 0;
};

class TypePresenceJointTest : public TypePresenceTest
{
protected:
    void SetUp() override
    {
        TypePresenceTest::SetUp();
        // The current application is global, so the one found here is kept and put back in
        // TearDown.
        savedApplication_ = get_current_application();
        installed_ = install_older_classifier_link(joints);
        // Each component's algorithm leaves its joints in the records.
        register_component_algorithm("Chip", "c",
                                     [this](const AlgEntryCall& call, AlgResults& r)
                                     {
                                         ++calls;
                                         // Unlike the base fixture's algorithm, this one gives
                                         // presence 0 to a name without an entry, so a board used
                                         // here needs one for each component of the type.
                                         r[0] = presenceByName[call.name];
                                         for (const ClassifierViewJoint& j :
                                              jointsByName[call.name])
                                             joints.waiting.push_back(j);
                                         return 1;
                                     });
    }
    void TearDown() override
    {
        set_current_application(savedApplication_);
        // Replaced by an empty installation while joints still exists, since the installed link
        // refers to it.
        installed_ = {};
        TypePresenceTest::TearDown();
    }
    JointRecordsFake joints;
    std::map<std::string, std::vector<ClassifierViewJoint>> jointsByName;

private:
    int savedApplication_ = 0;
    LinkInstallation<OlderClassifierLink> installed_;
};

TEST_F(TypePresenceJointTest, JointApplicationsCollectEachJointsParametersBesideThePresence)
{
    SmallBoard();
    // Application 9 is one of the joint applications, so the waiting joints are read.
    set_current_application(9);
    using F = JointRecordsFake;
    // Four joints from three components: c10 has two, c30 and c50 one each, and c40 none.
    jointsByName = {{"c10", {F::Joint(5, 20, -3), F::Joint(7, 30, 15)}},
                    {"c30", {F::Joint(-12, 10, 2)}},
                    {"c50", {F::Joint(400, 0, 1)}}};
    // Left by an inspection before the test: no occurrence's joint.
    joints.waiting = {F::Joint(-1000, -1000, -1000)};
    kyv::testing::ConsoleCapture printed;
    EXPECT_EQ(inspect_type_presence("c1", 1, 1), 4);

    const TypePresenceState s = type_presence_state();
    // Two from c10 and one each from c30 and c50. The joint left waiting before the run would have
    // made it five.
    EXPECT_EQ(s.jointsAnalysed, 4);
    ASSERT_EQ(s.jointParameters.size(), 3u);
    const JointParameterSeries& d = s.jointParameters[0];
    EXPECT_EQ(d.letter, 'd');
    EXPECT_EQ(s.jointParameters[2].letter, 'f');
    EXPECT_EQ(d.threshold, 3);
    EXPECT_EQ(s.jointParameters[1].threshold, 40);
    EXPECT_EQ(std::multiset<int>(d.values.begin(), d.values.end()),
              (std::multiset<int>{5, 7, -12, 400}));
    // 400 / 4 gives 100.
    EXPECT_EQ(d.statistics.mean, (5 + 7 - 12 + 400) / 4);
    EXPECT_EQ(d.statistics.minimum, -12);
    EXPECT_EQ(d.statistics.maximum, 400);
    // The smallest value, -12, shifts every value; 400 + 12 is beyond the
    // last bin and lands in bin 0 with the shifted -12.
    EXPECT_EQ(s.offset, 12);
    // Two values land here, -12 + 12 = 0 and the one beyond the last bin, at 10 each.
    EXPECT_EQ(d.histogram[0], 20);
    EXPECT_EQ(d.histogram[5 + 12], 10);
    EXPECT_EQ(d.histogram[7 + 12], 10);
    // The shift of 12 found among the d values applies to the f series as well: -3 goes to bin 9.
    EXPECT_EQ(s.jointParameters[2].histogram[-3 + 12], 10);
    // The presence values shifted alike; c40 had no joints and files its
    // presence as the presence case does.
    for (const int presence : {60, 5, 80, 12})
        EXPECT_EQ(s.jointPresenceHistogram[static_cast<std::size_t>(presence + 12)], 10)
            << presence;
    // These are the limits of the presence values, not of the joints, whose smallest value is -12.
    EXPECT_EQ(s.minimum, 5);
    EXPECT_EQ(s.maximum, 80);
    EXPECT_THAT(s.badRows, testing::UnorderedElementsAre(2, 4));

    const std::vector<std::string> lines = printed.Lines();
    EXPECT_THAT(lines, testing::Contains(
                           testing::HasSubstr("4 Occurrences of c1, 2 were good, 2 were bad")));
    EXPECT_THAT(lines,
                testing::Contains(testing::HasSubstr("Total number of joints analysed = 4")));
    // The threshold line belongs to the presence report, which the joint report replaces.
    EXPECT_THAT(lines, testing::Not(testing::Contains(testing::HasSubstr("Threshold ="))));
}

TEST_F(TypePresenceJointTest, OtherApplicationsAndJointlessRunsKeepThePresenceCase)
{
    SmallBoard();
    jointsByName = {{"c10", {JointRecordsFake::Joint(5, 20, -3)}}};
    set_current_application(3);
    kyv::testing::ConsoleCapture printed;
    EXPECT_EQ(inspect_type_presence("c1", 1, 1), 4);
    EXPECT_EQ(joints.takes, 0) << "joints are read in the joint applications only";
    EXPECT_EQ(type_presence_state().jointsAnalysed, 0);

    jointsByName.clear();
    set_current_application(12);
    // c10's joint from the first run is still waiting, as no take was made then. The count of 0
    // below therefore also shows that joints left over are dropped before the first component.
    EXPECT_EQ(inspect_type_presence("c1", 1, 1), 4);
    const TypePresenceState s = type_presence_state();
    EXPECT_EQ(s.jointsAnalysed, 0);
    // A joint application without joints falls back to the presence histogram, unshifted: c10's 60
    // is in bin 60.
    EXPECT_EQ(s.histograms.at(0)[60], 10);
    EXPECT_THAT(printed.Lines(),
                testing::Contains(testing::HasSubstr("Threshold =  20, 4 occurrences of c1")));
    EXPECT_THAT(printed.Lines(),
                testing::Not(testing::Contains(testing::HasSubstr("joints analysed"))));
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
        // Starts at -1, which is no valid answer, so a call that leaves it unset fails the check.
        int x = 0, y = 0, fits = -1;
        box_fits_viewport_half(c.x1, c.y1, c.x2, c.y2, c.letter, c.chipClassifier, 0, 0, 200, 150,
                               &x, &y, &fits);
        EXPECT_EQ(fits, c.fits) << c.x2 << "x" << c.y2 << " " << c.letter;
    }
    int x = 0, y = 0, fits = 0;
    // The position returned is the box's centre less the viewport's origin: (30, 40) less (5, 7)
    // is (25, 33).
    box_fits_viewport_half(10, 20, 50, 60, 'q', false, 5, 7, 200, 150, &x, &y, &fits);
    EXPECT_EQ(x, 30 - 5);
    EXPECT_EQ(y, 40 - 7);
}

} // namespace
