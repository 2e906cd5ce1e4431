/*
 * Keeps the rows of a property list in order and gives them to Qt as a flat table of two columns,
 * caption and value. Grouping is by position: a row belongs to the nearest heading above it, so a
 * move can change its group. rows_ owns the rows, byKey_ points at those with a key, and row_
 * repeats a row's place so that its index needs no search. Code that changes the order must keep
 * the three in step between Qt's begin and end calls.
 */
#include "gui/runtime/controls/propertylist/PropertyListModel.h"

#include "gui/runtime/controls/ImageList.h"
#include "gui/runtime/controls/VbColour.h"
#include "gui/runtime/errors/RuntimeError.h"
#include "gui/runtime/text/Conversions.h"

#include <QBrush>
#include <QFont>

namespace gui
{

// The type decides the text: QVariant itself would write a Bool as true in small letters. A value
// not yet set reaches the default branch and gives an empty text.
QString PropertyRow::ValueText() const
{
    switch (value_.typeId())
    {
    case QMetaType::Bool:
        return value_.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::Double:
    case QMetaType::Float:
        return NumberText(value_.toDouble());
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::LongLong:
        return NumberText(value_.toLongLong());
    default:
        return value_.toString();
    }
}

PropertyListModel::PropertyListModel(QObject* parent) : QAbstractTableModel(parent) {}

PropertyListModel::~PropertyListModel() = default;

PropertyRow& PropertyListModel::Add(const QString& key, const QString& caption, RowKind kind,
                                    int picture)
{
    // Tested before the row is made or Qt is told of it. Empty keys skip the test and the index,
    // so several rows may go without a key.
    if (!key.isEmpty() && byKey_.contains(key))
        Raise(kErrKeyNotUnique);
    auto row = std::make_unique<PropertyRow>();
    row->key_ = key;
    row->caption_ = caption;
    row->kind_ = kind;
    row->picture_ = picture;
    row->row_ = Count();
    // Taken before the move empties row; it stays good while the vector grows, because the vector
    // holds pointers and the row itself does not move.
    PropertyRow* added = row.get();
    beginInsertRows({}, Count(), Count());
    rows_.push_back(std::move(row));
    if (!key.isEmpty())
        byKey_.insert(key, added);
    // Comes after the key is entered, because the views and other listeners react within this
    // call.
    endInsertRows();
    return *added;
}

void PropertyListModel::AddChoice(PropertyRow& row, const QString& caption, int picture)
{
    if (row.kind_ != RowKind::DropDown)
        Raise(kErrInvalidCall);
    row.choices_.push_back({caption, picture});
}

PropertyRow& PropertyListModel::Item(const QString& key) const
{
    return FoundItem(Find(key));
}

PropertyRow& PropertyListModel::Item(int position) const
{
    return FoundItem(At(position));
}

PropertyRow* PropertyListModel::Find(const QString& key) const
{
    return key.isEmpty() ? nullptr : byKey_.value(key, nullptr);
}

PropertyRow* PropertyListModel::At(int position) const
{
    if (position < 1 || position > Count())
        return nullptr;
    return rows_[static_cast<std::size_t>(position - 1)].get();
}

// Puts the row last in the heading's group. With H1, a, H2, b at 0 to 3, b under H1 finds end 2
// and, coming from behind it, moves to position 3: H1, a, b, H2. Putting a under H2 finds end 4
// and moves to position 4: H1, H2, b, a.
void PropertyListModel::PutUnder(PropertyRow& row, const PropertyRow& heading)
{
    // The first heading after the given one, not counting the row itself.
    int end = Count();
    for (int r = heading.row_ + 1; r < Count(); ++r)
    {
        const PropertyRow& next = *rows_[static_cast<std::size_t>(r)];
        if (&next != &row && next.IsHeading())
        {
            end = r;
            break;
        }
    }
    // Without the row, the rows before `end` that precede it shift down one.
    Move(row, row.row_ < end ? end : end + 1);
}

void PropertyListModel::Move(PropertyRow& row, int position)
{
    if (position < 1 || position > Count())
        Raise(kErrElementNotFound);
    // For a row at 1 and position 4, to is 3 and Qt is told 4; going back from 3 to position 2, to
    // and Qt's number are both 1.
    const int from = row.row_;
    const int to = position - 1;
    // Qt refuses a move of a row onto its own place, so that case must not reach beginMoveRows.
    if (from == to)
        return;
    // Qt names the destination as the row before which the moved row lands,
    // counted before the move.
    beginMoveRows({}, from, from, {}, to > from ? to + 1 : to);
    auto moved = std::move(rows_[static_cast<std::size_t>(from)]);
    // Taken out first, so that inserting at to gives the final place in either direction.
    rows_.erase(rows_.begin() + from);
    rows_.insert(rows_.begin() + to, std::move(moved));
    // Rows outside the two places keep their numbers. This must precede endMoveRows, whose
    // listeners rely on row_.
    Renumber(std::min(from, to), std::max(from, to));
    endMoveRows();
}

void PropertyListModel::Clear()
{
    beginResetModel();
    // Destroys the rows, so pointers and references to them held elsewhere end here.
    rows_.clear();
    byKey_.clear();
    endResetModel();
}

const PropertyRow* PropertyListModel::HeadingOf(const PropertyRow& row) const
{
    if (row.IsHeading())
        return nullptr;
    // Searches upward; a row above the first heading has none, and IsShown then counts it as
    // shown.
    for (int r = row.row_ - 1; r >= 0; --r)
        if (rows_[static_cast<std::size_t>(r)]->IsHeading())
            return rows_[static_cast<std::size_t>(r)].get();
    return nullptr;
}

bool PropertyListModel::IsShown(const PropertyRow& row) const
{
    const PropertyRow* heading = HeadingOf(row);
    return !heading || heading->opened_;
}

void PropertyListModel::SetCaption(PropertyRow& row, const QString& caption)
{
    row.caption_ = caption;
    RowChanged(row);
}

void PropertyListModel::SetToolTip(PropertyRow& row, const QString& toolTip)
{
    row.toolTip_ = toolTip;
    RowChanged(row);
}

void PropertyListModel::SetTextColour(PropertyRow& row, std::optional<std::uint32_t> colour)
{
    // No colour returns the row to the view's own, since data then answers the foreground role
    // with an empty value.
    row.textColour_ = colour;
    RowChanged(row);
}

void PropertyListModel::SetPicture(PropertyRow& row, int picture)
{
    row.picture_ = picture;
    RowChanged(row);
}

void PropertyListModel::SetOpened(PropertyRow& row, bool opened)
{
    row.opened_ = opened;
    RowChanged(row);
}

void PropertyListModel::StoreValue(PropertyRow& row, const QVariant& value)
{
    // Stores and repaints but raises no Change; that is left to PropertyList, which knows whether
    // code or the user set the value.
    row.value_ = value;
    RowChanged(row);
}

QModelIndex PropertyListModel::IndexOf(const PropertyRow& row, int column) const
{
    return index(row.row_, column);
}

PropertyRow* PropertyListModel::RowOf(const QModelIndex& index) const
{
    // An index kept from before rows were cleared can lie past the end and gives null, like an
    // invalid one.
    if (!index.isValid() || index.row() >= Count())
        return nullptr;
    return rows_[static_cast<std::size_t>(index.row())].get();
}

int PropertyListModel::rowCount(const QModelIndex& parent) const
{
    // A valid parent is a row, and rows have no children in this flat table.
    return parent.isValid() ? 0 : Count();
}

int PropertyListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : 2;
}

QVariant PropertyListModel::data(const QModelIndex& index, int role) const
{
    const PropertyRow* row = RowOf(index);
    if (!row)
        return {};
    switch (role)
    {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return index.column() == 0 ? row->caption_ : row->ValueText();
    case Qt::ToolTipRole:
        return row->toolTip_.isEmpty() ? QVariant() : QVariant(row->toolTip_);
    case Qt::ForegroundRole:
        return row->textColour_ ? QVariant(QBrush(FromVbColour(*row->textColour_))) : QVariant();
    case Qt::BackgroundRole:
        return row->IsHeading() ? QVariant(QBrush(FromVbColour(kButtonFace))) : QVariant();
    case Qt::FontRole:
        if (row->IsHeading())
        {
            QFont bold;
            bold.setBold(true);
            return bold;
        }
        return {};
    case Qt::DecorationRole:
        // The image list may not be set, and a picture it lacks also yields an empty value.
        if (index.column() == 0 && images_)
        {
            const QPixmap picture = images_->Image(row->picture_);
            return picture.isNull() ? QVariant() : QVariant(picture);
        }
        return {};
    default:
        return {};
    }
}

Qt::ItemFlags PropertyListModel::flags(const QModelIndex& index) const
{
    const PropertyRow* row = RowOf(index);
    if (!row)
        return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // The view's edit call opens an editor only where this flag is set, so captions and rows that
    // take no edit stay closed to it.
    if (index.column() == 1 && row->IsEditable())
        flags |= Qt::ItemIsEditable;
    return flags;
}

void PropertyListModel::Renumber(int from, int to)
{
    // Both ends are included, and the end is cut off at the last row.
    for (int r = from; r <= to && r < Count(); ++r)
        rows_[static_cast<std::size_t>(r)]->row_ = r;
}

void PropertyListModel::RowChanged(const PropertyRow& row)
{
    // Reports both columns whichever field changed, as colour, tool tip and heading look apply to
    // the whole row.
    emit dataChanged(index(row.row_, 0), index(row.row_, 1));
}

} // namespace gui
