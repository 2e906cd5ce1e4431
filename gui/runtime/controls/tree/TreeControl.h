#pragma once
// The tree control of the windows: a tree view over a TreeModel. Besides
// the nodes it has the selected node, expanding and collapsing (from code
// or by the user; either raises Expand or Collapse when the state changes),
// and the mouse: a press raises MouseDown, then, on a node, selects it and
// raises NodeClick with the button that is down, and the release raises
// MouseUp, so a window that keeps the button from MouseDown to MouseUp sees
// it inside NodeClick. With the nodes' check boxes on (Nodes().SetCheckboxes)
// a tick the user sets or clears raises NodeCheck; one set from code does not.

#include "gui/runtime/controls/ControlEvent.h"
#include "gui/runtime/controls/tree/TreeModel.h"

#include <QTreeView>

namespace gui
{

class TreeControl : public QTreeView
{
public:
    explicit TreeControl(const char* designName, QWidget* parent = nullptr);

    TreeModel& Nodes() { return nodes_; }
    const TreeModel& Nodes() const { return nodes_; }
    void SetImageList(const ImageList* images) { nodes_.SetImageList(images); }

    TreeNode* SelectedItem() const;
    // Selects a node (null: none) without raising NodeClick.
    void SetSelectedItem(TreeNode* node);
    void SetExpanded(TreeNode& node, bool expanded);
    // Opens the node's parents and scrolls it into view.
    void EnsureVisible(TreeNode& node);

    // button: 1 left, 2 right, 4 middle; shift: 1 Shift, 2 Ctrl, 4 Alt;
    // x, y in twips within the control.
    using MouseHandler = std::function<void(int button, int shift, int x, int y)>;
    void OnMouseDown(MouseHandler handler) { mouseDown_.Connect(std::move(handler)); }
    void OnMouseUp(MouseHandler handler) { mouseUp_.Connect(std::move(handler)); }
    void OnNodeClick(std::function<void(TreeNode&, int button)> handler)
    {
        nodeClick_.Connect(std::move(handler));
    }
    void OnNodeCheck(std::function<void(TreeNode&)> handler)
    {
        nodeCheck_.Connect(std::move(handler));
    }
    void OnExpand(std::function<void(TreeNode&)> handler) { expand_.Connect(std::move(handler)); }
    void OnCollapse(std::function<void(TreeNode&)> handler)
    {
        collapse_.Connect(std::move(handler));
    }
    // The key code and shift state; the handler may set the code to 0 to
    // keep the key from the tree.
    void OnKeyDown(std::function<void(int& keyCode, int& shift)> handler)
    {
        keyDown_.Connect(std::move(handler));
    }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void ShownAs(const QModelIndex& index, bool expanded);

    TreeModel nodes_;
    ControlEvent<int, int, int, int> mouseDown_;
    ControlEvent<int, int, int, int> mouseUp_;
    ControlEvent<TreeNode&, int> nodeClick_;
    ControlEvent<TreeNode&> nodeCheck_;
    ControlEvent<TreeNode&> expand_;
    ControlEvent<TreeNode&> collapse_;
    ControlEvent<int&, int&> keyDown_;
};

} // namespace gui
