/*
 * Keeps a tree of nodes and presents it to Qt views as a one-column item model. One flat list owns
 * the nodes in order of adding; parents, child lists and the key table hold bare pointers into it.
 * A hidden root holds the top-level nodes, so the same code serves every level, and towards Qt it
 * becomes the invalid index. Adding and removing run between Qt's begin and end calls and renumber
 * what they shift, because IndexOf relies on the stored row.
 */
#include "gui/runtime/controls/tree/TreeModel.h"

#include "gui/runtime/controls/ImageList.h"
#include "gui/runtime/errors/RuntimeError.h"
#include "gui/runtime/text/NaturalOrder.h"

#include <QIcon>

#include <algorithm>

namespace gui
{

TreeNode* TreeNode::Parent() const
{
    // A top-level node does have a parent, the hidden root, which must not reach window code as a
    // node.
    return parent_ && !parent_->isRoot_ ? parent_ : nullptr;
}

TreeNode* TreeNode::Next() const
{
    // Child gives null past the last row, which ends a walk over siblings; top-level nodes find
    // theirs through the hidden root.
    return parent_ ? parent_->Child(row_ + 1) : nullptr;
}

TreeNode* TreeNode::FirstChild() const
{
    return children_.empty() ? nullptr : children_.front();
}

TreeNode* TreeNode::Child(int position) const
{
    if (position < 0 || position >= Children())
        return nullptr;
    return children_[static_cast<std::size_t>(position)];
}

TreeModel::TreeModel(QObject* parent) : QAbstractItemModel(parent)
{
    root_.isRoot_ = true;
}

TreeModel::~TreeModel() = default;

QModelIndex TreeModel::IndexOfHolder(const TreeNode& holder) const
{
    return holder.isRoot_ ? QModelIndex() : IndexOf(holder);
}

TreeNode& TreeModel::Add(TreeNode* parent, const QString& key, const QString& text, int image,
                         int selectedImage)
{
    // Checked before anything changes, so a duplicate key leaves the tree as it was; empty keys
    // are neither compared nor stored.
    if (!key.isEmpty() && byKey_.contains(key))
        Raise(kErrKeyNotUnique);
    TreeNode& holder = parent ? *parent : root_;
    auto node = std::make_unique<TreeNode>();
    node->key_ = key;
    node->text_ = text;
    node->image_ = image;
    node->selectedImage_ = selectedImage;
    node->parent_ = &holder;
    // The node is not in the list yet: with three nodes held, the new one gets index 4, wherever
    // its row falls.
    node->index_ = Count() + 1;
    const int row = holder.sorted_ ? SortedRow(holder, text) : holder.Children();
    TreeNode* added = node.get();
    beginInsertRows(IndexOfHolder(holder), row, row);
    holder.children_.insert(holder.children_.begin() + row, added);
    nodes_.push_back(std::move(node));
    if (!key.isEmpty())
        byKey_.insert(key, added);
    // Gives the new node its row and moves the siblings behind it up by one.
    Renumber(holder, row);
    endInsertRows();
    return *added;
}

TreeNode& TreeModel::Item(const QString& key) const
{
    return FoundItem(Find(key));
}

TreeNode& TreeModel::Item(int index) const
{
    return FoundItem(At(index));
}

TreeNode* TreeModel::Find(const QString& key) const
{
    return key.isEmpty() ? nullptr : byKey_.value(key, nullptr);
}

TreeNode* TreeModel::At(int index) const
{
    if (index < 1 || index > Count())
        return nullptr;
    return nodes_[static_cast<std::size_t>(index - 1)].get();
}

void TreeModel::Remove(int index)
{
    Remove(Item(index));
}

// Destroys the node and everything under it, so pointers and references to them dangle afterwards.
// Removing node 1 with its child 2 from a tree of three leaves the old node 3 with index 1.
void TreeModel::Remove(TreeNode& node)
{
    TreeNode& holder = *node.parent_;
    const int row = node.row_;
    beginRemoveRows(IndexOfHolder(holder), row, row);
    holder.children_.erase(holder.children_.begin() + row);
    Renumber(holder, row);
    // Mark the subtree (no recursion: a tree may be deep).
    std::vector<TreeNode*> gone{&node};
    // Children are appended while the loop runs, so it counts by position; iterators would not
    // survive the vector growing.
    for (std::size_t i = 0; i < gone.size(); ++i)
    {
        TreeNode* next = gone[i];
        // Index 0 marks the node for the erase below; live nodes count from 1.
        next->index_ = 0;
        if (!next->key_.isEmpty())
            byKey_.remove(next->key_);
        gone.insert(gone.end(), next->children_.begin(), next->children_.end());
    }
    std::erase_if(nodes_, [](const std::unique_ptr<TreeNode>& kept) { return kept->index_ == 0; });
    for (std::size_t i = 0; i < nodes_.size(); ++i)
        nodes_[i]->index_ = static_cast<int>(i) + 1;
    endRemoveRows();
}

void TreeModel::Clear()
{
    beginResetModel();
    root_.children_.clear();
    byKey_.clear();
    nodes_.clear();
    endResetModel();
}

void TreeModel::SetText(TreeNode& node, const QString& text)
{
    node.text_ = text;
    const QModelIndex at = IndexOf(node);
    emit dataChanged(at, at, {Qt::DisplayRole});
    // Sorting comes last, because the index announced above holds the row from before the move.
    if (node.parent_->sorted_)
        Reorder(*node.parent_);
}

void TreeModel::SetImage(TreeNode& node, int image, int selectedImage)
{
    node.image_ = image;
    node.selectedImage_ = selectedImage;
    const QModelIndex at = IndexOf(node);
    emit dataChanged(at, at, {Qt::DecorationRole});
}

// Turning sorting off leaves the children in their present order, and nodes added later go to the
// end. Deeper levels are not sorted.
void TreeModel::SetSorted(TreeNode& node, bool sorted)
{
    node.sorted_ = sorted;
    if (sorted)
        Reorder(node);
}

void TreeModel::SetImageList(const ImageList* images)
{
    images_ = images;
    // An empty tree has no last row: rowCount() - 1 would be -1.
    if (!nodes_.empty())
        emit dataChanged(index(0, 0), index(rowCount() - 1, 0), {Qt::DecorationRole});
}

QModelIndex TreeModel::IndexOf(const TreeNode& node) const
{
    if (node.index_ == 0)
        return {};
    // The node's address travels in the index and NodeOf reads it back, so a plain index must not
    // be used after its node is removed.
    return createIndex(node.row_, 0, const_cast<TreeNode*>(&node));
}

TreeNode* TreeModel::NodeOf(const QModelIndex& index) const
{
    return index.isValid() ? static_cast<TreeNode*>(index.internalPointer()) : nullptr;
}

QModelIndex TreeModel::index(int row, int column, const QModelIndex& parent) const
{
    const TreeNode* holder = parent.isValid() ? NodeOf(parent) : &root_;
    if (column != 0 || row < 0 || row >= holder->Children())
        return {};
    return createIndex(row, 0, holder->children_[static_cast<std::size_t>(row)]);
}

QModelIndex TreeModel::parent(const QModelIndex& child) const
{
    const TreeNode* node = NodeOf(child);
    if (!node || !node->parent_)
        return {};
    return IndexOfHolder(*node->parent_);
}

int TreeModel::rowCount(const QModelIndex& parent) const
{
    if (parent.column() > 0)
        return 0;
    const TreeNode* holder = parent.isValid() ? NodeOf(parent) : &root_;
    return holder->Children();
}

int TreeModel::columnCount(const QModelIndex&) const
{
    return 1;
}

QVariant TreeModel::data(const QModelIndex& index, int role) const
{
    const TreeNode* node = NodeOf(index);
    if (!node)
        return {};
    if (role == Qt::DisplayRole)
        return node->text_;
    if (role == Qt::CheckStateRole && checkboxes_)
        return node->checked_ ? Qt::Checked : Qt::Unchecked;
    if (role == Qt::DecorationRole && images_)
    {
        // Without a normal image there is no icon at all, even if the selected one exists.
        const QPixmap image = images_->Image(node->image_);
        if (image.isNull())
            return {};
        QIcon icon(image);
        const QPixmap selected = images_->Image(node->selectedImage_);
        if (!selected.isNull())
            icon.addPixmap(selected, QIcon::Selected);
        return icon;
    }
    return {};
}

Qt::ItemFlags TreeModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags flags = QAbstractItemModel::flags(index);
    if (checkboxes_ && index.isValid())
        flags |= Qt::ItemIsUserCheckable;
    return flags;
}

bool TreeModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    TreeNode* node = NodeOf(index);
    if (!node || role != Qt::CheckStateRole || !checkboxes_)
        return false;
    // Stored before the handler runs, so the handler reads the new state; a partial tick counts as
    // unchecked.
    SetChecked(*node, value.toInt() == Qt::Checked);
    if (userCheck_)
        userCheck_(*node);
    return true;
}

void TreeModel::SetCheckboxes(bool shown)
{
    if (checkboxes_ == shown)
        return;
    beginResetModel();
    checkboxes_ = shown;
    endResetModel();
}

void TreeModel::SetChecked(TreeNode& node, bool checked)
{
    node.checked_ = checked;
    const QModelIndex at = IndexOf(node);
    emit dataChanged(at, at, {Qt::CheckStateRole});
}

int TreeModel::SortedRow(const TreeNode& parent, const QString& text) const
{
    // Finds the first child that sorts after the text, so a new node goes behind its equals: among
    // A, C, C a new C gets row 3. The children must be sorted already.
    const auto place = std::upper_bound(parent.children_.begin(), parent.children_.end(), text,
                                        [](const QString& value, const TreeNode* child)
                                        { return CompareNatural(value, child->text_) < 0; });
    return static_cast<int>(place - parent.children_.begin());
}

void TreeModel::Renumber(TreeNode& parent, int fromRow)
{
    for (std::size_t row = static_cast<std::size_t>(fromRow); row < parent.children_.size(); ++row)
        parent.children_[row]->row_ = static_cast<int>(row);
}

void TreeModel::Reorder(TreeNode& parent)
{
    // Persistent indexes held by views must follow their nodes: the nodes are noted first and
    // their new rows looked up after Renumber. If C and A swap places, an index on C moves from
    // row 0 to row 1.
    emit layoutAboutToBeChanged();
    const QModelIndexList before = persistentIndexList();
    std::vector<TreeNode*> moved;
    for (const QModelIndex& index : before)
        moved.push_back(NodeOf(index));
    std::stable_sort(parent.children_.begin(), parent.children_.end(),
                     [](const TreeNode* a, const TreeNode* b)
                     { return CompareNatural(a->text_, b->text_) < 0; });
    Renumber(parent, 0);
    QModelIndexList after;
    for (TreeNode* node : moved)
        after << (node ? IndexOf(*node) : QModelIndex());
    changePersistentIndexList(before, after);
    emit layoutChanged();
}

} // namespace gui
