/*
 * Adds texts or numbers below a tree node and removes a node's children. The inserting functions
 * differ in how they find the parent, by key or by node, and in whether a new node gets an empty
 * child or an image. Those given a node look it up again in the tree through Relative before each
 * insertion, so an invalid node raises its error there.
 */
#include "gui/dialogs/lists/TreeViewMod.h"

#include "gui/runtime/controls/tree/TreeModel.h"
#include "gui/runtime/errors/RuntimeError.h"
#include "gui/runtime/trace/TraceScope.h"

namespace gui::TreeViewMod
{

namespace
{

constexpr int kListImage = 3;

// The node again by its index: an invalid node is error 35601.
TreeNode& Relative(TreeModel& tree, const TreeNode& node)
{
    return tree.Item(node.Index());
}

// The empty child gives the new node something to expand before it has real children;
// DeleteTreeChildren on that node takes it away again.
void AddWithPlaceholder(TreeModel& tree, TreeNode& parent, const QString& text)
{
    TreeNode& child = tree.Add(&parent, QString(), text);
    tree.Add(&child, QString(), QString());
}

} // namespace

void Insert_End_String_Array(TreeModel& tree, const QString& parentKey, const QStringList& strings)
{
    TraceScope trace("TreeViewMod::Insert_End_String_Array", Procedure::Sub,
                     "Entering with parameters (%, %)", parentKey, strings.size());
    // The key is looked up once per string, so with no strings a wrong key goes unnoticed.
    for (const QString& text : strings)
        tree.Add(&tree.Item(parentKey), QString(), text);
}

void Insert_String_Array_At_Node(TreeModel& tree, const TreeNode& node, const QStringList& strings)
{
    TraceScope trace("TreeViewMod::Insert_String_Array_At_Node", Procedure::Sub,
                     "Entering with parameters (%, %)", node.Index(), strings.size());
    for (const QString& text : strings)
        AddWithPlaceholder(tree, Relative(tree, node), text);
}

void Insert_End_String_At_Node(TreeModel& tree, const TreeNode& node, const QString& text)
{
    TraceScope trace("TreeViewMod::Insert_End_String_At_Node", Procedure::Sub,
                     "Entering with parameters (%, %)", node.Index(), text);
    tree.Add(&Relative(tree, node), QString(), text);
}

void Insert_End_String_Array_At_Node(TreeModel& tree, const TreeNode& node,
                                     const QStringList& strings)
{
    TraceScope trace("TreeViewMod::Insert_End_String_Array_At_Node", Procedure::Sub,
                     "Entering with parameters (%, %)", node.Index(), strings.size());
    for (const QString& text : strings)
        tree.Add(&Relative(tree, node), QString(), text, kListImage);
}

void Insert_Long_Array_At_Node(TreeModel& tree, const TreeNode& node,
                               const std::vector<std::int32_t>& numbers)
{
    TraceScope trace("TreeViewMod::Insert_Long_Array_At_Node", Procedure::Sub,
                     "Entering with parameters (%, %)", node.Index(),
                     static_cast<long long>(numbers.size()));
    for (const std::int32_t number : numbers)
        AddWithPlaceholder(tree, Relative(tree, node), QString::number(number));
}

void DeleteTreeChildren(TreeModel& tree, const TreeNode& node)
{
    TraceScope trace("TreeViewMod::DeleteTreeChildren", Procedure::Sub,
                     "Entering with parameters (%)", node.Index());
    // The lookup stands inside the try, so an error it raises for an invalid node ends the call
    // quietly with no child removed.
    try
    {
        TreeNode& parent = Relative(tree, node);
        // The count is taken once and bounds the loop: with three children the first is removed
        // three times, each removal making the next one first. Stepping from sibling to sibling
        // instead would go on from a node already removed.
        for (int count = parent.Children(); count > 0; --count)
            if (TreeNode* first = parent.FirstChild())
                tree.Remove(*first);
    }
    catch (const RuntimeError&)
    {
        // Passed over: whatever was not removed stays.
    }
}

} // namespace gui::TreeViewMod
