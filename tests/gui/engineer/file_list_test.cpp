// The side panel's file list: board programs from a folder the user picked
// (names with blanks, control characters and other bytes), opening a row by
// double click and key, the column sort, the image and linked-file rows, and
// the classification of the board tree's selected node.

#include "EngineerFixture.h"

#include "gui/runtime/forms/Twips.h"
#include "gui/runtime/globals/Globals.h"

#include "Veskor/VeskorTypes.h"

#include <QAbstractItemView>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>

#include <chrono>
#include <fstream>

using namespace gui;
using guitest::EngineerWindowTest;

namespace
{

// The folder zqx/cad on the test's C: drive plays the part of the picked folder. Tests write files
// there first and then call ListPrograms, after which they drive the list's handlers directly and
// read the recorded engine calls to see what was loaded.
class FileList : public EngineerWindowTest
{
protected:
    void SetUp() override
    {
        EngineerWindowTest::SetUp();
        // The Windows form of the directory that Cad() gives as a native path. The two must be
        // changed together, or the files written by a test are not where the window looks.
        cadFolder = QStringLiteral("c:\\zqx\\cad\\");
        std::filesystem::create_directories(Cad());
        systemState = kyvWaitingForBoard;
        // Enter loads a program only with view 1; the key test switches to 2 and back to show it.
        window->sidePanelView = 1;
        // The load's request has ended by the time the call returns (no
        // engine window runs here to take the request's end event).
        engine.On(
            "IBoard::SetBoardTemplate",
            {S_OK, {}, [](const guitest::RecordedCall&) { asyncRequestPending = false; }, {}});
    }
    std::filesystem::path Cad() const { return OnDriveC("zqx/cad"); }
    // The year only sets an age counted back from now: 2024 gives 6 * 366 = 2196 days, 2020 gives
    // 3660 days. The resulting date need not fall in the year named.
    void Write(const std::string& name, std::size_t size, int year)
    {
        const std::filesystem::path path = Cad() / name;
        // The temporary stream is closed at the end of this statement, so the contents are on file
        // before the date is set. A stream still open would write on closing and replace the date.
        std::ofstream(path) << std::string(size, 'x');
        // Older by whole years before 2030, so the order of dates is the
        // order of years.
        const auto age = std::chrono::hours(24 * 366 * (2030 - year));
        std::filesystem::last_write_time(path, std::filesystem::file_time_type::clock::now() - age);
    }
    // Fills the list with the board programs, as leaving the linked files does.
    void ListPrograms()
    {
        // Raised first so that the call starts from the state with linked files on show; the first
        // test checks that the flag is down again afterwards.
        linkedFilesShown = true;
        window->ClearLinkedFiles();
    }
    QStringList RowTexts() const
    {
        QStringList texts;
        const ListModel& rows = window->theListView->ListItems();
        // List rows count from 1, so the last one is Item(Count()).
        for (int i = 1; i <= rows.Count(); ++i)
            texts << rows.Item(i).Text();
        return texts;
    }
    void Select(const QString& text)
    {
        // Finds the row by its shown text, not by its key: a row added with key "Row0" and text
        // "img1" is selected as "img1".
        window->theListView->SetSelectedItem(window->theListView->ListItems().FindItem(text));
    }
    // Gives one entry for each recorded load since the last ClearCalls, in call order and with
    // repeats. Comparing it with a list of one name therefore also proves that there was a single
    // load.
    QStringList LoadedPrograms() const
    {
        QStringList loaded;
        for (const auto& call : engine.CallsOf("IBoard::SetBoardTemplate"))
            loaded << QString::fromStdString(call.Input("boardTemplate")->GetBstr().str());
        return loaded;
    }
};

TEST_F(FileList, HostileNamesListAsTheRuntimeShowsThemAndOnlyPlainOnesLoad)
{
    struct Case
    {
        std::string file;
        bool listed;
        bool loads;
    };
    // Two of the names are split into adjacent literals because a hex escape takes in every hex
    // digit that follows: "\x013" would be one escape, not the byte 01 and a "3", and "\xE94"
    // likewise.
    const std::vector<Case> cases = {
        {"A1.plx", true, true},
        {"B 2.plx", false, false}, // a blank: not listed
        {"C\x01"
         "3.plx",
         true, false}, // a control character: listed, never loaded
        {"D\xE9"
         "4.plx",
         true, true}, // not UTF-8: listed as read
        {"notes.txt", false, false},
    };
    for (const Case& c : cases)
        Write(c.file, 10, 2024);
    ListPrograms();
    EXPECT_EQ(engineerPanelContent, 0);
    EXPECT_FALSE(linkedFilesShown);
    const QStringList rows = RowTexts();
    EXPECT_TRUE(rows.contains(QStringLiteral("A1")));
    EXPECT_FALSE(rows.contains(QStringLiteral("B 2")));
    // Five files less "B 2" and notes.txt leave three rows. The row of the name with byte E9 is
    // covered by this count, since its converted text is not spelled out here.
    EXPECT_EQ(rows.size(), 3);
    for (const QString& row : rows)
    {
        SCOPED_TRACE(row.toStdString());
        // Emptied for each row, so that the names compared below come from this row's double click
        // alone.
        engine.ClearCalls();
        Select(row);
        window->theListView_DblClick();
        // The row text keeps the control character, which is how the one row that must not load is
        // told from the other two. Those must load under exactly the text they are listed with.
        const bool plain = !row.contains(QChar(1));
        EXPECT_EQ(LoadedPrograms(), plain ? QStringList{row} : QStringList{});
    }
}

TEST_F(FileList, EnterOpensAProgramOnlyOnTheProgramsPanelAndOtherKeysDoNothing)
{
    Write("A1.plx", 10, 2024);
    ListPrograms();
    // The same row stays selected to the end, so only the key and the panel view differ between
    // the steps.
    Select(QStringLiteral("A1"));
    window->theListView_KeyPress('x');
    EXPECT_TRUE(LoadedPrograms().isEmpty());
    window->sidePanelView = 2;
    window->theListView_KeyPress(13);
    EXPECT_TRUE(LoadedPrograms().isEmpty());
    window->sidePanelView = 1;
    window->theListView_KeyPress(13);
    // The calls are not cleared between the steps, so a single name here also confirms that the
    // two earlier keys loaded nothing.
    EXPECT_EQ(LoadedPrograms(), QStringList{QStringLiteral("A1")});
}

TEST_F(FileList, WithNoSelectedRowNothingHappensForAnyContent)
{
    Write("A1.plx", 10, 2024);
    ListPrograms();
    window->theListView->SetSelectedItem(nullptr);
    // Filling the list may have called the engine; from here on only the row handlers can add
    // calls.
    engine.ClearCalls();
    // The three contents the list can hold in these tests: 0 for board programs, 1 for images, 2
    // for linked files. Each has its own way of opening a row, and each must cope with having none
    // selected.
    for (int content : {0, 1, 2})
    {
        engineerPanelContent = content;
        window->theListView_DblClick();
        window->theListView_KeyPress(13);
        window->theListView_Click();
        window->theListView_MouseUp(2);
    }
    EXPECT_TRUE(EngineCalls().empty());
    EXPECT_TRUE(services.popups.ShownMenus().empty());
    // Opening a linked file sets this to 6, so zero shows that the text editor was not brought up.
    EXPECT_EQ(displayViewMode, 0);
}

TEST_F(FileList, TheContextMenuKeyOpensTheListsMenuAtTheSelectedRow)
{
    // Three files put the selected A2 between two others, so a menu placed at the top or the
    // bottom of the list would miss its row.
    for (const char* name : {"A1.plx", "A2.plx", "A3.plx"})
        Write(name, 10, 2024);
    ListPrograms();
    // The rows have no usable place on screen until the window is shown, and both the menu
    // position and the final check depend on it.
    window->show();
    QAbstractItemView* view = window->theListView->ShownView();
    view->setFocus();
    // Asserted before the key is handled, so that a lost focus is not mistaken for a wrong menu.
    ASSERT_EQ(window->focusWidget(), view);
    Select(QStringLiteral("A2"));
    window->ProcessKeyboardAccessToMenus();
    ASSERT_EQ(services.popups.ShownMenus().size(), 1U);
    const auto& shown = services.popups.ShownMenus().front();
    EXPECT_EQ(shown.menuId, QStringLiteral("ID_Board"));
    ASSERT_TRUE(shown.screenTwips.has_value());
    // The menu position is recorded in screen twips. It goes back to pixels here and then through
    // mapFromGlobal below, because visualRect answers in the coordinates of the viewport.
    const QPoint onScreen(TwipsToPixels(shown.screenTwips->x()),
                          TwipsToPixels(shown.screenTwips->y()));
    const QRect row = view->visualRect(
        window->theListView->ListItems().IndexOf(*window->theListView->SelectedItem()));
    // An empty rectangle means that the row is not laid out in the view, and the position check
    // would then say nothing about the menu.
    ASSERT_FALSE(row.isEmpty());
    EXPECT_TRUE(row.contains(view->viewport()->mapFromGlobal(onScreen)))
        << "menu at " << onScreen.x() << "," << onScreen.y();
}

// The order flips at each click whether or not the column changes. Five clicks thus run
// descending, ascending, descending, ascending, descending, and a newly chosen column does not
// start again from a fixed order.
TEST_F(FileList, TheFirstColumnClickSortsDescendingAndEveryLaterClickFlipsTheOrder)
{
    Write("alpha.plx", 30, 2020);
    Write("beta.plx", 10, 2024);
    Write("gamma.plx", 20, 2022);
    ListPrograms();
    const QStringList byNameDown = {"gamma", "beta", "alpha"};
    // Sizes 10, 20 and 30 belong to beta, gamma and alpha.
    const QStringList bySizeUp = {"beta", "gamma", "alpha"};
    const QStringList byDateDown = {"beta", "gamma", "alpha"};
    const QStringList byDateUp = {"alpha", "gamma", "beta"};
    window->theListView_ColumnClick(0);
    EXPECT_EQ(RowTexts(), byNameDown);
    window->theListView_ColumnClick(1);
    EXPECT_EQ(RowTexts(), bySizeUp);
    window->theListView_ColumnClick(2);
    EXPECT_EQ(RowTexts(), byDateDown);
    window->theListView_ColumnClick(2);
    EXPECT_EQ(RowTexts(), byDateUp);
    // A column past the three only takes the key and the flipped order.
    window->theListView_ColumnClick(3);
    EXPECT_EQ(RowTexts(), byDateUp);
    EXPECT_EQ(window->theListView->ListItems().SortKey(), 3);
    // The fifth click lands on descending again, which is the value 1, although the rows have kept
    // their places.
    EXPECT_EQ(window->theListView->ListItems().SortOrder(), 1);
}

TEST_F(FileList, AnImageClickRightAfterAnImageCommandIsIgnoredOnce)
{
    engineerPanelContent = 1;
    // The image path is built from this root, the img folder, the row's text and the extension:
    // "img1" becomes c:\zqx\img\img1.pgm.
    installRoot = QStringLiteral("c:\\zqx\\");
    window->theListView->ListItems().Add(QStringLiteral("Row0"), QStringLiteral("img1"), 15, 15);
    Select(QStringLiteral("img1"));
    // The flag swallows one click and is taken down by it, so the second click on the same row
    // gets through.
    window->ignoreListClick = true;
    window->theListView_Click();
    EXPECT_EQ(engine.CountOf("IInspect::DisplayImage"), 0);
    EXPECT_FALSE(window->ignoreListClick);
    window->theListView_Click();
    const auto shown = engine.CallsOf("IInspect::DisplayImage");
    ASSERT_EQ(shown.size(), 1U);
    EXPECT_EQ(shown[0].Input("sFilename")->GetBstr().str(), "c:\\zqx\\img\\img1.pgm");
    // A right click on the on-line image list opens no menu.
    window->theListView_MouseUp(2);
    EXPECT_TRUE(services.popups.ShownMenus().empty());
}

TEST_F(FileList, AnyKeyOnALinkedFileLoadsItIntoTheTextEditor)
{
    engineerPanelContent = 2;
    // The file is put in the board program folder, one of the two places where a linked file is
    // looked for.
    std::ofstream(Cad() / "A1.txt") << "first line\nsecond line\n";
    window->theListView->ListItems().Add(QStringLiteral("Row0"), QStringLiteral("A1.txt"));
    // This row has no file behind it and serves the last step.
    window->theListView->ListItems().Add(QStringLiteral("Row1"), QStringLiteral("gone.txt"));
    Select(QStringLiteral("A1.txt"));
    window->theListView_KeyPress('q');
    EXPECT_EQ(window->rtxTextDisplay->toPlainText(), QStringLiteral("first line\nsecond line\n"));
    EXPECT_EQ(displayViewMode, 6);
    // isHidden reads the widget's own state, so it is meaningful even while the window is not on
    // screen, when isVisible would be false in any case.
    EXPECT_TRUE(window->picToolBar->isHidden());
    // A file in neither folder leaves the editor as it is.
    Select(QStringLiteral("gone.txt"));
    window->theListView_DblClick();
    EXPECT_EQ(window->rtxTextDisplay->toPlainText(), QStringLiteral("first line\nsecond line\n"));
}

// Builds a board tree by hand, with trained parts, untrained shapes, fiducials, device types and
// one unrelated branch. The selection is looked up by key, while the names that the window gives
// back are the node texts.
class BoardTreeSelection : public EngineerWindowTest
{
protected:
    void SetUp() override
    {
        EngineerWindowTest::SetUp();
        TreeModel& nodes = window->theTreeView->Nodes();
        // The references returned by Add are used as parents after many more nodes have been
        // added, so the model must keep its nodes in place as it grows.
        TreeNode& root = nodes.Add(nullptr, QStringLiteral("b"), QStringLiteral("Board"));
        TreeNode& parts = nodes.Add(&root, QStringLiteral("tpart"), QStringLiteral("Part Numbers"));
        TreeNode& part = nodes.Add(&parts, QStringLiteral("P100 part"), QStringLiteral("P100"));
        nodes.Add(&part, QStringLiteral("r1 loc"), QStringLiteral("r1"));
        TreeNode& shapes =
            nodes.Add(&root, QStringLiteral("utshape"), QStringLiteral("Untrained Shapes"));
        TreeNode& shape = nodes.Add(&shapes, QStringLiteral("S0805 shape"), QStringLiteral("0805"));
        nodes.Add(&shape, QStringLiteral("c4 loc"), QStringLiteral("c4"));
        TreeNode& fids = nodes.Add(&root, QStringLiteral("fid group"), QStringLiteral("Fiducials"));
        nodes.Add(&fids, QStringLiteral("fid1"), QStringLiteral("Fiducial 1"));
        TreeNode& types = nodes.Add(&root, QStringLiteral("DevType\tall"), QStringLiteral("Types"));
        nodes.Add(&types, QStringLiteral("DevType pa"), QStringLiteral("pa_0120x0080f090"));
        // The leaf of this branch lies as deep as "r1 loc" does, but none of its ancestors is a
        // known group. Depth alone must not be enough to classify it.
        TreeNode& other = nodes.Add(&root, QStringLiteral("misc"), QStringLiteral("Other"));
        TreeNode& inner = nodes.Add(&other, QStringLiteral("inner"), QStringLiteral("Inner"));
        nodes.Add(&inner, QStringLiteral("leaf"), QStringLiteral("Leaf"));
    }
    void Select(const char* key)
    {
        window->theTreeView->SetSelectedItem(
            &window->theTreeView->Nodes().Item(QString::fromLatin1(key)));
    }
};

// A location takes its name from its parent: "r1 loc" sits under P100, whose own parent is the
// part group, so the name is "P100". A node directly under a group, such as "P100 part", gives its
// own text.
TEST_F(BoardTreeSelection, ClassifiesTheSelectedNodeByItsParentAndGrandparent)
{
    struct Case
    {
        const char* key;
        bool found;
        int category;
        int designator;
        const char* name;
    };
    for (const Case& c : std::vector<Case>{
             {"r1 loc", true, 0, kyvPartNumber, "P100"},
             {"P100 part", true, 0, kyvPartNumber, "P100"},
             {"c4 loc", true, 1, kyvShape, "0805"},
             {"fid1", true, 1, kyvFiducial, "Fiducial 1"},
             {"DevType pa", true, 0, kyvDeviceType, "pa_0120x0080f090"},
             {"b", false, -1, -1, ""},
             {"tpart", false, -1, -1, ""},
             {"leaf", false, -1, -1, ""},
         })
    {
        SCOPED_TRACE(c.key);
        Select(c.key);
        // Set afresh for each node, so that the rows with found false also prove that a failed
        // lookup leaves the outputs untouched.
        int category = -1;
        int designator = -1;
        QString name;
        EXPECT_EQ(window->GetSelectedTreeNode(category, name, designator), c.found);
        EXPECT_EQ(category, c.category);
        EXPECT_EQ(designator, c.designator);
        EXPECT_EQ(name, QString::fromLatin1(c.name));
    }
    window->theTreeView->SetSelectedItem(nullptr);
    int category = -1;
    int designator = -1;
    QString name;
    EXPECT_FALSE(window->GetSelectedTreeNode(category, name, designator));
}

TEST_F(BoardTreeSelection, TheParentNodeOfATrainedItem)
{
    int designator = -1;
    QString name;
    int index = -1;
    Select("r1 loc");
    ASSERT_TRUE(window->GetParentNode(designator, name, index));
    EXPECT_EQ(designator, kyvPartNumber);
    EXPECT_EQ(name, QStringLiteral("P100"));
    // The index is that of the parent node within the whole tree, not its place among its
    // siblings.
    EXPECT_EQ(index, window->theTreeView->Nodes().Item(QStringLiteral("P100 part")).Index());
    // The root has no parent, "c4 loc" belongs to an untrained shape and "leaf" to no known group.
    // Only the refusal is checked; the outputs still hold values from the lookup above.
    for (const char* key : {"b", "c4 loc", "leaf"})
    {
        SCOPED_TRACE(key);
        Select(key);
        EXPECT_FALSE(window->GetParentNode(designator, name, index));
    }
}

TEST_F(FileList, ADropOnTheDisplayOpensOnlyTheListedRowOfTheDroppedFilesPlainName)
{
    Write("A1.plx", 10, 2024);
    ListPrograms();
    // With no row selected beforehand, a load can only come from the row that the drop itself
    // picks.
    window->theListView->SetSelectedItem(nullptr);
    const auto drop = [this](const QString& path)
    {
        // The events only point to this data. That is sound because sendEvent returns after the
        // event has been handled, while the data is still alive.
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(path)});
        QDragEnterEvent enter(QPoint(20, 20), Qt::CopyAction, &data, Qt::LeftButton, {});
        QCoreApplication::sendEvent(window->picMainDisplay_, &enter);
        QDropEvent event(QPointF(20, 20), Qt::CopyAction, &data, Qt::LeftButton, {});
        QCoreApplication::sendEvent(window->picMainDisplay_, &event);
        // Holds for both drops: the event is accepted even when the name matches no row.
        EXPECT_TRUE(event.isAccepted());
    };
    drop(QStringLiteral("/elsewhere/B1.plx"));
    EXPECT_TRUE(LoadedPrograms().isEmpty());
    // Only the last part of the path counts, without its extension, so this gives "A1". The
    // program loaded is the listed one; the folder dropped from plays no part, and no file need
    // exist there.
    drop(QStringLiteral("/elsewhere/../tmp/A1.plx"));
    EXPECT_EQ(LoadedPrograms(), QStringList{QStringLiteral("A1")});
}

} // namespace
