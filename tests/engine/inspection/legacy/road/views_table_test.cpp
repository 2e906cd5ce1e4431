// The views table (all views, a rotating percentage, bad-panel views left
// out), the known-bad questions and the merging of small views.

#include "RoadFixture.h"

#include "engine/board/legacy/program/ViewOffsets.h"
#include "engine/inspection/legacy/views/KnownBadPanelViews.h"
#include "engine/inspection/legacy/views/ViewsTable.h"

// Checks which views are chosen for a board and how small views are folded into their neighbours.
// The tests build views and rows in the global tables, set limits or known bad panels in the
// shared scan context, generate the table and read it back by index until it ends. The merging
// tests work on view_table and row_table themselves, where a merge changes the view count, the row
// order and the box offsets together.
class ViewsTable : public RoadFixture
{
protected:
    void AddViews(int n)
    {
        for (int i = 0; i < n; ++i)
        {
            // Ten views in a row share a panel: views 0 to 9 get the prefix 1:, views 10 to 19 get
            // 2:, and so on. The known bad panel test relies on this.
            const int v = AddView(i * 1000, 0);
            AddRow(v, (std::to_string(i / 10 + 1) + ":r" + std::to_string(i)).c_str(), "c1", -10,
                   -10, 10, 10);
        }
    }

    std::vector<int> Listed()
    {
        std::vector<int> views;
        // An index past the end answers -1, which ends the loop.
        for (int i = 0; get_view_from_table(i) >= 0; ++i)
            views.push_back(get_view_from_table(i));
        return views;
    }
};

TEST_F(ViewsTable, FortyViewsAtTheDefaultMaximumAreAllListedInOrder)
{
    AddViews(40);
    generate_view_table(0, c_view);
    const std::vector<int> views = Listed();
    ASSERT_EQ(views.size(), 40u);
    for (int i = 0; i < 40; ++i)
        EXPECT_EQ(views[static_cast<std::size_t>(i)], i);
    EXPECT_EQ(scan_context().road.views.viewPercent, 100);
    EXPECT_EQ(get_view_from_table(40), -1);
    EXPECT_EQ(get_view_from_table(41), -1);
    EXPECT_EQ(get_view_from_table(-1), -1);
}

TEST_F(ViewsTable, AMaximumOfTwentyTakesTwoInTenAndTheNextBoardShiftsByOne)
{
    AddViews(100);
    scan_context().road.views.maximumViews = 20;
    generate_view_table(0, c_view);
    // 20 * 100 / 100 + 3 = 23 %, which comes out as two views in each ten, here those ending in 2
    // and 8.
    EXPECT_EQ(scan_context().road.views.viewPercent, 23);
    std::vector<int> first = Listed();
    ASSERT_EQ(first.size(), 20u);
    EXPECT_EQ(first[0], 2);
    EXPECT_EQ(first[1], 8);
    EXPECT_EQ(first[2], 12);
    // The same board again: the rotation carries over from the call before, so the picks move from
    // 2 and 8 to 1 and 7.
    generate_view_table(0, c_view);
    std::vector<int> second = Listed();
    ASSERT_EQ(second.size(), 20u);
    EXPECT_EQ(second[0], 1);
    EXPECT_EQ(second[1], 7);
}

TEST_F(ViewsTable, ViewsWithPartsOfSplitComponentsAreAlwaysTaken)
{
    AddViews(30);
    AddRow(AddView(30000, 0), "4:u1_a", "c1", -10, -10, 10, 10);
    scan_context().road.views.maximumViews = 10; // 10 * 100 / 31 + 3 = 35 %
    generate_view_table(0, c_view);
    const std::vector<int> views = Listed();
    // The list is in ascending order, so the split component's view, the last one added, must
    // stand at the back.
    EXPECT_EQ(views.back(), 30);
}

TEST_F(ViewsTable, ViewsLyingOnlyOnKnownBadPanelsAreLeftOut)
{
    AddViews(30);                           // panels 1, 2, 3 of ten views each
    const int empty = AddView(50000, 0, 2); // no rows, a panel: counts one row
    set_known_bad_panel(2, 1);
    EXPECT_EQ(view_has_all_bad_panels(empty), 1);
    generate_view_table_based_on_known_bad_panels(c_view);
    const std::vector<int> views = Listed();
    // Of 31 views, the ten of panel 2 and the empty one drop out, so view 9 is followed directly
    // by view 20.
    ASSERT_EQ(views.size(), 20u);
    EXPECT_EQ(views[9], 9);
    EXPECT_EQ(views[10], 20);
}

TEST_F(ViewsTable, KnownBadPanelAnswersFollowTheSettings)
{
    set_known_bad_panel(3, 1);
    scan_context().panels.maxBadPanels = 1;
    older_config().autoBadPanel = 1;
    EXPECT_EQ(component_is_in_a_bad_panel("3:r1"), 0); // at most one panel: never
    scan_context().panels.maxBadPanels = 4;
    EXPECT_EQ(component_is_in_a_bad_panel("3:r1"), 1);
    EXPECT_EQ(component_is_in_a_bad_panel("2:r1"), 0);
    char text[16];
    // The text has one character per panel number from 0 up to maxBadPanels, so a maximum of 4
    // gives five, with the X at index 3. The return value is its length, or -1 when the feature is
    // off or the maximum is 1.
    EXPECT_EQ(known_bad_panels_text(text, sizeof text), 5);
    EXPECT_STREQ(text, "---X-");
    older_config().autoBadPanel = 0;
    EXPECT_EQ(known_bad_panels_text(text, sizeof text), -1);
    set_known_bad_panel(kKnownBadEntries, 1); // outside the table: refused

    // Two panels are enough for both; the text stops one short of its room.
    older_config().autoBadPanel = 1;
    set_known_bad_panel(2, 1);
    scan_context().panels.maxBadPanels = 2;
    EXPECT_EQ(component_is_in_a_bad_panel("2:r1"), 1);
    // Panel 3 is still marked bad but lies beyond the maximum of 2, so just the indexes 0 to 2 are
    // written.
    EXPECT_EQ(known_bad_panels_text(text, sizeof text), 3);
    EXPECT_STREQ(text, "--X");
    scan_context().panels.maxBadPanels = 1;
    EXPECT_EQ(known_bad_panels_text(text, sizeof text), -1);
    scan_context().panels.maxBadPanels = 40;
    char room[4];
    // Four bytes hold three characters and the terminating null, although 40 panels would need far
    // more.
    EXPECT_EQ(known_bad_panels_text(room, sizeof room), 3);
    EXPECT_STREQ(room, "--X");
}

TEST_F(ViewsTable, CriticalTypesTakeTheFirstWordAfterTheSecondCharacter)
{
    // The extra blank before r0603 is skipped and the word after it is ignored. The x line and the
    // bare t add no entry, which is why c0 comes second.
    std::string text = "t  r0603 first\nx ignored\nt\n";
    for (int i = 0; i < 25; ++i)
        text += "t c" + std::to_string(i) + "\n";
    Write("data/CriticalTypes.txt", text);
    EXPECT_EQ(load_critical_types(), 0);
    ASSERT_EQ(critical_types().size(), static_cast<std::size_t>(kMaxCriticalTypes));
    EXPECT_EQ(critical_types()[0], "r0603");
    EXPECT_EQ(critical_types()[1], "c0");
}

class ViewMerging : public ViewsTable
{
protected:
    void SetUp() override
    {
        ViewsTable::SetUp();
        view_size[0] = 10000;
        view_size[1] = 10000;
        kyv::cad::reset_view_offsets(); // margins 500 x 450
    }
    void TearDown() override
    {
        // The view size is global, so it goes back to zero for the tests that follow.
        view_size[0] = view_size[1] = 0;
        ViewsTable::TearDown();
    }
    // Five rows spanning x offsets -3000 to 1100, which leaves room inside a view 10000 wide for a
    // neighbour's row.
    void AddBigView(int x)
    {
        const int v = AddView(x, 0);
        for (int i = 0; i < 5; ++i)
            AddRow(v, ("1:b" + std::to_string(i)).c_str(), "c1", -3000 + 1000 * i, -100,
                   -2900 + 1000 * i, 100);
    }
};

TEST_F(ViewMerging, AOneRowViewThatFitsANeighbourIsEmptiedAndDeleted)
{
    AddBigView(0);
    AddRow(AddView(1000, 200), "1:s1", "c1", -100, -100, 100, 100);
    EXPECT_EQ(merge_small_views(0, 0), 1);
    ASSERT_EQ(c_view, 1);
    EXPECT_EQ(view_table[0].row_count, 6);
    // The merged row is placed ahead of the five that were there.
    const RowRecord& moved = row_table[view_table[0].first_row];
    EXPECT_STREQ(moved.name, "1:s1");
    // Its board place stays: x offsets + 1000, y offsets + (0 - 200).
    EXPECT_EQ(moved.box[0], 900);
    EXPECT_EQ(moved.box[2], 1100);
    // The y offsets run against the board's y axis: view y less offset is the board place. The
    // edge at 200 - (-100) = 300 is still 0 - (-300) = 300 after the move.
    EXPECT_EQ(moved.box[1], -300);
    EXPECT_EQ(moved.box[3], -100);
}

TEST_F(ViewMerging, TwoNeighbouringSmallViewsAreBothEmptied)
{
    AddRow(AddView(1000, 0), "1:s1", "c1", -100, -100, 100, 100);
    AddRow(AddView(1500, 0), "1:s2", "c1", -100, -100, 100, 100);
    AddBigView(0);
    merge_small_views(0, 0);
    // The big view was added last, as view 2, and moves down to index 0 once both small views are
    // deleted. Its first row must follow, to 0.
    ASSERT_EQ(c_view, 1);
    EXPECT_EQ(view_table[0].row_count, 7);
    EXPECT_EQ(view_table[0].first_row, 0);
}

TEST_F(ViewMerging, ARowOfASplitComponentNeverMoves)
{
    AddRow(AddView(1000, 0), "1:u1_a", "c1", -100, -100, 100, 100);
    AddBigView(0);
    merge_small_views(0, 0);
    // The big view's rows may move into the small view; the split row stays.
    ASSERT_GE(c_view, 1);
    // The x of 1000 shows that view 0 is still the split component's own view.
    EXPECT_EQ(view_table[0].x, 1000);
    // Searched by name, because rows merged in may have changed its position within the view.
    bool found = false;
    for (int r = view_table[0].first_row; r < view_table[0].first_row + view_table[0].row_count;
         ++r)
        found = found || std::string(row_table[r].name) == "1:u1_a";
    EXPECT_TRUE(found);
}

TEST_F(ViewMerging, RecentringPutsTheViewOnItsRows)
{
    const int v = AddView(0, 0);
    AddRow(v, "1:r1", "c1", 100, 200, 300, 400);
    merge_small_views(0, 1);
    // The box centre is at offsets (200, 300), so the view moves by +200 in x and -300 in y. The
    // offsets shrink by the same amounts: 100 - 200 = -100 and 400 - 300 = 100.
    EXPECT_EQ(view_table[0].x, 200);
    EXPECT_EQ(view_table[0].y, -300);
    EXPECT_EQ(row_table[0].box[0], -100);
    EXPECT_EQ(row_table[0].box[3], 100);
}
