#pragma once
// The nodes of a tree control, as the window code addresses them: a node
// collection in the order the nodes were added (its index, counted from 1,
// is a node's handle; removing a node moves the later ones down), keys
// unique within the tree (compared exactly; a node may have none), and the
// relations child, parent, first child, next sibling and child count. A
// node's image indexes the tree's image list, counted from 1 (0: none).
// A node whose child sort setting is on keeps its children in text order
// (without regard to case); indexes stay in the order of adding. With check
// boxes on, every node shows one before its text.
//
// It is the Qt item model the tree view shows, so tests drive it without a
// screen.

#include <QAbstractItemModel>
#include <QHash>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

namespace gui
{

class ImageList;
class TreeModel;

class TreeNode
{
public:
    const QString& Key() const { return key_; }
    const QString& Text() const { return text_; }
    int Image() const { return image_; }
    int SelectedImage() const { return selectedImage_; }
    const QString& Tag() const { return tag_; }
    bool Expanded() const { return expanded_; }
    bool Sorted() const { return sorted_; }
    bool Checked() const { return checked_; }
    // 1-based position in the node collection.
    int Index() const { return index_; }

    TreeNode* Parent() const; // null at the top level
    TreeNode* FirstChild() const;
    TreeNode* Next() const; // the following sibling
    int Children() const { return static_cast<int>(children_.size()); }
    TreeNode* Child(int position) const; // 0-based, in display order

private:
    friend class TreeModel;

    QString key_;
    QString text_;
    QString tag_;
    int image_ = 0;
    int selectedImage_ = 0;
    bool expanded_ = false;
    bool sorted_ = false;
    bool checked_ = false;
    int index_ = 0;
    int row_ = 0;         // position among its parent's children
    bool isRoot_ = false; // the model's hidden holder of the top-level nodes
    TreeNode* parent_ = nullptr;
    std::vector<TreeNode*> children_;
};

class TreeModel : public QAbstractItemModel
{
public:
    explicit TreeModel(QObject* parent = nullptr);
    ~TreeModel() override;

    // A new last child of parent (null: a new top-level node); a key the
    // tree holds already raises error 35602 and adds nothing.
    TreeNode& Add(TreeNode* parent, const QString& key, const QString& text, int image = 0,
                  int selectedImage = 0);

    int Count() const { return static_cast<int>(nodes_.size()); }
    // By key or 1-based index; error 35601 when there is none.
    TreeNode& Item(const QString& key) const;
    TreeNode& Item(int index) const;
    // The same without the error: null when there is none.
    TreeNode* Find(const QString& key) const;
    TreeNode* At(int index) const;

    // Removes the node with its whole subtree; error 35601 for an index
    // outside 1..Count.
    void Remove(int index);
    void Remove(TreeNode& node);
    void Clear();

    void SetText(TreeNode& node, const QString& text);
    void SetImage(TreeNode& node, int image, int selectedImage);
    void SetTag(TreeNode& node, const QString& tag) { node.tag_ = tag; }
    void SetSorted(TreeNode& node, bool sorted);
    // The expanded flag alone; the tree control shows it and raises events.
    void SetExpandedFlag(TreeNode& node, bool expanded) { node.expanded_ = expanded; }

    void SetImageList(const ImageList* images);

    // Check boxes before the nodes' texts; a check mark set from code raises
    // no event, one the user sets or clears is told to the handler.
    bool Checkboxes() const { return checkboxes_; }
    void SetCheckboxes(bool shown);
    void SetChecked(TreeNode& node, bool checked);
    void OnUserCheck(std::function<void(TreeNode&)> handler) { userCheck_ = std::move(handler); }

    QModelIndex IndexOf(const TreeNode& node) const;
    TreeNode* NodeOf(const QModelIndex& index) const;

    // The item model.
    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

private:
    QModelIndex IndexOfHolder(const TreeNode& holder) const;
    int SortedRow(const TreeNode& parent, const QString& text) const;
    void Renumber(TreeNode& parent, int fromRow);
    void Reorder(TreeNode& parent);

    TreeNode root_;
    std::vector<std::unique_ptr<TreeNode>> nodes_; // in order of adding
    QHash<QString, TreeNode*> byKey_;
    const ImageList* images_ = nullptr;
    bool checkboxes_ = false;
    std::function<void(TreeNode&)> userCheck_;
};

} // namespace gui
