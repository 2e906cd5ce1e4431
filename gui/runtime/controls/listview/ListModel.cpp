/*
 * Owns the rows of a list view and keeps three things in step: the order of rows_, the key lookup
 * byKey_ and the row number stored in each item. Adding and removing renumber the rows behind the
 * change, while sorting goes through Reorder, which also carries Qt's persistent indexes along.
 * When sorting is on, a change to the sort column's text sorts again. Window code counts items
 * from 1, Qt from 0; At and ItemOf are the two ways in.
 */
#include "gui/runtime/controls/listview/ListModel.h"

#include "gui/runtime/controls/ImageList.h"
#include "gui/runtime/errors/RuntimeError.h"

#include <algorithm>

namespace gui
{

QString ListItem::SubItem(int n) const
{
    if (n < 1 || n > subItems_.size())
        return {};
    return subItems_[n - 1];
}

ListModel::ListModel(QObject* parent) : QAbstractTableModel(parent) {}

ListModel::~ListModel() = default;

ListItem& ListModel::Add(const QString& key, const QString& text, int icon, int smallIcon)
{
    // Items without a key are not entered in byKey_, so there may be many of them.
    if (!key.isEmpty() && byKey_.contains(key))
        Raise(kErrKeyNotUnique);
    auto item = std::make_unique<ListItem>();
    item->key_ = key;
    item->text_ = text;
    item->icon_ = icon;
    item->smallIcon_ = smallIcon;
    // The counter runs on after Remove and Clear, so a number is not given out again by them.
    item->appValue_ = nextAppValue_++;
    const int row = sorted_ ? SortedRow(*item) : Count();
    ListItem* added = item.get();
    beginInsertRows({}, row, row);
    rows_.insert(rows_.begin() + row, std::move(item));
    if (!key.isEmpty())
        byKey_.insert(key, added);
    // Must come before endInsertRows, since views may then ask for indexes, and IndexOf trusts
    // row_.
    Renumber(row);
    endInsertRows();
    return *added;
}

ListItem& ListModel::Item(int index) const
{
    return FoundItem(At(index));
}

ListItem& ListModel::Item(const QString& key) const
{
    return FoundItem(Find(key));
}

ListItem* ListModel::At(int index) const
{
    if (index < 1 || index > Count())
        return nullptr;
    // Index 1 is rows_[0].
    return rows_[static_cast<std::size_t>(index - 1)].get();
}

ListItem* ListModel::Find(const QString& key) const
{
    return key.isEmpty() ? nullptr : byKey_.value(key, nullptr);
}

void ListModel::Remove(int index)
{
    const ListItem& item = Item(index);
    // Copied because item is destroyed by the erase below; its key is taken out of the lookup
    // before that for the same reason.
    const int row = item.row_;
    beginRemoveRows({}, row, row);
    if (!item.key_.isEmpty())
        byKey_.remove(item.key_);
    rows_.erase(rows_.begin() + row);
    Renumber(row);
    endRemoveRows();
}

void ListModel::Clear()
{
    beginResetModel();
    rows_.clear();
    byKey_.clear();
    // Columns opened only by sub-items go with the rows; headers and sort settings stay.
    mostSubItems_ = 0;
    endResetModel();
}

void ListModel::SetText(ListItem& item, const QString& text)
{
    item.text_ = text;
    RowChanged(item);
    // Sort key 0 stands for the item's own text, so other keys are not affected by this change.
    if (sorted_ && sortKey_ == 0)
        ResortByText();
}

void ListModel::SetSubItem(ListItem& item, int n, const QString& text)
{
    if (n < 1)
        Raise(kErrInvalidCall);
    // Fills the gap with blanks: setting sub-item 3 on an item without any stores two empty texts
    // before it.
    while (item.subItems_.size() < n)
        item.subItems_ << QString();
    item.subItems_[n - 1] = text;
    if (n >= columnCount())
    {
        // Sub-item n is shown in column n, column 0 being the item's text. With two columns, n = 3
        // announces columns 2 to 3 and the count becomes 4.
        beginInsertColumns({}, columnCount(), n);
        mostSubItems_ = n;
        endInsertColumns();
    }
    RowChanged(item);
    if (sorted_ && sortKey_ == n)
        ResortByText();
}

void ListModel::SetIcons(ListItem& item, int icon, int smallIcon)
{
    item.icon_ = icon;
    item.smallIcon_ = smallIcon;
    RowChanged(item);
}

ListItem* ListModel::FindItem(const QString& text) const
{
    // The first match in the present row order wins, so among equal texts sorting can change which
    // item is found.
    for (const auto& item : rows_)
        if (item->text_.compare(text, Qt::CaseInsensitive) == 0)
            return item.get();
    return nullptr;
}

void ListModel::AddColumn(const QString& text)
{
    const int before = columnCount();
    headers_ << text;
    // A header may label a column that is already there: with mostSubItems_ at 2 there are three
    // columns, and the first three headers insert none.
    if (columnCount() > before)
    {
        beginInsertColumns({}, before, columnCount() - 1);
        endInsertColumns();
    }
    emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
}

void ListModel::ClearColumns()
{
    // The column count may fall back to what the sub-items need, so the views start afresh; the
    // rows are kept.
    beginResetModel();
    headers_.clear();
    endResetModel();
}

QString ListModel::ColumnHeader(int column) const
{
    if (column < 1 || column > headers_.size())
        return {};
    return headers_[column - 1];
}

void ListModel::SetSorted(bool sorted)
{
    // Switching sorting off leaves the rows where they are.
    sorted_ = sorted;
    if (sorted_)
        ResortByText();
}

void ListModel::SetSortKey(int column)
{
    sortKey_ = std::max(0, column);
    if (sorted_)
        ResortByText();
}

void ListModel::SetSortOrder(int order)
{
    // Only 1 means descending; other values count as ascending.
    sortOrder_ = order == 1 ? 1 : 0;
    if (sorted_)
        ResortByText();
}

// Sorts once by a number taken from each item. The sort settings are left alone, so with sorting
// on, a later text sort replaces this order.
void ListModel::SortBy(const std::function<double(const ListItem&)>& valueOf, bool descending)
{
    Reorder(
        [&]
        {
            struct Keyed
            {
                double value;
                std::unique_ptr<ListItem> item;
            };
            std::vector<Keyed> keyed;
            keyed.reserve(rows_.size());
            for (auto& item : rows_)
            {
                // The value is read once per item, and before the move, which leaves the slot in
                // rows_ null.
                const double value = valueOf(*item);
                keyed.push_back({value, std::move(item)});
            }
            if (descending)
                std::stable_sort(keyed.begin(), keyed.end(),
                                 [](const Keyed& x, const Keyed& y) { return x.value > y.value; });
            else
                std::stable_sort(keyed.begin(), keyed.end(),
                                 [](const Keyed& x, const Keyed& y) { return x.value < y.value; });
            for (std::size_t row = 0; row < keyed.size(); ++row)
                rows_[row] = std::move(keyed[row].item);
        });
}

// The predicate must be a strict order, false for two equal items, as stable_sort requires.
void ListModel::SortWith(const std::function<bool(const ListItem&, const ListItem&)>& before)
{
    Reorder(
        [&]
        {
            std::stable_sort(rows_.begin(), rows_.end(),
                             [&](const std::unique_ptr<ListItem>& x,
                                 const std::unique_ptr<ListItem>& y) { return before(*x, *y); });
        });
}

void ListModel::SetImageLists(const ImageList* icons, const ImageList* smallIcons)
{
    icons_ = icons;
    smallIcons_ = smallIcons;
    // Only column 0 carries a picture. The test avoids asking for row -1 in an empty list.
    if (!rows_.empty())
        emit dataChanged(index(0, 0), index(Count() - 1, 0), {Qt::DecorationRole});
}

void ListModel::ShowLargeIcons(bool large)
{
    largeIcons_ = large;
    if (!rows_.empty())
        emit dataChanged(index(0, 0), index(Count() - 1, 0), {Qt::DecorationRole});
}

QModelIndex ListModel::IndexOf(const ListItem& item, int column) const
{
    return index(item.row_, column);
}

ListItem* ListModel::ItemOf(const QModelIndex& index) const
{
    if (!index.isValid() || index.row() >= Count())
        return nullptr;
    return rows_[static_cast<std::size_t>(index.row())].get();
}

int ListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : Count();
}

int ListModel::columnCount(const QModelIndex& parent) const
{
    if (parent.isValid())
        return 0;
    // The widest need wins, and there is at least the text column: two headers and three sub-items
    // give four columns.
    return std::max({1, static_cast<int>(headers_.size()), mostSubItems_ + 1});
}

QVariant ListModel::data(const QModelIndex& index, int role) const
{
    const ListItem* item = ItemOf(index);
    if (!item)
        return {};
    if (role == Qt::DisplayRole)
        return item->ColumnText(index.column());
    if (role == Qt::CheckStateRole && checkboxes_ && index.column() == 0)
        return item->checked_ ? Qt::Checked : Qt::Unchecked;
    if (role == Qt::DecorationRole && index.column() == 0)
    {
        const ImageList* images = largeIcons_ ? icons_ : smallIcons_;
        if (!images)
            return {};
        const QPixmap picture = images->Image(largeIcons_ ? item->icon_ : item->smallIcon_);
        return picture.isNull() ? QVariant() : QVariant(picture);
    }
    return {};
}

QVariant ListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    return ColumnHeader(section + 1);
}

bool ListModel::TextBefore(const ListItem& a, const ListItem& b) const
{
    const int order = a.ColumnText(sortKey_).compare(b.ColumnText(sortKey_), Qt::CaseInsensitive);
    // Equal texts give false in both directions, as the sorts and the search in SortedRow need;
    // negating the ascending result would break that.
    return sortOrder_ == 1 ? order > 0 : order < 0;
}

int ListModel::SortedRow(const ListItem& item) const
{
    // Finds the place after any equal texts: adding "b" to a, b, c gives row 2. It relies on rows_
    // already being in TextBefore order.
    const auto place =
        std::upper_bound(rows_.begin(), rows_.end(), item,
                         [this](const ListItem& value, const std::unique_ptr<ListItem>& row)
                         { return TextBefore(value, *row); });
    return static_cast<int>(place - rows_.begin());
}

void ListModel::ResortByText()
{
    Reorder(
        [this]
        {
            std::stable_sort(
                rows_.begin(), rows_.end(),
                [this](const std::unique_ptr<ListItem>& a, const std::unique_ptr<ListItem>& b)
                { return TextBefore(*a, *b); });
        });
}

// Runs a rearrangement of rows_ and keeps Qt's persistent indexes, such as the selection, on the
// same items. The arrangement may only permute the rows, not add or drop any.
void ListModel::Reorder(const std::function<void()>& arrange)
{
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    const QModelIndexList before = persistentIndexList();
    // The items themselves stay put while their owning pointers move, so these addresses outlast
    // the sort, where row numbers would not.
    std::vector<ListItem*> held;
    held.reserve(static_cast<std::size_t>(before.size()));
    for (const QModelIndex& index : before)
        held.push_back(ItemOf(index));
    arrange();
    // The new indexes below are made from row_, so it must be right first. If "b" was selected in
    // row 0 and "a" sorts ahead of it, its index moves to row 1.
    Renumber(0);
    QModelIndexList after;
    after.reserve(before.size());
    for (qsizetype i = 0; i < before.size(); ++i)
    {
        const ListItem* item = held[static_cast<std::size_t>(i)];
        after << (item ? index(item->row_, before[i].column()) : QModelIndex());
    }
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void ListModel::Renumber(int fromRow)
{
    for (std::size_t row = static_cast<std::size_t>(fromRow); row < rows_.size(); ++row)
        rows_[row]->row_ = static_cast<int>(row);
}

void ListModel::SetCheckboxes(bool shown)
{
    if (checkboxes_ == shown)
        return;
    // Check marks and flags change for the whole first column. The early return above spares the
    // views a reset, and the loss of their selection, when nothing changes.
    beginResetModel();
    checkboxes_ = shown;
    endResetModel();
}

void ListModel::SetChecked(ListItem& item, bool checked)
{
    item.checked_ = checked;
    RowChanged(item);
}

Qt::ItemFlags ListModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    // Qt's item delegate toggles a check mark only where this flag is set.
    if (checkboxes_ && index.column() == 0)
        flags |= Qt::ItemIsUserCheckable;
    return flags;
}

// The way in for a tick made in the view. Other roles are refused, so texts cannot be edited in
// place.
bool ListModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    ListItem* item = ItemOf(index);
    if (!item || role != Qt::CheckStateRole || !checkboxes_)
        return false;
    SetChecked(*item, value.toInt() == Qt::Checked);
    // Called from here alone and not from SetChecked, so ticks set by code do not reach the
    // handler; it finds the new state already stored.
    if (userCheck_)
        userCheck_(*item);
    return true;
}

void ListModel::RowChanged(const ListItem& item)
{
    emit dataChanged(index(item.row_, 0), index(item.row_, columnCount() - 1));
}

} // namespace gui
