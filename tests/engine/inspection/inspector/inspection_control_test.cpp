/*
 * Checks how InspectionControl reads its settings, refuses calls that come out of turn and shares
 * one queue among several inspectors. A control goes through Initialise, StartInspection and
 * WaitForInspectionEnd in that order, while the test puts containers in the world's queue and
 * closes them with a null. The last test boils each whole run down to a RunOutcome, so that runs
 * with 2, 4 and 8 inspectors can be compared field by field with the run of a single one.
 */
#include "InspectorFixture.h"

#include "engine/inspection/control/InspectionControl.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

using namespace inspectortest;

namespace
{

struct SettingsCase
{
    // The inner text of the settings section. The null row and the empty row both lead to the
    // defaults 100, 0 and 2.
    const char* inspection;
    unsigned numErrors;
    int sleep;
    int displayType;
};

class ControlSettings : public ::testing::TestWithParam<SettingsCase>
{
};

TEST_P(ControlSettings, AreKeptWithinTheirLimits)
{
    InspectorWorld world;
    InspectionControl control(world.services);
    ASSERT_TRUE(
        control.Initialise(UnitSection(GetParam().inspection), 1, &world.queue, &world.results));
    EXPECT_EQ(control.GetNumErrorsToDisplay(), GetParam().numErrors);
    EXPECT_EQ(control.InspectorSleep(), GetParam().sleep);
    EXPECT_EQ(control.DisplayType(), GetParam().displayType);
}

// The error count is held between 100 and 250: 50 is raised to 100 and 300 is cut to 250. A count
// of -1 ends at 250, not 100, so a negative number acts as a very large one. The display type is
// matched with its case: Images gives 1, images falls back to 2.
INSTANTIATE_TEST_SUITE_P(
    Table, ControlSettings,
    ::testing::Values(SettingsCase{"<NumErrorsToDisplay>50</NumErrorsToDisplay>", 100, 0, 2},
                      SettingsCase{"<NumErrorsToDisplay>300</NumErrorsToDisplay>", 250, 0, 2},
                      SettingsCase{"<NumErrorsToDisplay>-1</NumErrorsToDisplay>", 250, 0, 2},
                      SettingsCase{"", 100, 0, 2},
                      SettingsCase{"<InspectorSleep>-5</InspectorSleep>", 100, 0, 2},
                      SettingsCase{"<DisplayType>Images</DisplayType>", 100, 0, 1},
                      SettingsCase{"<DisplayType>images</DisplayType>", 100, 0, 2},
                      SettingsCase{nullptr, 100, 0, 2}));

TEST(InspectionControl, RefusesWhatItCannotDo)
{
    InspectorWorld world;
    InspectionControl control(world.services);
    EXPECT_FALSE(control.StartInspection(&world.board, &world.plan, 1, false));
    EXPECT_FALSE(control.WaitForInspectionEnd(0));
    EXPECT_FALSE(control.Release());
    // The refused call leaves the control uninitialised, so the complete call after it still
    // succeeds.
    EXPECT_FALSE(control.Initialise(nullptr, 1, nullptr, &world.results));
    ASSERT_TRUE(control.Initialise(nullptr, 1, &world.queue, &world.results));
    EXPECT_FALSE(control.Initialise(nullptr, 1, &world.queue, &world.results));
    EXPECT_FALSE(control.AbortInspection(false)) << "no run";
    EXPECT_FALSE(control.StartInspection(nullptr, &world.plan, 1, false)) << "no board";

    ASSERT_TRUE(control.StartInspection(&world.board, &world.plan, 1, false));
    EXPECT_FALSE(control.StartInspection(&world.board, &world.plan, 1, false)) << "running";
    // The run took its parameters when it started, so a limit set now changes the control but not
    // the run in progress.
    control.SetMaxAllowedErrors(7);
    EXPECT_EQ(control.Run()->Parameters().abortOnNErrors, 0) << "the run keeps its limit";
    world.queue.Enqueue(nullptr);
    EXPECT_TRUE(control.WaitForInspectionEnd(-1));
    EXPECT_FALSE(control.IsInspecting());
    EXPECT_TRUE(control.Release());
}

TEST(InspectionControl, OperatorWithoutImagesGetsThePlanDisplay)
{
    InspectorWorld world;
    for (const bool canView : {false, true})
    {
        // A control can be initialised once, so each pass builds its own. The world is shared by
        // both passes, which is why its queue is reset and made active below.
        InspectionControl control(world.services);
        ASSERT_TRUE(control.Initialise(
            UnitSection(canView ? "<DisplayType>Images</DisplayType>"
                                  "<OperatorCanViewImages>true</OperatorCanViewImages>"
                                : "<DisplayType>Images</DisplayType>"
                                  "<OperatorCanViewImages>false</OperatorCanViewImages>"),
            1, &world.queue, &world.results));
        world.queue.Reset();
        world.queue.SetActive(true);
        ASSERT_TRUE(control.StartInspection(&world.board, &world.plan, 1, false));
        // With the operator allowed, the configured tiles (1); without, the plan (2).
        EXPECT_EQ(control.Run()->Parameters().displayMode, canView ? 1 : 2);
        world.queue.Enqueue(nullptr);
        ASSERT_TRUE(control.WaitForInspectionEnd(-1));
    }
}

// What a run of many locations leaves, for one count of inspectors.
struct RunOutcome
{
    // Sorted because several inspectors may commit in varying order; only the content is to be
    // compared, not the order.
    std::vector<std::string> names; // committed records' locations, sorted
    std::vector<int> heights;       // in the same order
    int inspected = 0;
    int passed = 0;
    int failed = 0;
};

// Builds a world of its own for each call, so no records or totals carry over between runs. The
// checks are EXPECT and not ASSERT, because gtest's ASSERT macros need a function that returns
// void.
RunOutcome RunWith(int inspectors, int locations)
{
    InspectorWorld world;
    InspectionControl control(world.services);
    // Without the display image's contrast and smoothing: the run is about the
    // hand-over between inspectors, not the display.
    EXPECT_TRUE(control.Initialise(
        UnitSection("<ImageProcessing><EnhanceContrastForDisplay>false</EnhanceContrastForDisplay>"
                    "</ImageProcessing>"),
        inspectors, &world.queue, &world.results));
    world.plan.SetLocationCount(locations);
    EXPECT_TRUE(control.StartInspection(&world.board, &world.plan, 1, false));
    std::vector<ImageContainer*> items{world.Marker(AcquisitionStartMarker)};
    for (int i = 0; i < locations; ++i)
    {
        if (i % 100 == 0)
            items.push_back(world.Marker(AcquisitionPointStartMarker));
        // Every seventh deposit is too low and fails; every 250th point is
        // scanned twice (its first images are rolled back).
        items.push_back(world.Image("L" + std::to_string(i), "pa_test", i % 7 == 0 ? 30 : 70));
        if (i % 100 == 99)
            items.push_back(world.Marker(AcquisitionPointEndMarker));
        // This second start marker follows images 10, 2510, 5010 and 7510. Each time it discards
        // the 11 images since the point began, such as L0 to L10, and the point goes on with L11.
        // That leaves 10000 - 44 = 9956 locations to be committed.
        if (i % 2500 == 10)
            items.push_back(world.Marker(AcquisitionPointStartMarker));
    }
    items.push_back(world.Marker(AcquisitionEndMarker));
    // A single null ends the run, however many inspectors share the queue.
    items.push_back(nullptr);
    world.Feed(items);
    EXPECT_TRUE(control.WaitForInspectionEnd(-1));
    RunOutcome out;
    std::vector<std::pair<std::string, int>> records;
    world.store.ForEachCommitted(
        [&](const ResultRecord& r)
        { records.emplace_back(r.location->name, r.Int(PasteColumn::Height)); });
    // Orders by name as text, so L10 comes before L2; that does no harm, since every run is sorted
    // the same way.
    std::sort(records.begin(), records.end());
    for (const auto& [name, height] : records)
    {
        out.names.push_back(name);
        out.heights.push_back(height);
    }
    out.inspected = control.Run()->InspectedCount();
    out.passed = world.paste.summary.Get(CResultsSummary::Passed);
    out.failed = world.paste.summary.Get(CResultsSummary::Failed);
    return out;
}

TEST(InspectionControl, ManyInspectorsLeaveWhatOneLeaves)
{
    constexpr int kLocations = 10000;
    const RunOutcome one = RunWith(1, kLocations);
    // Guards the comparisons below, which would also hold between runs that stored nothing.
    ASSERT_GT(one.names.size(), 9000u);
    // The names are sorted, so a location stored twice would stand next to its copy.
    EXPECT_EQ(std::adjacent_find(one.names.begin(), one.names.end()), one.names.end())
        << "every location is stored once";
    EXPECT_EQ(one.inspected, static_cast<int>(one.names.size()));
    // The low deposits must really fail, or the comparison of passed and failed counts would say
    // little.
    EXPECT_GT(one.failed, 0);
    for (const int n : {2, 4, 8})
    {
        const RunOutcome many = RunWith(n, kLocations);
        EXPECT_EQ(many.names, one.names) << n;
        EXPECT_EQ(many.heights, one.heights) << n;
        EXPECT_EQ(many.inspected, one.inspected) << n;
        EXPECT_EQ(many.passed, one.passed) << n;
        EXPECT_EQ(many.failed, one.failed) << n;
    }
}

} // namespace
