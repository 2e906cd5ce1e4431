/*
 * Shows the node model in a QTreeView and raises window events that tell the user's actions from
 * those of code. For opening and closing, the model's expanded flag decides: SetExpanded sets it
 * before touching the view, so ShownAs takes a signal that agrees with the flag as already
 * handled.
 */
#include "gui/runtime/controls/tree/TreeControl.h"

#include "gui/runtime/controls/InputCodes.h"
#include "gui/runtime/forms/Twips.h"

#include <QKeyEvent>
#include <QMouseEvent>

namespace gui
{

TreeControl::TreeControl(const char* designName, QWidget* parent) : QTreeView(parent), nodes_(this)
{
    setObjectName(QString::fromLatin1(designName));
    setModel(&nodes_);
    setHeaderHidden(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setExpandsOnDoubleClick(true);
    connect(this, &QTreeView::expanded, this,
            [this](const QModelIndex& index) { ShownAs(index, true); });
    connect(this, &QTreeView::collapsed, this,
            [this](const QModelIndex& index) { ShownAs(index, false); });
    nodes_.OnUserCheck([this](TreeNode& node)
                       { nodeCheck_.RaiseFromUser(*this, "NodeCheck", node); });
    // A node opened while it had no children shows them open when they come.
    connect(&nodes_, &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex& parent)
            {
                // The flag is already true here, so the view's signal makes ShownAs return and no
                // second Expand is raised.
                const TreeNode* node = nodes_.NodeOf(parent);
                if (node && node->Expanded() && !isExpanded(parent))
                    setExpanded(parent, true);
            });
}

TreeNode* TreeControl::SelectedItem() const
{
    return nodes_.NodeOf(currentIndex());
}

void TreeControl::SetSelectedItem(TreeNode* node)
{
    if (!node)
    {
        setCurrentIndex({});
        clearSelection();
        return;
    }
    // Raises no NodeClick; that comes only from mousePressEvent.
    setCurrentIndex(nodes_.IndexOf(*node));
}

void TreeControl::SetExpanded(TreeNode& node, bool expanded)
{
    if (node.Expanded() == expanded)
        return;
    nodes_.SetExpandedFlag(node, expanded);
    setExpanded(nodes_.IndexOf(node), expanded); // the view's signal finds the flag set
    if (expanded)
        expand_.RaiseFromCode(node);
    else
        collapse_.RaiseFromCode(node);
}

void TreeControl::EnsureVisible(TreeNode& node)
{
    // Opens closed ancestors from the nearest upwards, each raising Expand as from code; the node
    // itself is not opened.
    for (TreeNode* parent = node.Parent(); parent; parent = parent->Parent())
        SetExpanded(*parent, true);
    scrollTo(nodes_.IndexOf(node));
}

// The view opened or closed a node: the user did, unless code did it first.
void TreeControl::ShownAs(const QModelIndex& index, bool expanded)
{
    TreeNode* node = nodes_.NodeOf(index);
    if (!node || node->Expanded() == expanded)
        return;
    nodes_.SetExpandedFlag(*node, expanded);
    if (expanded)
        expand_.RaiseFromUser(*this, "Expand", *node);
    else
        collapse_.RaiseFromUser(*this, "Collapse", *node);
}

void TreeControl::mousePressEvent(QMouseEvent* event)
{
    const int button = VbButton(event->button());
    const QPoint at = event->position().toPoint();
    mouseDown_.RaiseFromUser(*this, "MouseDown", button, VbShift(event->modifiers()),
                             PixelsToTwips(at.x()), PixelsToTwips(at.y()));
    // Looked up after MouseDown, whose handler may have changed the tree.
    const QModelIndex index = indexAt(at);
    TreeNode* node = nodes_.NodeOf(index);
    // A press on the expand mark left of the text only opens or closes.
    if (node && at.x() >= visualRect(index).left())
    {
        // Made current first, so a NodeClick handler finds this node in SelectedItem. With the
        // item's left edge at x = 40, a press at 40 gets here, while one at 25 goes only to the
        // view.
        setCurrentIndex(index);
        nodeClick_.RaiseFromUser(*this, "NodeClick", *node, button);
    }
    QTreeView::mousePressEvent(event);
}

void TreeControl::mouseReleaseEvent(QMouseEvent* event)
{
    // The view handles the release first, so a MouseUp handler sees the result.
    QTreeView::mouseReleaseEvent(event);
    const QPoint at = event->position().toPoint();
    mouseUp_.RaiseFromUser(*this, "MouseUp", VbButton(event->button()), VbShift(event->modifiers()),
                           PixelsToTwips(at.x()), PixelsToTwips(at.y()));
}

void TreeControl::keyPressEvent(QKeyEvent* event)
{
    // A key without a code goes straight to the view. A handler that sets the code to 0 keeps the
    // key from the view; any other change has no effect there, since the view gets the original
    // event.
    VbKey key = KeyOf(*event);
    if (key.keyCode != 0)
    {
        keyDown_.RaiseFromUser(*this, "KeyDown", key.keyCode, key.shift);
        if (key.keyCode == 0)
            return; // the handler kept the key
    }
    QTreeView::keyPressEvent(event);
}

} // namespace gui
