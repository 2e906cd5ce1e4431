// The controls' item models under Qt's model tester, filled, changed and
// cleared as the windows do: every change must keep the model's contract
// (announced rows, moves and resets matching what the model then holds,
// valid parents and indexes), or a view that follows the signals shows
// stale or missing rows.

#include "gui/runtime/controls/grid/FlexGridModel.h"
#include "gui/runtime/controls/listview/ListModel.h"
#include "gui/runtime/controls/propertylist/PropertyListModel.h"
#include "gui/runtime/controls/tree/TreeModel.h"

#include "tests/gui/support/ModelTesterWatch.h"

#include <gtest/gtest.h>

using gui::FlexGridModel;
using gui::ListModel;
using gui::PropertyListModel;
using gui::RowKind;
using gui::TreeModel;
using gui::TreeNode;

namespace
{

using Watch = ModelTesterWatch;

// Takes four item models through long chains of edits, with a watcher attached before the first
// change so that each signal is checked from the start. The steps of a test build on one another,
// so the counts and positions expected later follow from the earlier adds, sorts and removals.
// Those expectations check what the model holds, and the collected complaints, read last, tell
// whether its signals agreed. The tree, the list and the property list are also filled again after
// Clear, which shows that no stale state is left behind.
TEST(ItemModelContract, TreeKeepsItWhileNodesAreAddedSortedRenamedRemovedAndCleared)
{
    TreeModel tree;
    Watch watch(tree);
    TreeNode& boards = tree.Add(nullptr, "boards", "Boards");
    TreeNode& parts = tree.Add(nullptr, "parts", "Parts");
    tree.SetSorted(parts, true);
    // The key is the name with "p" in front, so a node is still found by "pa7" after its text has
    // changed.
    for (const char* name : {"R12", "c3", "U1", "a7"})
        tree.Add(&parts, QString("p") + name, name);
    TreeNode& board = tree.Add(&boards, "b1", "Board 1");
    tree.Add(&board, "b1v", "View");
    // Sorted without regard to case the children are a7, c3, R12, U1. The new text takes the first
    // one to the end, giving c3, R12, U1, Z9, and this must be announced as a move as well as a
    // change of text.
    tree.SetText(*tree.Find("pa7"), "Z9"); // moves within the sorted children
    tree.SetImage(board, 2, 3);
    tree.SetCheckboxes(true);
    tree.SetChecked(board, true);
    // A view reports a tick made by the user through setData, so this path is checked beside the
    // direct SetChecked.
    tree.setData(tree.IndexOf(*tree.Find("pU1")), Qt::Checked, Qt::CheckStateRole);
    ASSERT_EQ(parts.Children(), 4);
    EXPECT_EQ(parts.Child(0)->Text(), "c3");
    EXPECT_EQ(parts.Child(3)->Text(), "Z9");
    tree.Remove(board); // with its child
    // Eight nodes were added; the board and its "View" are gone, which leaves the two roots and
    // four parts.
    EXPECT_EQ(tree.Count(), 6);
    tree.Remove(1); // "boards", now childless
    // Without a parent rowCount counts top-level nodes only, so "parts" gives 1 in spite of its
    // four children.
    EXPECT_EQ(tree.rowCount(), 1);
    tree.Clear();
    EXPECT_EQ(tree.rowCount(), 0);
    tree.Add(nullptr, "again", "Again");
    EXPECT_TRUE(Watch::Complaints().empty()) << Watch::Report();
}

TEST(ItemModelContract, ListKeepsItWhileRowsAreAddedSortedChangedRemovedAndCleared)
{
    ListModel list;
    Watch watch(list);
    for (const char* header : {"Name", "Value", "Unit"})
        list.AddColumn(header);
    for (const char* name : {"Height", "area", "Volume", "Offset X"})
    {
        gui::ListItem& item = list.Add(QString("k") + name, name);
        // Index counts from 1 and the list is not sorted yet, so the values are 10, 20, 30 and 40
        // in the order of adding.
        list.SetSubItem(item, 1, QString::number(item.Index() * 10));
        // There are columns 0 to 2 only. The text may be stored, but a change signal for column 4
        // would name an index that does not exist.
        list.SetSubItem(item, 4, "beyond the columns");
    }
    list.SetSorted(true);
    list.SetSortKey(1);
    list.SetSortOrder(1);
    // Sorts by the number in sub-item 1, in place of the descending text sort set just before;
    // Height with 10 must come first.
    list.SortBy([](const gui::ListItem& item) { return item.SubItem(1).toDouble(); }, false);
    EXPECT_EQ(list.Item(1).Text(), "Height");
    list.SetText(list.Item("kVolume"), "Aa volume");
    list.SetCheckboxes(true);
    list.SetChecked(list.Item(2), true);
    list.setData(list.index(0, 0), Qt::Checked, Qt::CheckStateRole);
    list.Remove(2);
    EXPECT_EQ(list.rowCount(), 3);
    // The columns go while three rows are still there, the less usual order of emptying a list.
    list.ClearColumns();
    list.Clear();
    EXPECT_EQ(list.rowCount(), 0);
    list.Add("after", "After");
    EXPECT_TRUE(Watch::Complaints().empty()) << Watch::Report();
}

TEST(ItemModelContract, GridKeepsItWhileShapedFilledSortedAndCleared)
{
    FlexGridModel grid;
    Watch watch(grid);
    grid.SetFormatString("<Location|^Height|>Area");
    grid.SetFixedRows(1);
    for (const char* row : {"R1\t12\t3", "C2\t7\t9", "U3\tnone\t1"})
        grid.AddItem(row);
    // The format string leaves the heading and one blank row, and the three rows follow those.
    // Inserting at 1 pushes the blank row to 2, where the next line gives it the 40.
    grid.AddItem("first\t1\t1", 1);
    grid.SetTextMatrix(2, 1, "40");
    grid.SetCellBackColour(2, 1, 0xFF);
    // Column 1 holds 1, 40, 12, 7 and "none" in rows 1 to 5, so the sorted rows are first, C2, R1,
    // the default row and U3.
    grid.Sort(1, true);
    // Numbers first by value (the default row's 40 among them), then texts.
    EXPECT_EQ(grid.TextMatrix(1, 0), "first");
    EXPECT_EQ(grid.TextMatrix(2, 0), "C2");
    EXPECT_EQ(grid.TextMatrix(4, 1), "40");
    EXPECT_EQ(grid.TextMatrix(5, 0), "U3");
    grid.RemoveItem(2);
    // Shrinks and grows rows and columns in turn, as each direction needs its own announcement.
    grid.SetRows(2);
    grid.SetCols(5);
    grid.SetRows(6);
    grid.Clear();
    // The fixed row is given up before the count falls to zero, so the grid is never asked to keep
    // a heading without rows.
    grid.SetFixedRows(0);
    grid.SetRows(0);
    EXPECT_EQ(grid.rowCount(), 0);
    EXPECT_TRUE(Watch::Complaints().empty()) << Watch::Report();
}

TEST(ItemModelContract, PropertyListKeepsItWhileRowsAreGroupedMovedChangedAndCleared)
{
    PropertyListModel properties;
    Watch watch(properties);
    gui::PropertyRow& limits = properties.Add("limits", "Limits", RowKind::Heading);
    gui::PropertyRow& lights = properties.Add("lights", "Lights", RowKind::Heading);
    gui::PropertyRow& height = properties.Add("height", "Height", RowKind::FreeEntry);
    gui::PropertyRow& mode = properties.Add("mode", "Mode", RowKind::DropDown);
    properties.AddChoice(mode, "Fast");
    properties.AddChoice(mode, "Fine");
    properties.Add("note", "Note", RowKind::ReadOnlyText);
    // Height moves from position 3 to 2, directly below Limits, and pushes Lights down to 3.
    properties.PutUnder(height, limits);
    // Mode already stands right below Lights, so there is nothing to move. Qt's beginMoveRows
    // refuses a move onto the row's own place, which makes this a case of its own.
    properties.PutUnder(mode, lights);
    EXPECT_EQ(height.Position(), 2);
    EXPECT_EQ(properties.HeadingOf(mode), &lights);
    // Position 1 lies above the first heading, so the note ends up with no heading over it.
    properties.Move(properties.Item("note"), 1);
    properties.StoreValue(height, 0.125);
    properties.SetCaption(mode, "Scan mode");
    properties.SetTextColour(height, 0xFF0000u);
    properties.SetOpened(limits, true);
    properties.SetOpened(limits, false);
    properties.Clear();
    EXPECT_EQ(properties.rowCount(), 0);
    properties.Add("again", "Again", RowKind::FreeEntry);
    EXPECT_TRUE(Watch::Complaints().empty()) << Watch::Report();
}

} // namespace
