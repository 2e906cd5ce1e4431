// The tree control: unique keys, nodes by key and by index in the order of
// adding, relations, removal of subtrees, expand and collapse events, and
// the mouse button known inside NodeClick.

#include "GuiTest.h"

#include "gui/runtime/controls/tree/TreeControl.h"
#include "gui/runtime/errors/RuntimeError.h"

#include <QTest>

using namespace gui;
using guitest::GuiTest;

namespace
{

// b
// +- t            (key "t")
// |  +- tshape    (placeholder child "")
// +- fid
class TreeControlTest : public GuiTest
{
protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        TreeModel& nodes = tree.Nodes();
        // Indexes count from 1 in the order of adding: "b" 1, "t" 2, "tshape" 3, the placeholder 4
        // and "fid" 5. The tests below rely on these numbers.
        root = &nodes.Add(nullptr, "b", "Board - one", 2);
        trained = &nodes.Add(root, "t", "Trained", 3);
        shape = &nodes.Add(trained, "tshape", "Assigned By Shape", 8);
        // An empty key is no key: it does not clash with other empty ones, so many nodes may be
        // added without a key.
        nodes.Add(shape, {}, {});
        fid = &nodes.Add(root, "fid", "Fiducials", 5);
    }

    TreeControl tree{"theTreeView"};
    // Plain pointers into the tree's model. Once a test removes a subtree, the pointers to its
    // nodes must not be used again.
    TreeNode* root = nullptr;
    TreeNode* trained = nullptr;
    TreeNode* shape = nullptr;
    TreeNode* fid = nullptr;
};

TEST_F(TreeControlTest, KeysAreUniqueAndNodesFoundByKeyAndIndex)
{
    TreeModel& nodes = tree.Nodes();
    // The refused node must leave no trace, which the count of 5 on the next line confirms.
    EXPECT_THROW(nodes.Add(root, "fid", "again"), RuntimeError);
    EXPECT_EQ(nodes.Count(), 5);
    EXPECT_EQ(&nodes.Item("tshape"), shape);
    // Item takes a key or an index. The index follows the order of adding and not the place among
    // siblings: "fid" is the second child of "b" but has index 5.
    EXPECT_EQ(&nodes.Item(5), fid);
    EXPECT_EQ(nodes.Find("FID"), nullptr); // keys compare exactly
    // Caught by hand because the error's number matters, not just its type. FAIL leaves the test
    // at once if nothing is thrown.
    try
    {
        nodes.Item(6);
        FAIL() << "no error";
    }
    catch (const RuntimeError& error)
    {
        EXPECT_EQ(error.Number(), kErrElementNotFound);
    }
    // Relations.
    EXPECT_EQ(root->Children(), 2);
    EXPECT_EQ(root->FirstChild(), trained);
    // Next stays among the children of one parent, so it steps from "t" over its whole subtree to
    // "fid".
    EXPECT_EQ(trained->Next(), fid);
    EXPECT_EQ(fid->Next(), nullptr);
    EXPECT_EQ(shape->Parent(), trained);
    EXPECT_EQ(root->Parent(), nullptr);
    EXPECT_TRUE(shape->FirstChild()->Text().isEmpty());
}

TEST_F(TreeControlTest, RemovingANodeTakesItsSubtreeAndMovesLaterIndexesDown)
{
    TreeModel& nodes = tree.Nodes();
    // Taken before the next Add, and still right after it because new nodes get the highest index:
    // the placeholder keeps 4 and "SOT23" becomes 6.
    const int placeholder = shape->FirstChild()->Index();
    nodes.Add(shape, {}, "SOT23");
    nodes.Remove(placeholder); // the fill removes the placeholder last
    EXPECT_EQ(shape->Children(), 1);
    EXPECT_EQ(shape->FirstChild()->Text(), "SOT23");
    // Removing the placeholder has moved "fid" from 5 to 4 and "SOT23" from 6 to 5. Removing "t"
    // now takes "tshape" and "SOT23" along, which leaves "b" at 1 and "fid" at 2.
    nodes.Remove(trained->Index());
    EXPECT_EQ(nodes.Count(), 2);
    EXPECT_EQ(fid->Index(), 2);
    // A key inside the removed subtree must be forgotten too, not only that of the node named in
    // the call.
    EXPECT_EQ(nodes.Find("tshape"), nullptr);
    // The key is free again.
    EXPECT_NO_THROW(nodes.Add(root, "t", "Trained"));
}

TEST_F(TreeControlTest, ChildSortingOrdersByTextAndNumberAndKeepsIndexes)
{
    TreeModel& nodes = tree.Nodes();
    // The references are compared by address after further adding and sorting, so a node must stay
    // where it is in memory when its row changes.
    TreeNode& r10 = nodes.Add(fid, {}, "1:r10");
    TreeNode& c2 = nodes.Add(fid, {}, "1:C2");
    TreeNode& r1 = nodes.Add(fid, {}, "1:r1");
    nodes.SetSorted(*fid, true);
    // Added after the sort was set: placed in order at once.
    TreeNode& r2 = nodes.Add(fid, {}, "1:R2");
    TreeNode& b1 = nodes.Add(fid, {}, "1:b1");
    TreeNode& second = nodes.Add(fid, {}, "2:r1");
    TreeNode& r9 = nodes.Add(fid, {}, "1:r009");
    // Case does not count, and digits compare as numbers: "r009" counts as 9 and falls between
    // "R2" and "r10", where a plain text comparison would put it before "r1". The number before
    // the colon decides first, so "2:r1" comes last.
    const std::vector<TreeNode*> expected = {&b1, &c2, &r1, &r2, &r9, &r10, &second};
    // Child counts rows from 0, unlike Item and Index, which count from 1.
    for (std::size_t row = 0; row < expected.size(); ++row)
        EXPECT_EQ(fid->Child(static_cast<int>(row)), expected[row]) << "row " << row;
    // Sorting changes rows only. The last node added has index 12, five from the set-up plus seven
    // here, though it stands fifth among its siblings.
    EXPECT_EQ(r9.Index(), nodes.Count());
}

TEST_F(TreeControlTest, ExpandAndCollapseRaiseTheirEventsOncePerChange)
{
    QStringList events;
    tree.OnExpand([&](TreeNode& node) { events << "expand " + node.Key(); });
    tree.OnCollapse([&](TreeNode& node) { events << "collapse " + node.Key(); });
    tree.SetExpanded(*root, true);
    // The node is already open, so this second call must raise nothing.
    tree.SetExpanded(*root, true);
    // Only closed ancestors are opened: "b" is open already and "tshape" itself stays as it is,
    // which gives the single event "expand t".
    tree.EnsureVisible(*shape); // opens "t" on the way
    tree.SetExpanded(*root, false);
    EXPECT_EQ(events, (QStringList{"expand b", "expand t", "collapse b"}));
    // The user's expansion through the view.
    tree.expand(tree.Nodes().IndexOf(*fid));
    // Gives "fid" something to open, as it has had no children until now.
    tree.Nodes().Add(fid, {}, "1");
    tree.expand(tree.Nodes().IndexOf(*fid));
    // Only the last event is compared, so the check does not say which of the two expand calls
    // raised it.
    EXPECT_EQ(events.back(), "expand fid");
    EXPECT_TRUE(fid->Expanded());
}

TEST_F(TreeControlTest, NodeClickSeesTheButtonThatIsDown)
{
    int buttonInMouseDown = -1;
    int storedButton = 0; // as the windows keep it from MouseDown to MouseUp
    std::vector<std::pair<QString, int>> clicks;
    tree.OnMouseDown([&](int button, int, int, int) { storedButton = buttonInMouseDown = button; });
    tree.OnMouseUp([&](int, int, int, int) { storedButton = 0; });
    // Packs two facts into one number: the tens are the button passed to NodeClick, the units the
    // one stored by MouseDown. The 22 expected below means NodeClick ran after MouseDown and
    // before MouseUp, which would have reset the store and given 20.
    tree.OnNodeClick([&](TreeNode& node, int button)
                     { clicks.emplace_back(node.Key(), button * 10 + storedButton); });
    tree.resize(300, 200);
    tree.show();
    // "fid" lies under "b" and has no row on screen to click until its parent is open.
    tree.SetExpanded(*root, true);
    const QRect fidRow = tree.visualRect(tree.Nodes().IndexOf(*fid));
    QTest::mouseClick(tree.viewport(), Qt::RightButton, {}, fidRow.center());
    EXPECT_EQ(buttonInMouseDown, 2);
    ASSERT_EQ(clicks.size(), 1u);
    EXPECT_EQ(clicks[0], std::make_pair(QStringLiteral("fid"), 22));
    EXPECT_EQ(storedButton, 0);
    // The right button selects the node as well, not only the left.
    EXPECT_EQ(tree.SelectedItem(), fid);
}

TEST_F(TreeControlTest, OnlyTheUsersTickRaisesNodeCheck)
{
    QStringList checks;
    tree.OnNodeCheck([&](TreeNode& node)
                     { checks << node.Key() + (node.Checked() ? " on" : " off"); });
    TreeModel& nodes = tree.Nodes();
    // Boxes are off at first, so the view is not offered a tick to change.
    EXPECT_FALSE(nodes.flags(nodes.IndexOf(*fid)) & Qt::ItemIsUserCheckable);
    nodes.SetCheckboxes(true);
    nodes.SetChecked(*trained, true); // from code: no event
    EXPECT_TRUE(trained->Checked());
    EXPECT_EQ(nodes.data(nodes.IndexOf(*trained), Qt::CheckStateRole).toInt(), Qt::Checked);
    EXPECT_TRUE(checks.isEmpty());

    // The user's click on the box before the node's text ticks it; a second
    // click clears it.
    tree.resize(300, 200);
    tree.show();
    tree.SetExpanded(*root, true);
    const QRect fidRow = tree.visualRect(nodes.IndexOf(*fid));
    // Aims at the middle of the box, taken to be about as wide as the row is high. In a row 20
    // high that starts at 40, the click lands at 50.
    const QPoint box(fidRow.left() + fidRow.height() / 2, fidRow.center().y());
    QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, box);
    EXPECT_TRUE(fid->Checked());
    QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, box);
    EXPECT_FALSE(fid->Checked());
    // The handler reads Checked() itself, so "on" and "off" also prove that the new state is set
    // before the event is raised.
    EXPECT_EQ(checks, (QStringList{"fid on", "fid off"}));
}

} // namespace
