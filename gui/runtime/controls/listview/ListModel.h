#pragma once
// The rows of a list view, as the window code addresses them: items in row
// order, each with a key unique in the list (compared exactly; an item may
// have none), a text, sub-items (column 1 on), an icon and a small icon
// (1-based indexes into the list's image lists; 0: none), a tag, and an
// application value that the list gives each item and that stays unique
// for the list's life. Column headers name the columns.
//
// Sorted order: with Sorted on, the rows stand in the text order of the
// SortKey column (without regard to case), ascending for SortOrder 0 and
// descending for 1, also as rows are added. SortBy orders the rows by a
// number computed once per row (file sizes, dates), for the sorts the list
// itself cannot do.
//
// It is the Qt item model both views of the list show.

#include <QAbstractTableModel>
#include <QHash>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace gui
{

class ImageList;
class ListModel;

class ListItem
{
public:
    const QString& Key() const { return key_; }
    const QString& Text() const { return text_; }
    // Sub-item n from 1; empty when unset.
    QString SubItem(int n) const;
    int Icon() const { return icon_; }
    int SmallIcon() const { return smallIcon_; }
    const QString& Tag() const { return tag_; }
    // Its check mark (shown while the list has check boxes).
    bool Checked() const { return checked_; }
    std::int64_t AppValue() const { return appValue_; }
    // 1-based row position.
    int Index() const { return row_ + 1; }
    // The text of a column: 0 the item's text, 1 on its sub-items.
    QString ColumnText(int column) const { return column == 0 ? text_ : SubItem(column); }

private:
    friend class ListModel;

    QString key_;
    QString text_;
    QStringList subItems_;
    QString tag_;
    int icon_ = 0;
    int smallIcon_ = 0;
    bool checked_ = false;
    std::int64_t appValue_ = 0;
    int row_ = 0;
};

class ListModel : public QAbstractTableModel
{
public:
    explicit ListModel(QObject* parent = nullptr);
    ~ListModel() override;

    // A new row (last, or in its sorted place); a key the list holds already
    // raises error 35602 and adds nothing.
    ListItem& Add(const QString& key, const QString& text, int icon = 0, int smallIcon = 0);
    int Count() const { return static_cast<int>(rows_.size()); }
    // By 1-based index or key; error 35601 when there is none.
    ListItem& Item(int index) const;
    ListItem& Item(const QString& key) const;
    ListItem* At(int index) const;
    ListItem* Find(const QString& key) const;
    void Remove(int index);
    void Clear();

    void SetText(ListItem& item, const QString& text);
    void SetSubItem(ListItem& item, int n, const QString& text);
    void SetTag(ListItem& item, const QString& tag) { item.tag_ = tag; }
    void SetIcons(ListItem& item, int icon, int smallIcon);

    // The first row whose text equals text without regard to case; null
    // when none does.
    ListItem* FindItem(const QString& text) const;

    void AddColumn(const QString& text);
    void ClearColumns();
    int ColumnCount() const { return static_cast<int>(headers_.size()); }
    QString ColumnHeader(int column) const; // 1-based

    bool Sorted() const { return sorted_; }
    int SortKey() const { return sortKey_; }
    int SortOrder() const { return sortOrder_; }
    void SetSorted(bool sorted);
    void SetSortKey(int column);
    void SetSortOrder(int order);
    // Rows in the order of a number per row (smaller first, or larger first
    // when descending); rows of equal numbers keep their order.
    void SortBy(const std::function<double(const ListItem&)>& valueOf, bool descending);
    // Rows in the order of a comparison (true: the first goes before the
    // second); rows it does not order keep their order.
    void SortWith(const std::function<bool(const ListItem&, const ListItem&)>& before);

    // The pictures of the icon view (large) and the other views (small).
    void SetImageLists(const ImageList* icons, const ImageList* smallIcons);
    void ShowLargeIcons(bool large);

    QModelIndex IndexOf(const ListItem& item, int column = 0) const;
    ListItem* ItemOf(const QModelIndex& index) const;

    // Check boxes before the rows' texts; a check mark set from code raises
    // no event, one the user sets or clears is told to the handler.
    bool Checkboxes() const { return checkboxes_; }
    void SetCheckboxes(bool shown);
    void SetChecked(ListItem& item, bool checked);
    void OnUserCheck(std::function<void(ListItem&)> handler) { userCheck_ = std::move(handler); }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

private:
    int SortedRow(const ListItem& item) const;
    bool TextBefore(const ListItem& a, const ListItem& b) const;
    void ResortByText();
    // Lets arrange put rows_ in a new order, keeping the views' places.
    void Reorder(const std::function<void()>& arrange);
    void Renumber(int fromRow);
    void RowChanged(const ListItem& item);

    std::vector<std::unique_ptr<ListItem>> rows_;
    QHash<QString, ListItem*> byKey_;
    QStringList headers_;
    int mostSubItems_ = 0; // of any row since the last Clear
    std::int64_t nextAppValue_ = 1;
    bool sorted_ = false;
    int sortKey_ = 0;
    int sortOrder_ = 0;
    const ImageList* icons_ = nullptr;
    const ImageList* smallIcons_ = nullptr;
    bool largeIcons_ = false;
    bool checkboxes_ = false;
    std::function<void(ListItem&)> userCheck_;
};

} // namespace gui
