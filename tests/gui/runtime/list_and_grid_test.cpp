// The list view (keyed rows, sub-items, finding, sorting by text and by a
// number or date per row, its two views) and the flex grid model (heading
// row, cell texts and colours, rows from tab-separated text, sorting).

#include "GuiTest.h"

#include "gui/runtime/controls/grid/FlexGridModel.h"
#include "gui/runtime/controls/listview/ListViewControl.h"
#include "gui/runtime/errors/RuntimeError.h"
#include "gui/runtime/files/FileDates.h"
#include "gui/runtime/text/Conversions.h"

#include <QAbstractItemView>
#include <QTest>

using namespace gui;
using guitest::GuiTest;

namespace
{

// Fills a small file list and some flex grids and checks in which order their rows stand after
// sorting, inserting and removing. The list rows come from Fill, are ordered by the number that
// SizeOf or DateOf gives for a row, and are read back in their current order by Names. Each test
// has its own list control, whose model is reached through ListItems. The grid tests work on the
// model alone, without a view.
class ListAndGrid : public GuiTest
{
protected:
    // Rows of the file list: name, size, date.
    void Fill(const std::vector<std::array<const char*, 3>>& rows)
    {
        ListModel& items = list.ListItems();
        int counter = 0;
        for (const auto& [name, size, date] : rows)
        {
            // Keys follow the order of filling (Row0, Row1, ...), so a test can still name a row
            // after sorting has moved it.
            ListItem& item = items.Add("Row" + QString::number(counter++), name);
            items.SetSubItem(item, 1, size);
            items.SetSubItem(item, 2, date);
        }
    }

    QStringList Names() const
    {
        QStringList names;
        // Rows count from 1, in the list's current order.
        for (int i = 1; i <= list.ListItems().Count(); ++i)
            names << list.ListItems().Item(i).Text();
        return names;
    }

    ListViewControl list{"theListView"};
};

double SizeOf(const ListItem& item)
{
    return Val(item.SubItem(1));
}

// A text that is no date counts as 0, so such rows sort before real dates when ascending.
double DateOf(const ListItem& item)
{
    return ParseDateText(item.SubItem(2)).value_or(0);
}

TEST_F(ListAndGrid, RowsByKeyAndIndexAndFoundByTheirText)
{
    Fill({{"board1", "10", ""}, {"Board2", "20", ""}});
    ListModel& items = list.ListItems();
    // A key may be used once only. The refused row must leave nothing behind, as the lookups below
    // still find Row1 at index 2.
    EXPECT_THROW(items.Add("Row0", "again"), RuntimeError);
    EXPECT_EQ(items.Item("Row1").Text(), "Board2");
    EXPECT_EQ(items.Item(2).Key(), "Row1");
    EXPECT_EQ(items.FindItem("BOARD1"), &items.Item(1));
    // The whole text has to match, though not its case; the beginning "board" finds nothing.
    EXPECT_EQ(items.FindItem("board"), nullptr);
    EXPECT_NE(items.Item(1).AppValue(), items.Item(2).AppValue());
    items.Remove(1);
    // The row behind the removed one moves up to index 1 and keeps its key.
    EXPECT_EQ(items.Item(1).Key(), "Row1");
    EXPECT_EQ(items.Item(1).Index(), 1);
}

TEST_F(ListAndGrid, SortedByANumberAndByADate)
{
    // Text order would fail here: "1000" stands before "99", and "05-Mar-2024" before
    // "17-Dec-2023". Rows b and c share a day, so the time of day has to decide between them.
    Fill({{"b", "1000", "05-Mar-2024 14:07"},
          {"a", "99", "17-Dec-2023 09:00"},
          {"empty", "", ""},
          {"c", "250", "05-Mar-2024 08:30"}});
    ListModel& items = list.ListItems();
    items.SortBy(SizeOf, false);
    EXPECT_EQ(Names(), (QStringList{"empty", "a", "c", "b"}));
    items.SortBy(SizeOf, true);
    EXPECT_EQ(Names(), (QStringList{"b", "c", "a", "empty"}));
    // The sort before left the opposite order, so the rows really have to move for this to hold.
    items.SortBy(DateOf, false);
    EXPECT_EQ(Names(), (QStringList{"empty", "a", "c", "b"}));
    items.SortBy(DateOf, true);
    EXPECT_EQ(Names(), (QStringList{"b", "c", "a", "empty"}));
    EXPECT_EQ(items.Item("Row0").Index(), 1);
}

TEST_F(ListAndGrid, SortedByTextKeepsNewRowsInPlace)
{
    Fill({{"b", "", ""}, {"C", "", ""}, {"a", "", ""}});
    ListModel& items = list.ListItems();
    items.SetSortKey(0);
    // Order 1 is descending, and key 0 is the row's own text rather than a sub-item.
    items.SetSortOrder(1);
    items.SetSorted(true);
    EXPECT_EQ(Names(), (QStringList{"C", "b", "a"}));
    // The new row goes to its sorted place at once: without regard to case B2 comes after b, so in
    // descending order it stands between C and b. A row may also go without a key.
    items.Add({}, "B2");
    EXPECT_EQ(Names(), (QStringList{"C", "B2", "b", "a"}));
}

TEST_F(ListAndGrid, TheSelectionIsOneForBothViews)
{
    Fill({{"one", "1", ""}, {"two", "2", ""}});
    list.resize(300, 200);
    list.show();
    list.SetView(ListViewControl::View::Report);
    ListItem& two = list.ListItems().Item(2);
    list.SetSelectedItem(&two);
    list.EnsureVisible(two);
    list.SetView(ListViewControl::View::Icon);
    EXPECT_EQ(list.SelectedItem(), &two);
    // A press on a row selects it and raises ItemClick with its button.
    std::vector<int> buttons;
    list.OnItemClick([&](ListItem&, int button) { buttons.push_back(button); });
    // The place is asked of the view shown now, since a row lies elsewhere in the icon view than
    // in the report. visualRect gives viewport coordinates, so the click goes to the viewport.
    const QRect first =
        list.ShownView()->visualRect(list.ListItems().IndexOf(list.ListItems().Item(1)));
    QTest::mouseClick(list.ShownView()->viewport(), Qt::LeftButton, {}, first.center());
    EXPECT_EQ(buttons, std::vector<int>{1});
    EXPECT_EQ(list.SelectedItem(), &list.ListItems().Item(1));
}

TEST_F(ListAndGrid, GridHeadingCellsColoursAndSort)
{
    FlexGridModel grid;
    grid.SetFormatString("^Dev Type|^Miss|^Off");
    EXPECT_EQ(grid.Cols(), 3);
    // The format string fills the heading row and leaves one blank row below it.
    EXPECT_EQ(grid.Rows(), 2);
    EXPECT_EQ(grid.TextMatrix(0, 1), "Miss");
    EXPECT_EQ(grid.ColAlignment(1), FlexGridModel::Alignment::Centre);
    // Cuts the grid back to its heading, so that the added rows start at 1.
    grid.SetRows(1);
    grid.AddItem("r0603\tx\t");
    // Four fields for three columns: the surplus one must not disturb the "x" in column 2.
    grid.AddItem("c0402\t\tx\textra");
    grid.AddItem("10\t\t");
    grid.AddItem("9\t\t");
    EXPECT_EQ(grid.TextMatrix(2, 2), "x");
    // Row 1 is r0603 now. It sorts last, so its colour is looked for in row 4 afterwards.
    grid.SetCellBackColour(1, 0, 0xF0FFFF);
    EXPECT_EQ(grid.CellBackColour(1, 0), 0xF0FFFFu);
    EXPECT_EQ(grid.CellBackColour(2, 0), std::nullopt);
    // Numbers before texts, numbers by value; the heading stays.
    grid.Sort(0, true);
    QStringList column;
    for (int row = 0; row < grid.Rows(); ++row)
        column << grid.TextMatrix(row, 0);
    EXPECT_EQ(column, (QStringList{"Dev Type", "9", "10", "c0402", "r0603"}));
    EXPECT_EQ(grid.CellBackColour(4, 0), 0xF0FFFFu); // colours move with their row
    // With the heading there are rows 0 to 4, so 5 is the first one out of range.
    EXPECT_THROW(grid.TextMatrix(5, 0), RuntimeError);
    grid.RemoveItem(1);
    EXPECT_EQ(grid.TextMatrix(1, 0), "10");
}

// The sort order on mixed keys: numbers by value before texts, texts without
// regard to case, empty cells as text, equal keys in their former order both
// ways; the second column tells the rows apart.
TEST_F(ListAndGrid, GridSortOrderOnMixedKeys)
{
    // "1D1" is read as 1 times 10 to the power 1 and ties with both "10" keys, and " 3 " counts as
    // 3 despite its blanks. "&H10" is not taken as a number and sorts with the texts.
    const QStringList keys{"b", "10", "", "&H10", "A", "2.5", "a", " 3 ", "10", "1D1", "", "B"};
    struct Case
    {
        bool ascending;
        QStringList order;
    };
    const Case cases[] = {
        {true, {"2.5", " 3 ", "10", "10", "1D1", "&H10", "", "", "A", "a", "b", "B"}},
        {false, {"b", "B", "A", "a", "", "", "&H10", "10", "10", "1D1", " 3 ", "2.5"}},
    };
    // Each tag is a key and its place in keys. The three tens appear as 1, 8, 9, so equal keys
    // have kept their order. The descending case expects the same order among equals, so simply
    // reversing the ascending result would be wrong.
    const QStringList tags{"2.5:5", " 3 :7", "10:1", "10:8", "1D1:9", "&H10:3",
                           ":2",    ":10",   "A:4",  "a:6",  "b:0",   "B:11"};
    for (const Case& c : cases)
    {
        // A fresh grid for each direction; sorting the same one twice would change the former
        // order that equal keys have to keep.
        FlexGridModel grid;
        grid.SetFormatString("Key|Was");
        grid.SetRows(1);
        for (int i = 0; i < keys.size(); ++i)
            grid.AddItem(keys[i] + u'\t' + QString::number(i));
        // Row 5 is the key at index 4, "A", because the heading takes row 0. After sorting only
        // the row tagged "4" may carry the colour.
        grid.SetCellBackColour(5, 1, 0x00FF00);
        grid.Sort(0, c.ascending);
        QStringList order;
        QStringList rows;
        for (int row = 1; row < grid.Rows(); ++row)
        {
            order << grid.TextMatrix(row, 0);
            rows << grid.TextMatrix(row, 0) + u':' + grid.TextMatrix(row, 1);
        }
        EXPECT_EQ(order, c.order) << c.ascending;
        EXPECT_EQ(grid.TextMatrix(0, 0), "Key");
        for (int row = 1; row < grid.Rows(); ++row)
            EXPECT_EQ(grid.CellBackColour(row, 1).has_value(), grid.TextMatrix(row, 1) == "4")
                << row;
        if (c.ascending)
        {
            EXPECT_EQ(rows, tags);
        }
    }
}

} // namespace
