// The board tree on the fake engine's test board (3 shapes, 5 part numbers,
// 12 locations, 2 fiducials): the top levels built without the lower
// lists, each branch fetched once when it first opens, the board option of
// device-type assignment, the clicks, and engine lists of any content.

#include "EngineerFixture.h"

#include "gui/runtime/globals/Globals.h"
#include "gui/runtime/text/GuiText.h"

#include "Veskor/VeskorTypes.h"

#include <algorithm>

using namespace gui;
using guitest::AlgorithmList;
using guitest::EngineerWindowTest;
using guitest::InputNumber;
using guitest::InputText;
using guitest::Out;
using guitest::OutI4;
using guitest::TestBoard;
using guitest::TextList;
using kyv::bus::recording::RecordedCall;

namespace
{

// The distinct values of one column of the test board, in board order.
template <class Field> QStringList Distinct(Field field)
{
    // The field is a pointer to a member of BoardLocation, such as the shape or the part number.
    // The linear search keeps the first occurrence of a value and drops later ones, which is what
    // preserves the board order.
    QStringList values;
    for (const guitest::BoardLocation& location : TestBoard())
        if (!values.contains(location.*field))
            values << location.*field;
    return values;
}

// Reads the shown texts of the direct children only, not their keys. A branch that has not been
// opened yet yields one empty string, because its placeholder counts as a child.
QStringList Texts(const TreeNode& node)
{
    QStringList texts;
    for (int i = 0; i < node.Children(); ++i)
        texts << node.Child(i)->Text();
    return texts;
}

// Fixture that answers the database, fiducial and algorithm calls of the tree from the test board.
// The answers are installed before a tree is built; a test may replace one of them, change
// partLocations or flip the assignment option, then build and open branches through the helpers
// below.
class BoardTree : public EngineerWindowTest
{
protected:
    void SetUp() override
    {
        EngineerWindowTest::SetUp();
        // Part-number assignment is the default here. A test that needs the shape branch filled
        // turns it off before building, because the option decides which of the two groups gets
        // content.
        autoAssignToPartNumAlg = true;
        engine.Returns("IBoard::GetBoardTemplate", {Out("boardTemplate", "demo")});
        engine.Returns("IDatabase::GetCurrentDatabaseName", {Out("pbstrDatabase", "PBDB")});
        engine.Returns("IDatabase::GetShapes",
                       {{"shapes", TextList(Distinct(&guitest::BoardLocation::shape))}});
        engine.Returns("IDatabase::GetPartNumbers",
                       {{"partNumbers", TextList(Distinct(&guitest::BoardLocation::partNumber))}});
        engine.Returns("IFiducial::GetFiducialCount", {OutI4("fiducialCount", 2)});
        // Pairs of folder name and key letters. The letters form the folder's node key, so "Paste"
        // with "pa" is found as "DevType pa".
        engine.Returns("IAlgorithm::GetPrimaryAlgorithms",
                       {{"algorithms",
                         AlgorithmList({{"Paste", "pa"}, {"Resistor", "r"}, {"Unknown", "_"}})}});
        // Answers by the key letters: two used types and "pa_unused" for "pa", one type for "r",
        // and an empty list for anything else, including the "_" of the "Unknown" folder.
        engine.AnswersBy("IAlgorithm::GetAlgorithms",
                         [](RecordedCall& call)
                         {
                             const QString letters = InputText(call, "keyLetters");
                             QStringList types;
                             if (letters == QStringLiteral("pa"))
                                 types = {"pa_0805x050f050", "pa_0603x030f030", "pa_unused"};
                             else if (letters == QStringLiteral("r"))
                                 types = {"r0805"};
                             call.SetOutput("algorithms", TextList(types));
                         });
        // The lambda holds the fixture so that partLocations is read at the time of the call. A
        // test can therefore change the locations of a part number even after the tree has been
        // built.
        engine.AnswersBy("IDatabase::GetAssociatedLocations",
                         [this](RecordedCall& call) { AnswerLocations(call); });
        // Several locations can share a part number, so repeats are dropped: shape "0805" has
        // RES-1K at both r3 and r4 but lists it once.
        engine.AnswersBy("IDatabase::FindPartNumsGivenShape",
                         [](RecordedCall& call)
                         {
                             QStringList parts;
                             for (const auto& location : TestBoard())
                                 if (location.shape == InputText(call, "shape") &&
                                     !parts.contains(location.partNumber))
                                     parts << location.partNumber;
                             call.SetOutput("raPartNumbers", TextList(parts));
                         });
        // Both inputs must match. Shape "0805" with part "RES-1K" gives r3 and r4.
        engine.AnswersBy("IDatabase::FindLocationsGivenData",
                         [](RecordedCall& call)
                         {
                             QStringList names;
                             for (const auto& location : TestBoard())
                                 if (location.shape == InputText(call, "shape") &&
                                     location.partNumber == InputText(call, "PartNum"))
                                     names << location.name;
                             call.SetOutput("raLocations", TextList(names));
                         });
    }

    // An entry in partLocations wins over the board, even when its list is empty, because the test
    // is for the key and not for the content. Otherwise the board is filtered by part number or
    // device type, as relatedTo says, and an empty descriptor matches all twelve locations.
    void AnswerLocations(RecordedCall& call)
    {
        const QString descriptor = InputText(call, "descriptor");
        const int relatedTo = InputNumber(call, "relatedTo");
        QStringList names;
        if (relatedTo == kyvPartNumber && partLocations.contains(descriptor))
            names = partLocations.value(descriptor);
        else
            for (const auto& location : TestBoard())
                if (descriptor.isEmpty() ||
                    (relatedTo == kyvPartNumber && location.partNumber == descriptor) ||
                    (relatedTo == kyvDeviceType && location.type == descriptor))
                    names << location.name;
        call.SetOutput("locations", TextList(names));
    }

    // Builds the tree, then forgets the calls this took, so that later counts cover only what
    // opening or clicking causes. The prepared answers stay in force.
    void Build()
    {
        window->PopulateBoardTreeView();
        engine.ClearCalls();
    }
    TreeModel& Nodes() { return window->theTreeView->Nodes(); }
    // Finds a node by its key, not its text, and hands out a reference. Where a node may be
    // absent, the tests ask Nodes().Find instead, which can give a null pointer.
    TreeNode& Node(const char* key) { return Nodes().Item(QString::fromLatin1(key)); }
    void Open(TreeNode& node) { window->theTreeView->SetExpanded(node, true); }
    void Close(TreeNode& node) { window->theTreeView->SetExpanded(node, false); }
    // Imitates a click in three steps. The handler receives only the node, so the button (1 left,
    // 2 right) has to be stored in the window first, and the node is selected before the handler
    // runs.
    void Click(TreeNode& node, int button)
    {
        window->treeMouseButton = button;
        window->theTreeView->SetSelectedItem(&node);
        window->theTreeView_NodeClick(node);
    }
    // The node classification belongs to the window's selection work; the
    // clicks that need it wait for it.
    bool Classifies()
    {
        // The three outputs exist only because the call needs them. The result alone tells whether
        // the selected node could be classified.
        int category = 0;
        int designator = 0;
        QString name;
        return window->GetSelectedTreeNode(category, name, designator);
    }

    // Replaces the board's locations for single part numbers. An entry with an empty list stands
    // for a part number that has no locations, which differs from having no entry.
    QHash<QString, QStringList> partLocations;
};

TEST_F(BoardTree, BuildsTheTopLevelsWithoutTheLowerLists)
{
    // Calls the window directly instead of Build(), because the checks at the end read the calls
    // made during the build and Build() would have cleared them.
    window->PopulateBoardTreeView();
    TreeNode& root = Node("b");
    EXPECT_EQ(root.Text(), TextOrEmpty(1192) + QStringLiteral("demo"));
    EXPECT_EQ(Nodes().At(1), &root);
    EXPECT_TRUE(root.Expanded());
    ASSERT_EQ(root.Children(), 3);
    EXPECT_EQ(root.Child(0)->Key(), QStringLiteral("t"));
    EXPECT_EQ(root.Child(1)->Key(), QStringLiteral("fid"));
    EXPECT_EQ(root.Child(2)->Text(), QStringLiteral("(PBDB)"));
    EXPECT_TRUE(Node("t").Expanded());
    // These four branches hold a single child with no text until they are opened. It gives the
    // branch something to expand before its real content has been fetched.
    for (const char* key : {"tshape", "tpart", "tlocation", "fid"})
    {
        SCOPED_TRACE(key);
        ASSERT_EQ(Node(key).Children(), 1);
        EXPECT_TRUE(Node(key).FirstChild()->Text().isEmpty()); // the placeholder
        EXPECT_FALSE(Node(key).Expanded());
    }
    EXPECT_EQ(Node("tpart").Text(), TextOrEmpty(565) + TextOrEmpty(1));
    EXPECT_EQ(Node("tpart").Image(), 6);
    // One folder per primary algorithm; a device type only with locations.
    EXPECT_EQ(Texts(Node("alg")), (QStringList{"Paste", "Resistor", "Unknown"}));
    // "pa_unused" was offered by the engine but has no location on the test board, so it is left
    // out of the folder.
    EXPECT_EQ(Texts(Node("DevType pa")), (QStringList{"pa_0805x050f050", "pa_0603x030f030"}));
    EXPECT_EQ(Node("r0805").Parent(), &Node("DevType r"));
    EXPECT_EQ(Node("r0805").Image(), 9);
    for (const char* lower : {"IDatabase::FindPartNumsGivenShape", "IFiducial::GetFiducialCount",
                              "IDatabase::FindLocationsGivenData"})
        EXPECT_EQ(engine.CountOf(lower), 0) << lower;
    // The build may ask for associated locations, since a device type is shown only when it has
    // some. A query by part number, however, would mean that content of a lower list was fetched
    // too early.
    for (const RecordedCall& call : engine.CallsOf("IDatabase::GetAssociatedLocations"))
        EXPECT_NE(InputNumber(call, "relatedTo"), kyvPartNumber);
}

TEST_F(BoardTree, EachBranchIsFetchedOnceAndASecondOpeningAddsNothing)
{
    // One lazily filled branch: its key, the assignment option under which it is filled, the
    // engine call that fills it and the child texts expected in order.
    struct Case
    {
        const char* key;
        bool byPartNumber;
        const char* fetch;
        QStringList children;
    };
    const QStringList locations = {"c1", "c2", "c3", "c4", "r1", "r2",
                                   "r3", "r4", "u1", "u2", "u3", "u4"};
    const Case cases[] = {
        {"tshape", false, "IDatabase::GetShapes", {"0603", "0805", "soic8"}},
        {"tpart",
         true,
         "IDatabase::GetPartNumbers",
         {"IC-SOIC8", "P0603X030F", "P0805X050F", "RES-1K", "RES-10K"}},
        {"fid", true, "IFiducial::GetFiducialCount", {"1", "2"}},
        {"tlocation", true, "IDatabase::GetAssociatedLocations", locations},
    };
    // The tree is rebuilt for each case, so the call count starts from zero and the branch starts
    // with its placeholder again. Closing and reopening must change neither the count nor the
    // children; a doubled list would show up in the texts.
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.key);
        autoAssignToPartNumAlg = test.byPartNumber;
        Build();
        TreeNode& node = Node(test.key);
        Open(node);
        EXPECT_EQ(engine.CountOf(test.fetch), 1);
        EXPECT_EQ(Texts(node), test.children);
        Close(node);
        Open(node);
        EXPECT_EQ(engine.CountOf(test.fetch), 1);
        EXPECT_EQ(Texts(node), test.children);
    }
}

TEST_F(BoardTree, AShapeOpensToItsPartNumbersAndThoseToTheirLocations)
{
    // Shapes are listed only when device types are not assigned by part number.
    autoAssignToPartNumAlg = false;
    Build();
    Open(Node("tshape"));
    TreeNode& shape = *Node("tshape").Child(1); // "0805"
    ASSERT_EQ(shape.Text(), QStringLiteral("0805"));
    Open(shape);
    ASSERT_EQ(Texts(shape), (QStringList{"P0805X050F", "RES-1K"}));
    TreeNode& part = *shape.Child(1);
    Open(part);
    EXPECT_EQ(Texts(part), (QStringList{"r3", "r4"}));
    EXPECT_EQ(part.Child(0)->Image(), 3);
    // The branch is already open here, unlike in the test above, where it is closed in between.
    // The count must stay at one in this case too.
    Open(part);
    EXPECT_EQ(engine.CountOf("IDatabase::FindLocationsGivenData"), 1);
    const RecordedCall call = engine.CallsOf("IDatabase::FindLocationsGivenData").front();
    // The query has to combine the text of the parent node, the shape, with that of the opened
    // node, the part number.
    EXPECT_EQ(InputText(call, "shape"), QStringLiteral("0805"));
    EXPECT_EQ(InputText(call, "PartNum"), QStringLiteral("RES-1K"));
}

TEST_F(BoardTree, TheAssignmentOptionLeavesTheOtherGroupEmpty)
{
    for (const bool byPartNumber : {true, false})
    {
        SCOPED_TRACE(byPartNumber);
        autoAssignToPartNumAlg = byPartNumber;
        Build();
        // With assignment by part number the shape group is the unused one, and the other way
        // round. Opening it removes the placeholder, leaving zero children, without asking the
        // engine for its list.
        TreeNode& unused = Node(byPartNumber ? "tshape" : "tpart");
        Open(unused);
        EXPECT_EQ(unused.Children(), 0);
        EXPECT_EQ(
            engine.CountOf(byPartNumber ? "IDatabase::GetShapes" : "IDatabase::GetPartNumbers"), 0);
    }
}

TEST_F(BoardTree, ABoardWithoutTrainedPartNumbersShowsItsFoldersBesideTheRoot)
{
    // Replaces the fixture's answer before the first build, so the tree is built from an empty
    // part-number list.
    engine.Returns("IDatabase::GetPartNumbers", {{"partNumbers", TextList({})}});
    window->PopulateBoardTreeView();
    // The root holds a single message text in place of its usual three children. The "Unknown"
    // folder, present in a normal build, is absent, while "DevType pa" has no parent and so stands
    // at the top level with its two used types.
    EXPECT_EQ(Texts(Node("b")), QStringList{TextOrEmpty(647)});
    EXPECT_EQ(Nodes().Find(QStringLiteral("t")), nullptr);
    EXPECT_EQ(Nodes().Find(QStringLiteral("DevType _")), nullptr);
    ASSERT_NE(Nodes().Find(QStringLiteral("DevType pa")), nullptr);
    EXPECT_EQ(Node("DevType pa").Parent(), nullptr);
    EXPECT_EQ(Node("DevType pa").Children(), 2);
}

TEST_F(BoardTree, AFailingDatabaseNameGoesToTheCallerAndLaterFailuresAreSkipped)
{
    engine.Fails("IDatabase::GetCurrentDatabaseName", E_FAIL);
    EXPECT_THROW(window->InitialiseTreeView(QStringLiteral("demo")), RuntimeError);

    // A new answer replaces the failure set before, so this second run gets past the database name
    // and reaches the failing lists.
    engine.Returns("IDatabase::GetCurrentDatabaseName", {Out("pbstrDatabase", "PBDB")});
    engine.Fails("IDatabase::GetShapes", E_FAIL);
    engine.Fails("IAlgorithm::GetPrimaryAlgorithms", E_FAIL);
    window->InitialiseTreeView(QStringLiteral("demo"));
    // The failing shape list leaves its group without even a placeholder, and the failing
    // algorithm list leaves no folders. The part-number group still has its placeholder, which
    // shows that one failure does not stop the others.
    EXPECT_EQ(Node("tshape").Children(), 0);
    EXPECT_EQ(Node("tpart").Children(), 1);
    EXPECT_EQ(Node("alg").Children(), 0);
    // A failing fill removes the placeholder all the same.
    engine.Fails("IFiducial::GetFiducialCount", E_FAIL);
    Open(Node("fid"));
    EXPECT_EQ(Node("fid").Children(), 0);
}

TEST_F(BoardTree, EngineListsOfAnyContentEndNoHandler)
{
    struct Case
    {
        const char* what;
        QStringList names;
    };
    // The same names serve as locations and as device types. "b" and "fid" are also keys of fixed
    // nodes, so as device types they would clash with the root and the fiducial group.
    const Case cases[] = {
        {"duplicates", {"c1", "c1", "c1"}},
        {"tabs and controls", {QStringLiteral("r\t1"), QStringLiteral("u\x01"), "b", "fid"}},
        {"empty names", {"", "", "c2"}},
        {"none", {}},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.what);
        // A fixed answer takes the place of the computed one, so the descriptor and the key
        // letters no longer matter: both device-type folders are offered the same list.
        engine.Returns("IDatabase::GetAssociatedLocations", {{"locations", TextList(test.names)}});
        engine.Returns("IAlgorithm::GetAlgorithms", {{"algorithms", TextList(test.names)}});
        Build();
        Open(Node("tlocation"));
        // Locations are shown in full, repeats and empty names included: the list with two empty
        // names and "c2" must give three children. Only the order may differ from the engine's,
        // sorted without regard to case.
        QStringList shown = test.names;
        std::sort(shown.begin(), shown.end(),
                  [](const QString& a, const QString& b)
                  { return a.compare(b, Qt::CaseInsensitive) < 0; });
        EXPECT_EQ(Texts(Node("tlocation")), shown);
        // Device types are keyed by name: a repeated or empty one is skipped.
        for (const char* folder : {"DevType pa", "DevType r"})
            for (int i = 0; i < Node(folder).Children(); ++i)
                EXPECT_FALSE(Node(folder).Child(i)->Text().isEmpty());
    }
    // Checked once after all four cases, so a message box raised by one of them fails the test.
    EXPECT_TRUE(services.dialogs.ShownBoxes().empty());
}

TEST_F(BoardTree, AHostileFiducialCountIsBounded)
{
    // The largest 32-bit count would otherwise ask for over two billion nodes. The test accepts at
    // most 10000 children; a negative count must give none and still remove the placeholder.
    engine.Returns("IFiducial::GetFiducialCount", {OutI4("fiducialCount", 0x7fffffff)});
    Build();
    Open(Node("fid"));
    EXPECT_LE(Node("fid").Children(), 10000);
    engine.Returns("IFiducial::GetFiducialCount", {OutI4("fiducialCount", -5)});
    Build();
    Open(Node("fid"));
    EXPECT_EQ(Node("fid").Children(), 0);
}

TEST_F(BoardTree, ARightClickOnTheRootOpensTheBoardMenu)
{
    Build();
    for (const bool namesTheBoard : {true, false})
    {
        SCOPED_TRACE(namesTheBoard);
        // The root was built for "demo". While the engine still names that board, the click writes
        // the name into the selected row; when it answers "elsewhere", the row keeps "other". A
        // fresh row in each pass keeps the first result from leaking into the second.
        window->theListView->ListItems().Clear();
        ListItem& row =
            window->theListView->ListItems().Add(QStringLiteral("k"), QStringLiteral("other"));
        window->theListView->SetSelectedItem(&row);
        engine.Returns("IBoard::GetBoardTemplate",
                       {Out("boardTemplate", namesTheBoard ? "demo" : "elsewhere")});
        // Shown menus add up over the passes, so the test compares with the count before the
        // click.
        const std::size_t menus = services.popups.ShownMenus().size();
        Click(Node("b"), 2);
        ASSERT_EQ(services.popups.ShownMenus().size(), menus + 1);
        EXPECT_EQ(services.popups.ShownMenus().back().menuId, QStringLiteral("ID_Board"));
        EXPECT_EQ(row.Text(), namesTheBoard ? QStringLiteral("demo") : QStringLiteral("other"));
    }
    // The left button opens nothing.
    const std::size_t menus = services.popups.ShownMenus().size();
    Click(Node("b"), 1);
    EXPECT_EQ(services.popups.ShownMenus().size(), menus);
}

TEST_F(BoardTree, TheDatabaseNodeAndItsFoldersDisableDeviceEditing)
{
    Build();
    for (const char* key : {"alg", "DevType pa"})
    {
        SCOPED_TRACE(key);
        // Enabled again before each click, so that the disabled state found afterwards can only
        // come from this click.
        window->SSActiveToolBars1->Tools(QStringLiteral("ID_EditDevice")).SetEnabled(true);
        Click(Node(key), 2);
        EXPECT_FALSE(window->SSActiveToolBars1->Tools(QStringLiteral("ID_EditDevice")).Enabled());
    }
    // The group nodes do nothing with either button.
    for (const char* key : {"t", "fid", "tshape", "tpart", "tlocation"})
        for (const int button : {1, 2})
        {
            engine.ClearCalls();
            const std::size_t menus = services.popups.ShownMenus().size();
            Click(Node(key), button);
            EXPECT_EQ(services.popups.ShownMenus().size(), menus) << key;
            EXPECT_EQ(engine.CountOf("IDatabase::SetCurrentComponent"), 0) << key;
        }
}

TEST_F(BoardTree, APartNumberShowsItsLocationThatSortsFirst)
{
    // As text, "R10" sorts before "R2" because '1' comes before '2', although 2 is the smaller
    // number. The click is expected to choose R10.
    partLocations.insert(QStringLiteral("RES-10K"), {"R2", "R10"});
    Build();
    Open(Node("tpart"));
    // Numbers in names sort by value: "RES-1K" is listed before "RES-10K".
    TreeNode& part = *Node("tpart").Child(4);
    ASSERT_EQ(part.Text(), QStringLiteral("RES-10K"));
    window->theTreeView->SetSelectedItem(&part);
    // Stops the test here if the node cannot be classified, since the click depends on it. The
    // calls are cleared afterwards so that the count covers the click alone.
    ASSERT_TRUE(Classifies());
    engine.ClearCalls();
    Click(part, 1);
    EXPECT_EQ(window->selectedLocation, QStringLiteral("R10"));
    EXPECT_EQ(selectedComponentName, QStringLiteral("RES-10K"));
    ASSERT_EQ(engine.CountOf("IDatabase::SetCurrentComponent"), 1);

    // A part number without trained locations: the CAD error, nothing more.
    partLocations.insert(QStringLiteral("RES-1K"), {});
    engine.ClearCalls();
    Click(*Node("tpart").Child(3), 2); // "RES-1K"
    ASSERT_EQ(services.dialogs.ShownBoxes().size(), 1u);
    EXPECT_EQ(services.dialogs.ShownBoxes().back().prompt,
              QStringLiteral("Cad Error, Part Number has incorrect format"));
    EXPECT_EQ(engine.CountOf("IDatabase::SetCurrentComponent"), 0);
}

TEST_F(BoardTree, ALocationClickMakesItTheCurrentComponent)
{
    Build();
    Open(Node("tlocation"));
    // Children count from zero in the order c1 to c4, r1 to r4, u1 to u4, so index 5 is r2.
    TreeNode& location = *Node("tlocation").Child(5);
    Click(location, 1);
    ASSERT_TRUE(Classifies());
    EXPECT_EQ(window->selectedLocation, QStringLiteral("r2"));
    const auto calls = engine.CallsOf("IDatabase::SetCurrentComponent");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(InputText(calls.front(), "scomponent"), QStringLiteral("r2"));
}

} // namespace
