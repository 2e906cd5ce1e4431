// Split components: the ring of child suffixes, the children ordered by view,
// the inspection of a parent's children over two views (stored in the child
// result rows, combined into the parent's result), children beyond the 28
// result rows, the fiducial-lit types and the engineer's "go to view".

#include "RoadFixture.h"
#include "support/console/ConsoleCapture.h"

#include <gmock/gmock.h>

#include "engine/frame/startup/ProcessObjects.h"
#include "engine/inspection/legacy/algorithms/Dispatch.h"
#include "engine/inspection/legacy/board/ScanEngineLinks.h"
#include "engine/inspection/legacy/navigation/DeviceNavigation.h"
#include "engine/inspection/legacy/navigation/RowQueries.h"
#include "engine/inspection/legacy/navigation/ViewNavigation.h"
#include "engine/inspection/legacy/split/LargeComponent.h"
#include "engine/inspection/legacy/split/SplitChildren.h"
#include "engine/inspection/legacy/views/ViewProcessing.h"
#include "engine/results/ResultsStore.h"
#include "engine/results/legacy/StoreEntries.h"
#include "engine/results/legacy/locations/SplitComponents.h"
#include "engine/results/legacy/module/RecordFields.h"
#include "engine/results/legacy/module/ResultsModule.h"

namespace
{

namespace col = OlderColumn;
using kyv::results::IntOf;
using kyv::results::TextOf;

// Runs the split-component code on small boards built row by row, with hardware and algorithm
// replaced by recorders: the lighting link keeps each switch, the view-move hook each move and the
// registered algorithm the name of each component inspected. The fixture installs them before a
// test acts and takes them out afterwards, because the code under test reaches them through global
// state. A test makes one child current without a view move, runs the inspection or navigation,
// then compares the recorded order with the records left in the results store. Child records
// survive the inspection only if a board record was pending before it.
struct FiducialLights : LightingLink
{
    std::vector<bool> switched; // true on, false off
    std::optional<int> SetFiducialLightingOn() override
    {
        switched.push_back(true);
        return 0;
    }
    std::optional<int> SetFiducialLightingOff() override
    {
        switched.push_back(false);
        return 0;
    }
};

class SplitComponentsTest : public RoadFixture
{
protected:
    void SetUp() override
    {
        RoadFixture::SetUp();
        // c1 and c2 differ only in the LEADS line, so c2's lighting flag comes from there. u9 has
        // no such line and can be fiducial-lit by its letter alone.
        LoadLibrary("DEVICE c1\nSEARCH 100 100\n\n"
                    "DEVICE c2\nSEARCH 100 100\nLEADS 0 0 0 0 0 1\n\n"
                    "DEVICE u9\nSEARCH 100 100\n\n");
        // Each child's presence is its inspection's number; the order of
        // inspection is kept.
        register_component_algorithm(
            "Chip", "c", [this](const AlgEntryCall& call, AlgResults& r) { return Fake(call, r); });
        // The store has to be set first, since the next line reaches it through TheResultsStore().
        SetResultsStore(MakeDevicePtr(new ResultsStore, DeleteDevice<ResultsStore>));
        init_results_store(*TheResultsStore(), 64);
        lightsInstalled_ = install_lighting_link(lights_);
        // Returning the requested view reports the move as done; a refused move is -1. The lambda
        // holds this fixture's pointer, so TearDown must clear it before the fixture goes.
        navigation_view_moves().moveToView = [this](int view, int cmd)
        {
            moves.emplace_back(view, cmd);
            return view;
        };
    }
    void TearDown() override
    {
        navigation_view_moves().moveToView = {};
        lightsInstalled_.Uninstall();
        SetResultsStore({});
        remove_component_algorithm("Chip");
        RoadFixture::TearDown();
    }
    // Gives every inspection different numbers: the first child gets presence 41 and offsets 10,
    // the fourth presence 44 and offsets 40. A stored row therefore tells which inspection filled
    // it.
    int Fake(const AlgEntryCall& call, AlgResults& r)
    {
        // Pushed before the results are filled, so size() below is already this inspection's
        // number, counted from 1.
        inspected.push_back(call.name);
        r[0] = 40 + static_cast<int>(inspected.size());
        r[1] = r[2] = 10 * static_cast<int>(inspected.size());
        // The children past the result rows fail on a bridge count.
        r[kResultBridging] = inspected.size() > kChildResultRows ? 1 : 0;
        return 1;
    }
    // Adds a row and gives it a parent name, which is what makes it a child. A row added by AddRow
    // alone stands under its own name and has no children.
    int Child(int view, const std::string& name, const char* parent, const char* type = "c1")
    {
        const int row = AddRow(view, name.c_str(), type, 0, 0, 100, 100);
        // Copies at most one character less than the field holds, so the last byte stays as AddRow
        // left it.
        std::strncpy(row_table[row].parent_name, parent, sizeof row_table[row].parent_name - 1);
        return row;
    }
    // The pending record of a board being stored: the children stay after
    // the inspection, to be read.
    void PendingRecord() { TheResultsStore()->AddRecord(ResultRecord{}); }
    // Reads by index until WrittenRecord answers false. After PendingRecord() the empty board
    // record is at index 0 and the children follow from index 1.
    std::vector<ResultRecord> Written()
    {
        std::vector<ResultRecord> records;
        ResultRecord r;
        for (int i = 0; TheResultsStore()->WrittenRecord(i, r); ++i)
            records.push_back(r);
        return records;
    }
    // A reference into the live scan context, so each call shows the component as the latest step
    // left it.
    CurrentComponent& Current() { return scan_context().road.component; }

    std::vector<std::string> inspected;
    std::vector<std::pair<int, int>> moves;
    FiducialLights lights_;
    LinkInstallation<LightingLink> lightsInstalled_;
};

TEST_F(SplitComponentsTest, TheSuffixRingWrapsAndANumberTakesPartLikeADirection)
{
    const int v = AddView(0, 0);
    // The ring has 16 points counted clockwise from n at 0, four to a quarter: e is 4, s is 8, w
    // is 12. Leading digits are taken as the index itself, so 12ab gives 12. Index 16 means no
    // direction: unknown, upper-case or overlong letters, or a name without a suffix.
    const struct
    {
        const char* name;
        int index;
    } cases[] = {{"q1_n", 0},   {"q1_nf", 1},  {"q1_e", 4},    {"q1_s", 8},
                 {"q1_w", 12},  {"q1_nw", 15}, {"q1_3", 3},    {"q1_12ab", 12},
                 {"q1_zz", 16}, {"q1_N", 16},  {"q1_nwx", 16}, {"r5", 16}};
    for (const auto& c : cases)
        EXPECT_EQ(suffix_index(Child(v, c.name, "q1")), c.index) << c.name;

    const SecondNameRows ring = {0, 4, 8, 12};
    // The answer is a position in the array, not a ring index: after 4 the next larger index is 8,
    // which stands at position 2.
    EXPECT_EQ(choose_next_child(ring, 4, 4), 2) << "from e the next is s";
    EXPECT_EQ(choose_next_child(ring, 4, 12), 0) << "from w the ring wraps to n";
    EXPECT_EQ(choose_next_child(ring, 4, 0), 1);
    EXPECT_EQ(choose_next_child(SecondNameRows{0, 3, 4}, 3, 0), 1) << "the number 3 comes before e";
    EXPECT_EQ(choose_next_child(SecondNameRows{16, 16}, 2, 4), 0) << "no directional child";
    // A current child without direction (16) still leads to the one that has a direction, 8 at
    // position 1.
    EXPECT_EQ(choose_next_child(SecondNameRows{16, 8}, 2, 16), 1);
}

TEST_F(SplitComponentsTest, SortingTakesTheCurrentViewFirstThenViewByView)
{
    SecondNameRows views = {2, 1, 2, 3, 1, 3};
    SecondNameRows rows = {10, 11, 12, 13, 14, 15};
    EXPECT_EQ(sort_rows_by_view(6, 1, views, rows), 6);
    EXPECT_EQ(std::vector<int>(views.begin(), views.begin() + 6),
              (std::vector<int>{1, 1, 2, 2, 3, 3}));
    // Each row travels with its view: view 1 stood at positions 1 and 4, which held rows 11 and
    // 14. Rows of the same view keep their order.
    EXPECT_EQ(std::vector<int>(rows.begin(), rows.begin() + 6),
              (std::vector<int>{11, 14, 10, 12, 13, 15}));
    SecondNameRows many{}, manyRows{};
    for (int i = 0; i < kMaxSecondNameRows; ++i)
        manyRows[static_cast<std::size_t>(i)] = i;
    // The count of 31 is cut to 30. All the views here are 0, so the current view 5 matches none
    // and nothing moves.
    EXPECT_EQ(sort_rows_by_view(31, 5, many, manyRows), 30);
    EXPECT_EQ(manyRows[29], 29) << "a view other than the current keeps its order";
    EXPECT_EQ(sort_rows_by_view(-2, 0, many, manyRows), 0);
}

TEST_F(SplitComponentsTest, FiducialLightingIsForTypesOfLetterUOrLightingFlagBitZero)
{
    EXPECT_TRUE(needs_fiducial_lighting("u9"));
    EXPECT_TRUE(needs_fiducial_lighting("c2")) << "lighting flag bit 0";
    EXPECT_FALSE(needs_fiducial_lighting("c1"));
    EXPECT_FALSE(needs_fiducial_lighting(""));
}

// The parent q1 has no row of its own; it exists only as the second name of four children, n and e
// in view 0, s and w in view 1.
class TwoViewParent : public SplitComponentsTest
{
protected:
    void SetUp() override
    {
        SplitComponentsTest::SetUp();
        const int v0 = AddView(0, 0);
        // An unrelated component in the first row, so the search for q1's children has something
        // to leave out.
        AddRow(v0, "r5", "c1", 0, 0, 100, 100);
        Child(v0, "q1_n", "q1");
        Child(v0, "q1_e", "q1");
        const int v1 = AddView(40000, 0);
        Child(v1, "q1_s", "q1");
        // The only child with the fiducial-lit type, so a correct run switches the light on once
        // and off once.
        Child(v1, "q1_w", "q1", "c2");
    }
};

TEST_F(TwoViewParent, TheCurrentViewsChildrenComeFirstThenTheOtherViewAfterOneMove)
{
    // Makes the child current without a recorded move, so whatever is in moves afterwards comes
    // from the inspection.
    ASSERT_EQ(goto_device_no_view_move("q1_e"), 1);
    // Has to come before the inspection: with nothing pending the child records are gone when it
    // returns.
    PendingRecord();
    ASSERT_EQ(inspect_current_component(), 1);
    EXPECT_EQ(inspected, (std::vector<std::string>{"q1_n", "q1_e", "q1_s", "q1_w"}));
    EXPECT_EQ(moves, (std::vector<std::pair<int, int>>{{1, -1}}));
    EXPECT_EQ(lights_.switched, (std::vector<bool>{true, false})) << "q1_w's type is fiducial-lit";

    const std::vector<ResultRecord> records = Written();
    ASSERT_EQ(records.size(), 5u);
    // The children use the last 28 rows below the location limit, starting at maxComponents - 28.
    const int firstRow = older_config().maxComponents - kChildResultRows;
    for (int i = 0; i < 4; ++i)
    {
        // Index 0 is the pending board record, hence i + 1.
        const ResultRecord& r = records[static_cast<std::size_t>(i + 1)];
        EXPECT_EQ(IntOf(r, col::Row), firstRow + i);
        EXPECT_EQ(IntOf(r, col::View), i < 2 ? 0 : 1);
        EXPECT_EQ(IntOf(r, col::Presence), 41 + i);
        EXPECT_EQ(TextOf(r, 0), "q1");
    }
    int parent[6] = {};
    // Combines the four stored children again, separately from the inspection, to get the six
    // numbers that the inspection must have left in the current component.
    ASSERT_EQ(
        record_and_get_location_result("q1", "c2", {"q1_n", "q1_e", "q1_s", "q1_w"}, 1, parent), 4);
    EXPECT_EQ((std::vector<int>(Current().results.begin(), Current().results.begin() + 6)),
              (std::vector<int>(parent, parent + 6)))
        << "the parent's result becomes the current component's";
    // 44 is 40 + 4, the presence Fake gave the fourth child, q1_w.
    EXPECT_NE(parent[0], 44) << "not the last child's own presence";
}

TEST_F(TwoViewParent, FromAnotherViewTheFirstChildsViewIsVisitedFirst)
{
    ASSERT_EQ(goto_device_no_view_move("q1_w"), 1);
    ASSERT_EQ(inspect_large_component(0), 1);
    // q1_w in view 1 is current, yet the order starts with the view of the first child found, so
    // two moves are needed.
    EXPECT_EQ(moves, (std::vector<std::pair<int, int>>{{0, -1}, {1, -1}}));
    EXPECT_EQ(inspected, (std::vector<std::string>{"q1_n", "q1_e", "q1_s", "q1_w"}));
    EXPECT_EQ(TheResultsStore()->Written(), 0) << "nothing else pending: the children go";
}

TEST_F(TwoViewParent, NextChildGoesClockwiseAroundTheParent)
{
    ASSERT_EQ(goto_device_no_view_move("q1_e"), 1);
    newgotopartialrow();
    EXPECT_EQ(Current().name, "q1_s");
    // s lies in view 1 and needs a move from view 0.
    EXPECT_EQ(moves, (std::vector<std::pair<int, int>>{{1, -1}}));
    newgotopartialrow();
    EXPECT_EQ(Current().name, "q1_w");
    newgotopartialrow();
    EXPECT_EQ(Current().name, "q1_n") << "the ring wraps";
}

TEST_F(SplitComponentsTest, ChildrenBeyondTheTwentyEightResultRowsAreInspectedAndCountedNotStored)
{
    const int v = AddView(0, 0);
    // One child more than can be found: 1 to 28 are stored, 29 and 30 are inspected without a row,
    // and 31 is never reached.
    for (int i = 1; i <= 31; ++i)
        Child(v, "q2_" + std::to_string(i), "q2");
    ASSERT_EQ(goto_device_no_view_move("q2_1"), 1);
    PendingRecord();
    // Reads the module's running failure count. The test compares a difference, so failures
    // counted earlier do not matter.
    const auto failures = []
    {
        return older_results_module().With([](kyv::results::ResultsModuleState& s)
                                           { return s.verdict.failures; });
    };
    const int before = failures();
    ASSERT_EQ(inspect_large_component(0), 1);
    EXPECT_EQ(inspected.size(), 30u) << "at most 30 children are found";
    EXPECT_EQ(failures() - before, 2) << "the two failed children past the rows still count";
    const std::vector<ResultRecord> records = Written();
    ASSERT_EQ(records.size(), 1u + kChildResultRows);
    EXPECT_EQ(IntOf(records.back(), col::Row), older_config().maxComponents - 1)
        << "the last result row below the location limit";
    std::vector<std::string> stored;
    for (int i = 1; i <= kChildResultRows; ++i)
        stored.push_back("q2_" + std::to_string(i));
    int parent[6] = {};
    ASSERT_EQ(record_and_get_location_result("q2", "c1", stored, 1, parent), kChildResultRows);
    EXPECT_EQ((std::vector<int>(Current().results.begin(), Current().results.begin() + 6)),
              (std::vector<int>(parent, parent + 6)))
        << "the stored children still make the parent's result";
}

TEST_F(SplitComponentsTest, AComponentWithoutChildrenIsRefused)
{
    const int v = AddView(0, 0);
    AddRow(v, "q3_n", "c1", 0, 0, 100, 100); // no second name: its own name
    ASSERT_EQ(goto_device_no_view_move("q3_n"), 1);
    EXPECT_EQ(inspect_large_component(0), -1);
    EXPECT_TRUE(inspected.empty());
    EXPECT_EQ(TheResultsStore()->Written(), 0);
}

TEST_F(SplitComponentsTest, AChildOfAnUnknownTypeStopsTheComponentAndItsChildrenGo)
{
    const int v = AddView(0, 0);
    Child(v, "q4_n", "q4");
    Child(v, "q4_e", "q4", "zz9"); // not in the library
    Child(v, "q4_s", "q4");
    ASSERT_EQ(goto_device_no_view_move("q4_n"), 1);
    EXPECT_EQ(inspect_large_component(0), -1);
    // q4_s has a good type but comes after the unknown one, so it is not inspected.
    EXPECT_EQ(inspected, (std::vector<std::string>{"q4_n"}));
    EXPECT_EQ(scan_context().scan.aborted, 1);
    EXPECT_EQ(TheResultsStore()->Written(), 0) << "the child stored before the stop goes too";
}

TEST_F(SplitComponentsTest, GotoViewWrapsAndPassesOverPanelFiducialViews)
{
    {
        kyv::testing::ConsoleCapture printed;
        EXPECT_EQ(goto_view(0), -1);
        EXPECT_THAT(printed.Lines(),
                    testing::Contains(testing::HasSubstr("CAD Error: No Views in Program !!")));
    }
    AddView(0, 0, 0); // a panel-fiducial view
    AddView(1000, 0);
    AddView(2000, 0, 1);
    scan_context().road.navigationView = 2;
    // With three views, 5 is out of range and becomes 0; that is a panel-fiducial view, so the
    // move goes to 1.
    EXPECT_EQ(goto_view(5), 1) << "beyond the count: view 0, a fiducial view: the next";
    // Passing over takes a single step: from view 2 it lands on 0, which is accepted although it
    // is a panel-fiducial view too.
    EXPECT_EQ(goto_view(-1), 0) << "the last view is a fiducial view: the next, round to 0";
    EXPECT_EQ(moves, (std::vector<std::pair<int, int>>{{1, -1}, {0, -1}}));
    navigation_view_moves().moveToView = [](int, int) { return -1; };
    EXPECT_EQ(goto_view(1), -1) << "a refused move";
}

// The fiducial editor's view to display is the board scan's view move.
TEST_F(SplitComponentsTest, TheRunLinksGotoViewIsTheScansViewMove)
{
    // Declared before the installation, so it is destroyed after it and the installed link does
    // not outlive its object.
    BoardScanRunLink run;
    const LinkInstallation<InspectionRunLink> installed = install_inspection_run_link(run);
    AddView(0, 0);
    AddView(1000, 0);
    EXPECT_EQ(inspection_run_link().GotoView(1), 1);
    EXPECT_EQ(moves, (std::vector<std::pair<int, int>>{{1, -1}}));
}

} // namespace
