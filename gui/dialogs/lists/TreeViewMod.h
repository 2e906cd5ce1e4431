#pragma once
// Tree-view helpers over the runtime's tree: children added from lists of
// texts or numbers (a child that can be opened further gets one child with
// an empty text as a placeholder, which the window fills when it is opened),
// and all children of a node removed.

#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

namespace gui
{
class TreeModel;
class TreeNode;
} // namespace gui

namespace gui::TreeViewMod
{

// Children of the node with that key (error 35601 when none has it).
void Insert_End_String_Array(TreeModel& tree, const QString& parentKey, const QStringList& strings);
// Each with a placeholder child.
void Insert_String_Array_At_Node(TreeModel& tree, const TreeNode& node, const QStringList& strings);
void Insert_End_String_At_Node(TreeModel& tree, const TreeNode& node, const QString& text);
// Each with image 3.
void Insert_End_String_Array_At_Node(TreeModel& tree, const TreeNode& node,
                                     const QStringList& strings);
// Each number's decimal text, with a placeholder child.
void Insert_Long_Array_At_Node(TreeModel& tree, const TreeNode& node,
                               const std::vector<std::int32_t>& numbers);
// Removes every child with its subtree; never fails (what cannot be
// removed stays). Child counts are wide.
void DeleteTreeChildren(TreeModel& tree, const TreeNode& node);

} // namespace gui::TreeViewMod
