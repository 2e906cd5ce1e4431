// The list-view, file-list and tree-view helpers: a cad folder with sizes
// from truncate (a 5 GB sparse file among them) and dates from touch -d,
// listed, selected and sorted; and the tree insertions.

#include "GuiTest.h"

#include "gui/dialogs/lists/DriveScan.h"
#include "gui/dialogs/lists/ListViewMod.h"
#include "gui/dialogs/lists/TreeViewMod.h"
#include "gui/runtime/controls/listview/ListViewControl.h"
#include "gui/runtime/controls/tree/TreeModel.h"
#include "gui/runtime/errors/RuntimeError.h"
#include "gui/runtime/files/FileDates.h"

#include <QProcess>

#include <filesystem>
#include <fstream>

using namespace gui;
using guitest::GuiTest;
using guitest::Out;

namespace
{

class Lists : public GuiTest
{
protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        TakeEngine();
        cad = OnDriveC("zqx/cad");
        // Makes the cad folder as well as a subfolder whose name matches the *.plx pattern, so the
        // listing meets a folder among the files.
        std::filesystem::create_directories(cad / "x.plx");
        Make("A1.plx", "5G", "2024-03-05 14:07");
        Make("B 2.plx", "10", "2024-01-01 00:00");
        Make("C3.txt", "10", "2024-01-01 00:00");
        Make("D4.plx", "300", "2023-12-24 08:30");
        Make("E5.plx", "1K", "2025-06-01 12:00");
        Run("touch", {"-d", "2024-07-01 10:00", QString::fromStdString((cad / "x.plx").string())});
        list.SetView(ListViewControl::View::Report);
        for (const char* header : {"File Name", "Size", "Date"})
            list.ListItems().AddColumn(QString::fromLatin1(header));
    }
    static void Run(const char* program, const QStringList& arguments)
    {
        // A failed assertion leaves only this function, not the one that called it.
        ASSERT_EQ(QProcess::execute(QString::fromLatin1(program), arguments), 0) << program;
    }
    void Make(const char* name, const char* size, const char* date)
    {
        const QString path = QString::fromStdString((cad / name).string());
        // The size comes first, because changing it also changes the file's date, which touch then
        // sets. A file enlarged this way takes up almost no disk space.
        Run("truncate", {"-s", QString::fromLatin1(size), path});
        Run("touch", {"-d", QString::fromLatin1(date), path});
    }
    QStringList Rows() const
    {
        QStringList texts;
        // Rows are counted from 1.
        for (int i = 1; i <= list.ListItems().Count(); ++i)
            texts.append(list.ListItems().Item(i).Text());
        return texts;
    }
    void List(const QString& pattern)
    {
        // The last argument is the icon number given to the rows, read back below as 2.
        DriveScan::SearchFileSpec(list, QStringLiteral("c:\\zqx\\cad"), pattern, 2);
    }

    std::filesystem::path cad;
    ListViewControl list{"theListView"};
};

TEST_F(Lists, TheCadFolderListedAndTheLoadedProgramSelected)
{
    // The engine names the loaded program; its row is the one that should be selected after the
    // listing.
    engine.Returns("IBoard::GetBoardTemplate", {Out("boardTemplate", "D4")});
    List(QStringLiteral("*.plx"));
    // Files and folders alike; a name with a space is passed over.
    EXPECT_EQ(Rows(), (QStringList{"A1", "D4", "E5", "x"}));
    // Row keys count from 0 in listing order, and the skipped "B 2" uses no number: A1 is Row0, D4
    // Row1, E5 Row2 and x Row3. The reference is used only until the next listing replaces the
    // rows.
    const ListItem& big = list.ListItems().Item(QStringLiteral("Row0"));
    EXPECT_EQ(big.Text(), QStringLiteral("A1"));
    // 5 times 1024 cubed, more than 32 bits can hold.
    EXPECT_EQ(big.SubItem(1), QStringLiteral("5368709120"));
    EXPECT_TRUE(big.SubItem(2).startsWith(QStringLiteral("05-Mar-2024 ")))
        << big.SubItem(2).toStdString();
    EXPECT_EQ(big.Icon(), 2);
    ASSERT_NE(list.SelectedItem(), nullptr);
    EXPECT_EQ(list.SelectedItem()->Text(), QStringLiteral("D4"));

    // Another pattern, or the same in capitals: listed, nothing selected.
    List(QStringLiteral("*.PLX"));
    EXPECT_EQ(Rows().size(), 4);
    EXPECT_EQ(list.SelectedItem(), nullptr);
    List(QStringLiteral("*.txt"));
    EXPECT_EQ(Rows(), QStringList{"C3"});
    // Three listings but one question: the engine is asked only for the exact lower-case pattern.
    EXPECT_EQ(engine.CountOf("IBoard::GetBoardTemplate"), 1);

    // The search ignores capitals and outer blanks.
    DriveScan::SelectListItemByText(list, QStringLiteral("  c3 "));
    ASSERT_NE(list.SelectedItem(), nullptr);
    EXPECT_EQ(list.SelectedItem()->Text(), QStringLiteral("C3"));
}

TEST_F(Lists, SortingByNumberAndByDateBothWays)
{
    engine.Returns("IBoard::GetBoardTemplate", {Out("boardTemplate", "none")});
    List(QStringLiteral("*.plx"));
    // x is a folder: size 0.
    EXPECT_EQ(ListViewMod::LVSortC(list, 1, ListViewMod::kSortByNumber, 0), 0);
    // The sizes are 0, 300, 1024 and 5368709120. Compared as text, 1024 would come before 300.
    EXPECT_EQ(Rows(), (QStringList{"x", "D4", "E5", "A1"}));
    ListViewMod::LVSortC(list, 1, ListViewMod::kSortByNumber, 1);
    EXPECT_EQ(Rows(), (QStringList{"A1", "E5", "D4", "x"}));
    ListViewMod::LVSortC(list, 2, ListViewMod::kSortByDate, 0);
    EXPECT_EQ(Rows(), (QStringList{"D4", "A1", "x", "E5"}));
    ListViewMod::LVSortC(list, 2, ListViewMod::kSortByDate, 1);
    EXPECT_EQ(Rows(), (QStringList{"E5", "x", "A1", "D4"}));
    // A sort by number or date arranges the rows once and leaves the list's own sorting off,
    // though key and order are still recorded.
    EXPECT_FALSE(list.ListItems().Sorted());
    EXPECT_EQ(list.ListItems().SortKey(), 2);
    EXPECT_EQ(list.ListItems().SortOrder(), 1);
    // The comparison lives only while a sort runs.
    EXPECT_THROW(ListViewMod::LVCompare(1, 2, 0), RuntimeError);

    // An empty cell sorts as 0, before every date; a date that does not read
    // takes the last date read.
    ListModel& rows = list.ListItems();
    // Row3 is the folder x, which now has no date; Row1 is D4, whose date no longer reads.
    rows.SetSubItem(rows.Item(QStringLiteral("Row3")), 2, QString());
    rows.SetSubItem(rows.Item(QStringLiteral("Row1")), 2, QStringLiteral("not a date"));
    ListViewMod::LVSortC(list, 2, ListViewMod::kSortByDate, 0);
    EXPECT_EQ(Rows().first(), QStringLiteral("x"));
    // Text sorts are the list's own; other kinds leave the rows.
    const QStringList before = Rows();
    // 2 is neither text, number nor date, so no row moves.
    ListViewMod::LVSortC(list, 0, 2, 0);
    EXPECT_EQ(Rows(), before);
    ListViewMod::LVSortC(list, 0, ListViewMod::kSortByText, 1);
    EXPECT_TRUE(rows.Sorted());
    EXPECT_EQ(Rows(), (QStringList{"x", "E5", "D4", "A1"}));
}

TEST_F(Lists, StylesWidthsFoldersAndDates)
{
    // The returned value is not a sign of success: this call gives false, yet bit 32 is set, as
    // the sum 36 = 32 + 4 shows.
    EXPECT_FALSE(ListViewMod::LVSetStyleEx(list, 32, true));
    EXPECT_TRUE(ListViewMod::LVSetStyleEx(list, 4, false)); // toggled on
    EXPECT_EQ(list.ExtendedStyle(), 36);
    // False as the last argument toggles the bit, so 32, already on, goes off and only 4 is left.
    ListViewMod::LVSetStyleEx(list, 32, false);
    EXPECT_EQ(list.ExtendedStyle(), 4);

    // Columns count from 1 here, unlike in LVSortC, so with three columns both 0 and 4 are out of
    // range.
    ListViewMod::LVSetColWidth(list, 2, 77);
    EXPECT_EQ(list.ColumnWidth(2), 77);
    for (int column : {0, 4})
        ListViewMod::LVSetColWidth(list, column, 55); // nothing, no error
    list.SetView(ListViewControl::View::List);
    // Outside the report view the width is ignored, so 77 is still there after switching back.
    ListViewMod::LVSetColWidth(list, 2, 99);
    list.SetView(ListViewControl::View::Report);
    EXPECT_EQ(list.ColumnWidth(2), 77);

    // A subfolder of exactly that name stays; another is made; a file of the
    // name, or a name that is no plain name, is an error.
    DriveScan::CheckForDir(QStringLiteral("c:\\zqx\\"), QStringLiteral("cad"));
    DriveScan::CheckForDir(QStringLiteral("c:\\zqx\\"), QStringLiteral("dataold"));
    EXPECT_TRUE(std::filesystem::is_directory(OnDriveC("zqx/dataold")));
    EXPECT_THROW(DriveScan::CheckForDir(QStringLiteral("c:\\zqx\\cad\\"), QStringLiteral("D4.plx")),
                 RuntimeError);
    EXPECT_THROW(DriveScan::CheckForDir(QStringLiteral("c:\\zqx\\"), QStringLiteral("..\\up")),
                 RuntimeError);

    // A missing file gives 0 and no error.
    EXPECT_EQ(DriveScan::GetLastModified(QStringLiteral("c:\\zqx\\cad\\none.plx")), 0);
    EXPECT_GT(DriveScan::GetLastModified(QStringLiteral("c:\\zqx\\cad\\D4.plx")), 45000);
    // 1 January 2024 00:00 UTC as a file time.
    QString text = QStringLiteral("unchanged");
    // A file time counts steps of 100 nanoseconds from 1 January 1601. This one, divided by the
    // 864000000000 steps of a day, is exactly 154497 days.
    EXPECT_TRUE(DriveScan::FormatWIN32TimeDate(133485408000000000ULL, text));
    EXPECT_EQ(text, QStringLiteral("01-Jan-2024 00:00"));
    // The text has to be one that ParseDateText can read back.
    EXPECT_TRUE(ParseDateText(text).has_value());
    text = QStringLiteral("unchanged");
    // With every bit set the value is out of range: the call returns false and leaves the text
    // alone.
    EXPECT_FALSE(DriveScan::FormatWIN32TimeDate(~0ULL, text));
    EXPECT_EQ(text, QStringLiteral("unchanged"));
}

TEST_F(Lists, TreeInsertions)
{
    // References returned by Add are used again after later insertions, so nodes must stay where
    // they are while the tree grows.
    TreeModel tree;
    TreeNode& root = tree.Add(nullptr, QStringLiteral("Views"), QStringLiteral("Views"));
    tree.Add(&root, QString(), QStringLiteral("existing"));
    TreeViewMod::Insert_End_String_Array_At_Node(tree, root, {});
    EXPECT_EQ(root.Children(), 1);
    // New nodes go behind the existing child, so a, b and c stand at 1 to 3. They are end nodes:
    // image 3 and no children.
    TreeViewMod::Insert_End_String_Array_At_Node(tree, root, {"a", "b", "c"});
    ASSERT_EQ(root.Children(), 4);
    EXPECT_EQ(root.Child(0)->Text(), QStringLiteral("existing"));
    for (int i = 1; i <= 3; ++i)
    {
        EXPECT_EQ(root.Child(i)->Image(), 3);
        EXPECT_EQ(root.Child(i)->Children(), 0);
    }
    EXPECT_EQ(root.Child(3)->Text(), QStringLiteral("c"));

    TreeNode& fids = tree.Add(nullptr, QStringLiteral("Fids"), QStringLiteral("Fids"));
    TreeViewMod::Insert_String_Array_At_Node(tree, fids, {"F1", "F2"});
    ASSERT_EQ(fids.Children(), 2);
    // Unlike the end nodes, each of these gets one child with an empty text.
    EXPECT_EQ(fids.Child(0)->Children(), 1);
    EXPECT_EQ(fids.Child(0)->FirstChild()->Text(), QString());
    // Views with "existing" make 2, then a, b and c 3, Fids 1, and F1 and F2 with their empty
    // children 4: 10 in all.
    EXPECT_EQ(tree.Count(), 2 + 3 + 1 + 4);

    TreeNode& numbers = tree.Add(nullptr, QStringLiteral("N"), QStringLiteral("N"));
    // Numbers become texts, and each node gets a child of its own, as with the string array.
    TreeViewMod::Insert_Long_Array_At_Node(tree, numbers, {7, 12});
    EXPECT_EQ(numbers.Child(1)->Text(), QStringLiteral("12"));
    EXPECT_EQ(numbers.Child(1)->Children(), 1);
    TreeViewMod::Insert_End_String_At_Node(tree, numbers, QStringLiteral("last"));
    // The node is looked up by its key. After 7, 12 and "last" the new child stands at 3; an
    // unknown key raises an error.
    TreeViewMod::Insert_End_String_Array(tree, QStringLiteral("N"), {"by key"});
    EXPECT_EQ(numbers.Child(3)->Text(), QStringLiteral("by key"));
    EXPECT_THROW(TreeViewMod::Insert_End_String_Array(tree, QStringLiteral("nokey"), {"x"}),
                 RuntimeError);

    // All children go with their descendants; the node stays.
    TreeViewMod::DeleteTreeChildren(tree, fids);
    EXPECT_EQ(fids.Children(), 0);
    EXPECT_NE(tree.Find(QStringLiteral("Fids")), nullptr);
    // A second call on a node without children does nothing.
    TreeViewMod::DeleteTreeChildren(tree, fids);
    EXPECT_EQ(fids.Children(), 0);

    // Wide child counts: more than 32767 children all go.
    TreeNode& many = tree.Add(nullptr, QStringLiteral("Many"), QStringLiteral("Many"));
    QStringList texts;
    for (int i = 0; i < 33000; ++i)
        texts.append(QString::number(i));
    TreeViewMod::Insert_End_String_Array_At_Node(tree, many, texts);
    EXPECT_EQ(many.Children(), 33000);
    TreeViewMod::DeleteTreeChildren(tree, many);
    EXPECT_EQ(many.Children(), 0);
}

} // namespace
